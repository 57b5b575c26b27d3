/*
 * Maps each output pixel inside the disc back to a source position on the same spoke and samples
 * there. Pixels outside are copied, and positions that cannot be resolved get the fill colour.
 */
#include "common/pimage/filters/distort/bulge.h"

#include "common/pimage/filters/distort/warp.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CBulge> registration;

using Layout = layout::BGR24;

constexpr double kCurvaturePerStep = 0.0003;
constexpr double kGrowthBase = 2.7182818;

}  // namespace

CDIBPtr CBulge::Filter(const CDIBPtr& src, CBulgeParams& params) {
    const SIZE size = src->GetSize();
    const SamplePosition center{params.m_centerX * 0.001 * size.cx, params.m_centerY * 0.001 * size.cy};
    const double radius = Diagonal(size) * params.m_radius * 0.001;
    const double curvature = std::abs(params.m_amount * kCurvaturePerStep);
    // Scales both curves so that the centre and the rim map to themselves. With amount 0 this
    // divides by zero, but the test for that amount below copies the pixel before the value is
    // used.
    const double rimScale = radius / std::log(curvature * radius + 1.0);
    return PaintPixels<Layout>(src, params, PaintedRows::RecordBand, [&](const auto& from, int x, int y, BYTE* out) {
        const Spoke spoke(center, x, y);
        if (params.m_amount == 0 || spoke.length >= radius || spoke.IsBeyondCorner(x, y, radius)) {
            return CopyPixel<Layout>(from.Pixel(x, y), out);
        }
        // The two curves are inverses. With radius 1000 and curvature 0.003, a pixel at 500
        // samples at about 333 for a positive amount, which magnifies, and at about 661 for a
        // negative one.
        const double distance = params.m_amount < 0
                                    ? std::log(spoke.length * curvature + 1.0) * rimScale
                                    : (std::pow(kGrowthBase, spoke.length / rimScale) - 1.0) / curvature;
        const auto at = ResolveSource(spoke.At(distance), x, y, size, params);
        if (!at) return FillPixel<Layout>(params.m_fillColor, out);
        SampleBy(params.m_interpolation, from, *at, out);
    });
}

}  // namespace ovk

/*
 * Rotates the pixels around a centre, most at the centre itself and less towards the rim of a
 * disc. Each result pixel inside the disc is turned about the centre to find the source pixel it
 * copies; those outside are copied unchanged.
 */
#include "common/pimage/filters/distort/swirl.h"

#include "common/pimage/filters/distort/warp.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CSwirl> registration;

using Layout = layout::BGR24;

// Slightly less than half of pi, so the cosine taken from it stays positive throughout the disc.
constexpr double kQuarterTurn = 1.570796325;
constexpr double kRadiansPerStep = 0.015707963705062868;

double CenterOf(int permille, int size) {
    return std::trunc(static_cast<float>(std::clamp(permille, 0, kPermille)) * 0.001f * static_cast<float>(size));
}

}  // namespace

CDIBPtr CSwirl::Filter(const CDIBPtr& src, CSwirlParams& params) {
    const SIZE size = src->GetSize();
    const SamplePosition center{CenterOf(params.m_centerX, size.cx), CenterOf(params.m_centerY, size.cy)};
    const double radius = Diagonal(size) * std::clamp(params.m_radius, 0, kPermille) * 0.001;
    const int angle = std::clamp(params.m_angle, -200, 200);
    const int falloff = std::clamp(params.m_falloff, 1, 100);
    return PaintPixels<Layout>(src, params, PaintedRows::RecordBand, [&](const auto& from, int x, int y, BYTE* out) {
        const Spoke spoke(center, x, y);
        // Also keeps a radius of 0 from reaching the division below, as every length is at least
        // 0. A radius under 1 has the whole part 0, so then every pixel is copied.
        if (angle == 0 || spoke.length >= radius || spoke.IsBeyondCorner(x, y, radius)) {
            return CopyPixel<Layout>(from.Pixel(x, y), out);
        }
        // Halfway to the rim the cosine is about 0.707. A falloff of 2 squares that to 0.5, so an
        // angle of 200 turns by a quarter there.
        const double turn = std::pow(std::cos(spoke.length / radius * kQuarterTurn), falloff) * angle * kRadiansPerStep;
        const double cosine = std::cos(turn);
        const double sine = std::sin(turn);
        const SamplePosition turned{spoke.dx * cosine - spoke.dy * sine + center.x,
                                    spoke.dx * sine + spoke.dy * cosine + center.y};
        const auto at = ResolveSource(Rounding(turned), x, y, size, params);
        if (!at) return FillPixel<Layout>(params.m_fillColor, out);
        CopyPixel<Layout>(NearestPixel(from, *at), out);
    });
}

}  // namespace ovk

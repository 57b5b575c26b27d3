/*
 * Paints each output pixel from the source pixel at the same place, the fill colour, or a mix of
 * both, depending on its distance from the image centre. No neighbours are read, so the rim is
 * softened by distance alone.
 */
#include "common/pimage/filters/distort/antialias_around_circle.h"

#include "common/pimage/filters/distort/warp.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CAntialiasAroundCircle> registration;

using Layout = layout::BGR24;

// A short side of 210 pixels gives a radius of 100, leaving a margin around the disc.
constexpr double kRadiusPerSide = 10.0 / 21;

}  // namespace

CDIBPtr CAntialiasAroundCircle::Filter(const CDIBPtr& src, CAntialiasAroundCircleParams& params) {
    const SamplePosition center{src->GetWidth() / 2.0, src->GetHeight() / 2.0};
    const double radius = std::min(src->GetWidth(), src->GetHeight()) * kRadiusPerSide;
    return PaintPixels<Layout>(src, params, PaintedRows::RecordBand, [&](const auto& from, int x, int y, BYTE* out) {
        const Spoke spoke(center, x, y);
        // Comes first because the early return relies on it and the rim blend reads the fill back
        // from `out`.
        FillPixel<Layout>(params.m_fillColor, out);
        if (spoke.length >= radius + 1.0 || spoke.IsBeyondCorner(x, y, radius)) return;
        const BYTE* const in = from.Pixel(x, y);
        // Grows from 0 to 1 across the rim. With radius 100 and distance 100.25, a sample of 200
        // over a fill of 0 becomes 150.
        const double fill = spoke.length - radius;
        if (fill <= 0.0) return CopyPixel<Layout>(in, out);
        for (int channel = 0; channel < Layout::kChannels; ++channel) {
            out[channel] = Layout::Clamp(in[channel] * (1.0 - fill) + out[channel] * fill);
        }
    });
}

}  // namespace ovk

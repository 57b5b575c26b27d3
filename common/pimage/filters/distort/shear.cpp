/*
 * Slants the picture by working backwards: for each pixel of the result it computes the place in
 * the source to read, and fills the pixel if that lies outside.
 */
#include "common/pimage/filters/distort/shear.h"

#include "common/pimage/filters/distort/warp.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CShear> registration;

using Layout = layout::BGR24;

}  // namespace

CDIBPtr CShear::Filter(const CDIBPtr& src, CShearParams& params) {
    const double slope = params.m_amount * 0.003;
    const double pivot =
        std::trunc((params.m_pivot * 0.001 + 0.5) * (params.m_vertical ? src->GetWidth() : src->GetHeight()));
    return PaintPixels<Layout>(src, params, PaintedRows::RecordBand, [&](const auto& from, int x, int y, BYTE* out) {
        // With m_amount 100 the slope is 0.3, so a row 10 past the pivot reads 3 pixels further
        // right and its content appears 3 to the left.
        const SamplePosition at{x + (params.m_vertical ? 0.0 : (y - pivot) * slope),
                                y + (params.m_vertical ? (x - pivot) * slope : 0.0)};
        const bool inside = IsWithin(at.x, from.Width()) && IsWithin(at.y, from.Height());
        if (!inside) return FillPixel<Layout>(params.m_fillColor, out);
        SampleBy(params.m_interpolation, from, at, out);
    });
}

}  // namespace ovk

/*
 * Shifts the hue, saturation and lightness of an image from a table with one HSL entry per pixel,
 * stored row after row. Filter obtains the table and a target, and ShiftRows converts each shifted
 * entry back to colours in parallel. The source pixels are read there only for their alpha.
 */
#include "common/pimage/filters/color/hsl_shift.h"

#include <algorithm>

#include "common/pimage/filters/color/hsl_sectors.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CHSL> registration;

HSLEntry Shifted(HSLEntry color, HSLEntry shift) {
    float hue = color.hue;
    // The marker for no hue must survive the shift, or added saturation would give a grey pixel a
    // colour.
    if (hue != HSL::kNoHue) {
        hue += shift.hue;
        // One turn is enough for shifts within [-1, 1]: 0.9 + 0.3 = 1.2 becomes 0.2.
        hue += hue < 0.0f ? 1.0f : hue > 1.0f ? -1.0f : 0.0f;
    }
    return {hue, std::clamp(color.saturation + shift.saturation, 0.0f, 1.0f),
            std::clamp(color.lightness + shift.lightness, 0.0f, 1.0f)};
}

template <class Layout>
bool ShiftRows(ConstRows<Layout> src, std::span<const HSLEntry> table, Rows<Layout> dst, const CHSLParams& params) {
    const auto unit = [](int percent) { return static_cast<float>(percent * 0.01); };
    const HSLEntry shift{unit(params.m_hue), unit(params.m_saturation), unit(params.m_lightness)};
    const std::size_t width = src.Width();
    return ParallelRows(src.Height(), params.RowProgress(), [&](int y) {
        const auto* in = src.Row(y);
        auto* out = dst.Row(y);
        // `width` is a std::size_t, so the product is not computed in int, which a large image
        // could overflow.
        for (const HSLEntry& color : table.subspan(y * width, width)) {
            HSLToRGBSectors<Layout>(Shifted(color, shift), out);
            CopyAlpha<Layout>(in, out);
            in += Layout::kChannels;
            out += Layout::kChannels;
        }
    });
}

}  // namespace

CDIBPtr CHSL::Filter(const CDIBPtr& src, CHSLParams& params) {
    return WithLayout<layout::BGR24, layout::RGBA64>(src->GetFormat(), [&]<class Layout>(Layout) {
        const std::span<const HSLEntry> table = GetHSLTable(params.RowProgress());
        const CDIBPtr dst = table.empty() ? CDIBPtr() : CreateDIBLike(*src);
        return dst && ShiftRows(ConstRows<Layout>(*src), table, Rows<Layout>(*dst), params) ? dst : CDIBPtr();
    });
}

}  // namespace ovk

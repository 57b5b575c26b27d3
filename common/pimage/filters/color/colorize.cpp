/*
 * Colours an image by its grey levels alone. ColorizeRows first works out one colour for each
 * level, then lets parallel rows look up every pixel's level in that table, which nothing writes
 * to by then. Filter allocates the 24-bit target and returns it only if ColorizeRows succeeds.
 */
#include "common/pimage/filters/color/colorize.h"

#include <array>

#include "common/pimage/filters/color/hsl_sectors.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CColorize> registration;

using Color = layout::BGR24;

// The weights add up to 1000 and the 500 rounds to nearest, so white gives (255000 + 500) / 1000 =
// 255 and the result stays within the colour table.
template <class Layout>
int GrayLevel(const BYTE* pixel) {
    if constexpr (Layout::kIsGray) return *pixel;
    return (299 * pixel[Layout::kRed] + 587 * pixel[Layout::kGreen] + 114 * pixel[Layout::kBlue] + 500) / 1000;
}

}  // namespace

bool ColorizeRows(const CDIBPtr& src, const CDIBPtr& dst, const CColorizeParams& params) {
    if (!src || !dst || dst->GetFormat() != Color::kFormat || dst->GetSize() != src->GetSize()) return false;
    std::array<std::array<BYTE, Color::kChannels>, Color::kLevels> colors;
    for (int level = 0; level < Color::kLevels; ++level) {
        HSLToRGBSectors<Color>({static_cast<float>(params.m_hue * 0.01), static_cast<float>(params.m_saturation * 0.01),
                                static_cast<float>(level) / Color::kLevels},
                               colors[level].data());
    }
    return WithLayout<layout::Gray8, Color>(LayoutFormatOfDepth(src->GetBitCount()), [&]<class Layout>(Layout) {
        const ConstRows<Layout> from(*src);
        const Rows<Color> to(*dst);
        return ParallelRows(from.Height(), params.RowProgress(), [&](int y) {
            const auto in = from[y];
            BYTE* out = to.Row(y);
            for (std::size_t at = 0; at < in.size(); at += Layout::kChannels) {
                for (const BYTE sample : colors[GrayLevel<Layout>(&in[at])]) *out++ = sample;
            }
        });
    });
}

CDIBPtr CColorize::Filter(const CDIBPtr& src, CColorizeParams& params) {
    // A null DIB from here is caught by the check in ColorizeRows, so a failed allocation ends in
    // an empty result.
    const CDIBPtr dst = CreateDIB(src->GetWidth(), src->GetHeight(), Color::kFormat);
    return ColorizeRows(src, dst, params) ? dst : CDIBPtr();
}

}  // namespace ovk

/*
 * Multiplies red, green and blue by separate gains through lookup tables. Filter builds a table
 * per colour for the layout at hand, and each pixel then costs three lookups, with its alpha
 * copied as it is.
 */
#include "common/pimage/filters/color/rgb_gains.h"

#include <vector>

#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CRGB> registration;

template <class Layout>
std::vector<typename Layout::Sample> GainTable(int change) {
    const float gain = 1.0f + static_cast<float>(change) * 0.01f;
    std::vector<typename Layout::Sample> table(Layout::kLevels);
    // One entry per level makes every sample a valid index. With change 50, level 100 becomes 150,
    // while level 200 gives 300, which is left to Round to bring into range.
    for (int level = 0; level < Layout::kLevels; ++level)
        table[level] = Layout::Round(static_cast<float>(level) * gain);
    return table;
}

}  // namespace

CDIBPtr CRGB::Filter(const CDIBPtr& src, CRGBParams& params) {
    return WithColorLayout(src->GetFormat(), [&]<class Layout>(Layout) {
        const auto red = GainTable<Layout>(params.m_redChange);
        const auto green = GainTable<Layout>(params.m_greenChange);
        const auto blue = GainTable<Layout>(params.m_blueChange);
        return MapPixels<Layout>(src, CreateDIBLike(*src), params.RowProgress(), [&](const auto* in, auto* out) {
            out[Layout::kRed] = red[in[Layout::kRed]];
            out[Layout::kGreen] = green[in[Layout::kGreen]];
            out[Layout::kBlue] = blue[in[Layout::kBlue]];
            CopyAlpha<Layout>(in, out);
        });
    });
}

}  // namespace ovk

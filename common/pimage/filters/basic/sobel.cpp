#include "common/pimage/filters/basic/sobel.h"

#include <algorithm>
#include <cstdlib>

#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CSobel> registration;

using Layout = layout::BGR24;

void SobelRow(ConstRows<Layout> src, int y, std::span<BYTE> out) {
    std::ranges::fill(out, 0);
    if (y == 0 || y == src.Height() - 1) return;
    const BYTE* const below = src.Row(y - 1);
    const BYTE* const row = src.Row(y);
    const BYTE* const above = src.Row(y + 1);
    BYTE* __restrict const result = out.data();
    for (std::size_t at = Layout::kChannels; at + Layout::kChannels < out.size(); ++at) {
        const std::size_t left = at - Layout::kChannels;
        const std::size_t right = at + Layout::kChannels;
        const int across = below[right] + 2 * row[right] + above[right] - below[left] - 2 * row[left] - above[left];
        const int upward = above[left] + 2 * above[at] + above[right] - below[left] - 2 * below[at] - below[right];
        result[at] = static_cast<BYTE>(std::min(std::max(std::abs(across), std::abs(upward)), Layout::kMax));
    }
}

bool SobelRows(ConstRows<Layout> src, Rows<Layout> dst, const CFilterParams& params) {
    return ParallelOutputRows(src.Height(), params, [&](int y) { SobelRow(src, y, dst[y]); });
}

}  // namespace

CDIBPtr CSobel::Filter(const CDIBPtr& src, CFilterParams& params) {
    if (src->GetFormat() != Layout::kFormat) return {};
    const CDIBPtr dst = DestinationFor(*src, params);
    return dst && dst != src && SobelRows(ConstRows<Layout>(*src), Rows<Layout>(*dst), params) ? dst : CDIBPtr();
}

}  // namespace ovk

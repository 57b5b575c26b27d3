#include "common/pimage/filters/basic/convolve.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CConvolve> registration;

using Layout = layout::BGR24;

std::int64_t SumOf(std::span<const int> entries) {
    return std::accumulate(entries.begin(), entries.end(), std::int64_t{0});
}

struct Kernel {
    explicit Kernel(const CConvolveParams& params)
        : side(static_cast<int>(std::sqrt(params.m_kernel.size()))),
          reach(side / 2),
          taps(params.m_kernel.data(), static_cast<std::size_t>(side) * side),
          tapSum(SumOf(taps)),
          divisor(params.m_divisor > 1 ? params.m_divisor : std::max<std::int64_t>(SumOf(params.m_kernel), 1)),
          offset(params.m_offset) {}

    // Whether every sum, with the offset, stays within `Sum`.
    template <class Sum>
    bool Fits() const {
        double largest = std::abs(static_cast<double>(offset));
        for (const double tap : taps) largest += std::abs(tap) * Layout::kMax;
        return largest <= std::numeric_limits<Sum>::max();
    }

    int side;
    int reach;
    std::span<const int> taps;
    std::int64_t tapSum;
    std::int64_t divisor;
    int offset;
};

// The sums of a row. Of its samples, the kernel fits around [begin, end).
template <class Sum>
void SumRow(ConstRows<Layout> src, int y, const Kernel& kernel, std::size_t begin, std::size_t end,
            std::span<Sum> sums) {
    const auto row = src[y];
    const auto asBorder = [&](BYTE sample) { return static_cast<Sum>(sample * kernel.tapSum); };
    std::transform(row.begin(), row.begin() + begin, sums.begin(), asBorder);
    std::fill(sums.begin() + begin, sums.begin() + end, 0);
    std::transform(row.begin() + end, row.end(), sums.begin() + end, asBorder);
    if (begin == end) return;

    Sum* __restrict const inside = sums.data() + begin;
    for (int tap = 0; tap < kernel.side * kernel.side; ++tap) {
        const Sum weight = static_cast<Sum>(kernel.taps[tap]);
        if (weight == 0) continue;
        const BYTE* const samples = src.Pixel(tap % kernel.side, y - kernel.reach + tap / kernel.side);
        for (std::size_t at = 0; at < end - begin; ++at)
            inside[at] = static_cast<Sum>(inside[at] + weight * samples[at]);
    }
}

template <class Sum>
void ScaleRow(std::span<const Sum> sums, const Kernel& kernel, BYTE* out) {
    const auto store = [&, offset = static_cast<Sum>(kernel.offset)](auto divide) {
        std::ranges::transform(sums, out, [=](Sum sum) {
            return static_cast<BYTE>(std::clamp<Sum>(static_cast<Sum>(divide(sum) + offset), 0, Layout::kMax));
        });
    };
    // Up to 32 bits a floating-point division gives the same whole part, and vectorises.
    using Divisor = std::conditional_t<sizeof(Sum) <= sizeof(int), double, std::int64_t>;
    if (kernel.divisor == 1) {
        store([](Sum sum) { return sum; });
    } else {
        store([divisor = static_cast<Divisor>(kernel.divisor)](Sum sum) { return static_cast<Sum>(sum / divisor); });
    }
}

template <class Sum>
bool ConvolveRows(ConstRows<Layout> src, Rows<Layout> dst, const Kernel& kernel, const CConvolveParams& params) {
    return ParallelBands(src.Height(), params.RowProgress(), [&](int firstRow, int endRow) {
        std::vector<Sum> sums(src[0].size());
        for (int y = firstRow; y < endRow; ++y) {
            const bool isBorderRow = y < kernel.reach || y >= src.Height() - kernel.reach;
            const std::size_t begin = static_cast<std::size_t>(kernel.reach) * Layout::kChannels;
            const std::size_t end = isBorderRow ? begin : sums.size() - begin;
            SumRow<Sum>(src, y, kernel, begin, end, sums);
            ScaleRow<Sum>(sums, kernel, dst.Row(y));
            if (params.m_copyBorder) {
                std::ranges::copy(src[y].first(begin), dst.Row(y));
                std::ranges::copy(src[y].subspan(end), dst.Row(y) + end);
            }
        }
    });
}

}  // namespace

CDIBPtr CConvolve::Filter(const CDIBPtr& src, CConvolveParams& params) {
    if (src->GetFormat() != Layout::kFormat || params.m_kernel.size() % 2 == 0) return {};
    const Kernel kernel(params);
    if (std::min(src->GetWidth(), src->GetHeight()) < kernel.side) return {};
    const CDIBPtr dst = CreateDIBLike(*src);
    if (!dst) return {};

    // The narrower the sums, the more of them advance at once.
    const auto convolve = kernel.Fits<std::int16_t>()   ? ConvolveRows<std::int16_t>
                          : kernel.Fits<std::int32_t>() ? ConvolveRows<std::int32_t>
                                                        : ConvolveRows<std::int64_t>;
    return convolve(ConstRows<Layout>(*src), Rows<Layout>(*dst), kernel, params) ? dst : CDIBPtr();
}

CDIBPtr CEdgeDetect::Filter(const CDIBPtr& src, CFilterParams& params) {
    CConvolveParams laplacian;
    laplacian.m_kernel = {1, 1, 1, 1, -8, 1, 1, 1, 1};
    laplacian.SetProgress(params.PercentProgress());
    return CConvolve().Run(src, laplacian);
}

}  // namespace ovk

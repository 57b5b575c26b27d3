/*
 * Scales an image in two passes that run interleaved. PlanRows first lists the source rows behind
 * each destination row; then the destination is split into blocks of columns that are worked on in
 * parallel. Each block has its own ColumnBlock, which filters source rows horizontally into a
 * small window and sums window rows into destination rows. The blocks share only the finished plan
 * and write separate columns, so they need no locks.
 */
#include "common/pimage/filters/resample/separable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "common/pimage/filters/resample/contributions.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"

namespace ovk {
namespace {

// Alpha, and every channel of the float path, is divided by this instead of 65536 and rounded.
constexpr int kRoundedDivisor = 65535;

// Narrower blocks of columns would use too little of each cache line that they read.
constexpr int kLeastColumns = 64;

// Sums 8-bit samples in 32 bits, as 255 x 65536 fits well; 65535 x 65536 does not, so deeper
// samples take 64.
template <class PixelLayout>
struct IntegerArithmetic {
    using Layout = PixelLayout;
    using Sum = std::conditional_t<Layout::kBits == 8, std::int32_t, std::int64_t>;

    static typename Layout::Sample Finish(Sum sum, int channel) {
        if (Layout::kHasAlpha && channel == Layout::kAlpha) {
            return Layout::Clamp(std::rint(static_cast<float>(static_cast<double>(sum) * (1.0 / kRoundedDivisor))));
        }
        // The shift rounds down, and the clamp catches sums that negative weights push below 0 or
        // above the maximum.
        return static_cast<typename Layout::Sample>(std::clamp<Sum>(sum >> kContributionBits, 0, Layout::kMax));
    }
};

struct FloatArithmetic {
    using Layout = layout::RGBA64;
    using Sum = float;

    // Full weight on a full sample gives 65535 x 65536 / 65535 = 65536, one too many for 16 bits,
    // so the clamp is needed here too.
    static Layout::Sample Finish(Sum sum, int /*channel*/) { return Layout::Clamp(std::rint(sum / kRoundedDivisor)); }
};

// The lists of the destination rows to write.
struct RowPlan {
    int firstRow = 0;
    std::vector<ContributionList> lists;
    // No list spans more source rows than this.
    int windowRows = 1;
};

// Computes the lists once for all blocks. A range outside the image shrinks to what lies inside:
// rows 90 to the maximum of a 100-row image give 10 lists, and an end before the start gives none.
RowPlan PlanRows(const SeparableOptions& options, int srcHeight, int dstHeight) {
    RowPlan plan{.firstRow = std::clamp(options.firstRow, 0, dstHeight)};
    plan.lists.resize(std::clamp(options.endRow, plan.firstRow, dstHeight) - plan.firstRow);
    ParallelRows(static_cast<int>(plan.lists.size()), [&](int row) {
        plan.lists[row] = ComputeContributions(options.kernel, srcHeight, dstHeight, plan.firstRow + row);
    });
    // The span decides the window's height, so it is measured from the lowest to the highest row
    // and not by the number of entries. Each list needs at least one entry.
    for (const ContributionList& list : plan.lists) {
        const auto [lowest, highest] = std::ranges::minmax(list, {}, &Contribution::pixel);
        plan.windowRows = std::max(plan.windowRows, highest.pixel - lowest.pixel + 1);
    }
    return plan;
}

// Resamples one block of destination columns. Each source row is filtered horizontally once, into a window of rows
// that slides up the image and stays in the cache.
template <class Arithmetic>
class ColumnBlock {
    using Layout = typename Arithmetic::Layout;
    using Sample = typename Layout::Sample;
    using Sum = typename Arithmetic::Sum;
    static constexpr int kChannels = Layout::kChannels;
    static constexpr std::size_t kPixelBytes = kChannels * sizeof(Sample);

public:
    // The initialisers build on each other in the order in which the members are declared: the
    // sums take their size from m_columns, the window from m_sums. The -1 marks a window row as
    // not yet filled.
    ColumnBlock(ConstRows<Layout> src, std::vector<ContributionList> columns, int windowRows)
        : m_src(src),
          m_columns(std::move(columns)),
          m_sums(m_columns.size() * kChannels),
          m_window(m_sums.size() * windowRows),
          m_windowHolds(windowRows, -1) {}

    void WriteRow(const ContributionList& rowList, Sample* out) {
        m_rows.clear();
        std::ranges::fill(m_sums, 0);
        for (const Contribution& entry : rowList) {
            // A row of weight 0 adds nothing to the sums but still counts as a tap when Store
            // looks for equal pixels.
            m_rows.push_back(FilteredRow(entry.pixel));
            if (entry.weight != 0) Accumulate(m_rows.back(), static_cast<Sum>(entry.weight));
        }
        for (std::size_t offset = 0; offset < m_sums.size(); offset += kChannels) {
            Store(
                &m_sums[offset], m_rows, [offset](const Sample* row) { return row + offset; }, out + offset);
        }
    }

private:
    // Writes the finished sums, or the one pixel that all taps point at.
    static void Store(const Sum* sums, const auto& taps, auto pixelOf, Sample* out) {
        // Equal taps are copied because weights need not add up to exactly 65536: with a total of
        // 65535, a flat area of 200 would come out as 13107000 >> 16 = 199. A single tap is copied
        // as well.
        const Sample* first = pixelOf(taps.front());
        // The far end is the likeliest to differ.
        auto tap = taps.end() - 1;
        while (tap != taps.begin() && std::memcmp(pixelOf(*tap), first, kPixelBytes) == 0) --tap;
        if (tap == taps.begin()) {
            std::memcpy(out, first, kPixelBytes);
            return;
        }
        std::array<Sample, kChannels> pixel;
        for (int channel = 0; channel < kChannels; ++channel)
            pixel[channel] = Arithmetic::Finish(sums[channel], channel);
        std::memcpy(out, pixel.data(), kPixelBytes);
    }

    void Accumulate(const Sample* __restrict row, Sum weight) {
        Sum* __restrict sums = m_sums.data();
        const std::size_t count = m_sums.size();
        for (std::size_t index = 0; index < count; ++index) sums[index] += weight * row[index];
    }

    const Sample* FilteredRow(int srcRow) {
        // The window is a ring indexed by source row. As no list spans more rows than it holds,
        // the rows of one list never evict each other, and the pointers in m_rows stay valid until
        // the destination row is done. With 6 window rows, a list over rows 10 to 15 fills slots
        // 4, 5, 0, 1, 2, 3; if the next covers 12 to 17, only 16 and 17 are filtered, into slots 4
        // and 5.
        const std::size_t slot = srcRow % m_windowHolds.size();
        Sample* row = &m_window[slot * m_sums.size()];
        if (m_windowHolds[slot] != srcRow) {
            FilterHorizontally(m_src.Row(srcRow), row);
            m_windowHolds[slot] = srcRow;
        }
        return row;
    }

    // The result is rounded and clamped to samples before the vertical pass reads it, so Store can
    // compare filtered rows byte by byte just like source pixels.
    void FilterHorizontally(const Sample* in, Sample* out) const {
        const auto pixelOf = [in](const Contribution& entry) { return in + std::ptrdiff_t{entry.pixel} * kChannels; };
        for (const ContributionList& list : m_columns) {
            std::array<Sum, kChannels> sums{};
            for (const Contribution& entry : list) {
                const Sample* pixel = pixelOf(entry);
                for (int channel = 0; channel < kChannels; ++channel) {
                    sums[channel] += static_cast<Sum>(entry.weight) * pixel[channel];
                }
            }
            Store(sums.data(), list, pixelOf, out);
            out += kChannels;
        }
    }

    ConstRows<Layout> m_src;
    std::vector<ContributionList> m_columns;
    std::vector<Sum> m_sums;            // Of the destination row in progress.
    std::vector<const Sample*> m_rows;  // The window rows that it is made from.
    std::vector<Sample> m_window;
    std::vector<int> m_windowHolds;  // The source row in each row of the window.
};

template <class Arithmetic>
bool ResampleColumns(const CDIB& src, CDIB& dst, const SeparableOptions& options, Progress progress) {
    using Layout = typename Arithmetic::Layout;
    const RowPlan plan = PlanRows(options, src.GetHeight(), dst.GetHeight());
    const Rows<Layout> target(dst);
    const auto resampleBlock = [&](int begin, int end) {
        std::vector<ContributionList> columns;
        for (int x = begin; x < end; ++x) {
            columns.push_back(ComputeContributions(options.kernel, src.GetWidth(), dst.GetWidth(), x));
        }
        ColumnBlock<Arithmetic> block(ConstRows<Layout>(src), std::move(columns), plan.windowRows);
        // Lists are numbered from the first row to write, not from row 0 of the image.
        int y = plan.firstRow;
        for (const ContributionList& list : plan.lists) block.WriteRow(list, target.Pixel(begin, y++));
    };
    return ParallelBands(dst.GetWidth(), progress, resampleBlock, kLeastColumns);
}

}  // namespace

bool ResampleSeparable(const CDIB& src, CDIB& dst, const SeparableOptions& options, Progress progress) try {
    // The layout is chosen from the source alone and then used to address both images, so unequal
    // depths would run past the rows of one of them.
    if (src.GetBitCount() != dst.GetBitCount()) return false;
    if (src.GetFormat() == PixelFormat::RGBA64 && options.useFloatPath) {
        return ResampleColumns<FloatArithmetic>(src, dst, options, progress);
    }
    return WithAnyLayout(src.GetFormat(), [&]<class Layout>(Layout) {
        return ResampleColumns<IntegerArithmetic<Layout>>(src, dst, options, progress);
    });
} catch (const std::bad_alloc&) {
    // Rows written before the failure stay in the destination.
    return false;
}

}  // namespace ovk

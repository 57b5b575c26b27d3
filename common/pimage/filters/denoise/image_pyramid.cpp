/*
 * Builds image pyramids and puts them together again. Reduce halves a plane, and ExpandCombine
 * enlarges a coarse plane and adds it to or subtracts it from the finer one in place.
 * BuildGaussian fills the shared level list by repeated reduction, BuildLaplacian then turns all
 * levels but the top into differences, and CollapseTop and Collapse add them back from coarse to
 * fine. Level 0 is the caller's own plane, not a copy, so the differences are written into its
 * pixels.
 */
#include "common/pimage/filters/denoise/image_pyramid.h"

#include <algorithm>

#include "common/pimage/filters/denoise/planes.h"
#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"

namespace ovk {
namespace {

// The kernel is applied down the columns and then along the row with no rounding in between, which gives exactly
// the sums of its 5 x 5 outer product.
constexpr int kOuterTap = 1;
constexpr int kInnerTap = 5;
constexpr int kCenterTap = 8;
// The taps add up to 1 + 5 + 8 + 5 + 1 = 20, and both directions together to 20 * 20.
constexpr int kReduceWeight = 400;
// Between zeros only half of the taps' weight counts in each direction, 1 + 8 + 1 or 5 + 5, hence
// 10 * 10.
constexpr int kExpandWeight = 100;

// A row of column sums whose ends can be repeated outward.
class ColumnSums {
public:
    explicit ColumnSums(int width) : m_sums(static_cast<std::size_t>(width) + 2 * kMargin) {}

    int* Row() { return m_sums.data() + kMargin; }

    // Has to run after the last sum of a row is written and before the pass along the row, which
    // reads beyond both ends.
    void RepeatEnds() {
        std::fill_n(m_sums.begin(), kMargin, m_sums[kMargin]);
        std::fill_n(m_sums.rbegin(), kMargin, m_sums.rbegin()[kMargin]);
    }

private:
    // FiveTaps needs two sums to either side of its position.
    static constexpr int kMargin = 2;
    std::vector<int> m_sums;
};

constexpr int FiveTaps(int a, int b, int c, int d, int e) {
    return kOuterTap * (a + e) + kInnerTap * (b + d) + kCenterTap * c;
}

template <class Layout>
void ReduceRow(ConstRows<Layout> source, int y, ColumnSums& columns, std::span<typename Layout::Sample> out) {
    const auto rows = RowsAround(source, 2 * y);
    int* const sums = columns.Row();
    for (int x = 0; x < source.Width(); ++x) {
        sums[x] = FiveTaps(rows[0][x], rows[1][x], rows[2][x], rows[3][x], rows[4][x]);
    }
    columns.RepeatEnds();
    for (std::size_t x = 0; x < out.size(); ++x) {
        const int* at = sums + 2 * x;
        // A flat area of 100 has column sums of 2000 and a total of 40000, which gives 100 again.
        const unsigned sum = FiveTaps(at[-2], at[-1], at[0], at[1], at[2]);
        out[x] = static_cast<typename Layout::Sample>((sum + kReduceWeight / 2) / kReduceWeight);
    }
}

// Expansion puts zeros between the coarse samples, so even and odd positions meet different taps.
constexpr int EvenTaps(int before, int here, int after) {
    return FiveTaps(before, 0, here, 0, after);
}

constexpr int OddTaps(int here, int after) {
    return FiveTaps(0, here, 0, after, 0);
}

template <class Layout, int Sign>
void ExpandRow(ConstRows<Layout> coarse, int y, ColumnSums& columns, std::span<typename Layout::Sample> fine) {
    constexpr int kOffset = kDetailOffset<Layout>;
    const auto rows = RowsAround(coarse, y / 2);
    int* const sums = columns.Row();
    for (int x = 0; x < coarse.Width(); ++x) {
        // Fine row 2k lies on coarse row k, and fine row 2k + 1 halfway to the next one.
        sums[x] = y % 2 == 0 ? EvenTaps(rows[1][x], rows[2][x], rows[3][x]) : OddTaps(rows[2][x], rows[3][x]);
    }
    columns.RepeatEnds();

    const auto combine = [](typename Layout::Sample& sample, int sum) {
        // Differences are stored around kOffset. Fine 100 less expanded 90 is stored as kOffset +
        // 10, and adding the same 90 later restores 100, unless the clamp has cut the value.
        const int expanded = (sum - kExpandWeight * kOffset + kExpandWeight / 2) / kExpandWeight;
        sample = static_cast<typename Layout::Sample>(std::clamp(sample + Sign * expanded, 0, 2 * kOffset));
    };
    const int pairs = static_cast<int>(fine.size() / 2);
    for (int x = 0; x < pairs; ++x) {
        combine(fine[2 * x], EvenTaps(sums[x - 1], sums[x], sums[x + 1]));
        combine(fine[2 * x + 1], OddTaps(sums[x], sums[x + 1]));
    }
    // An odd size ends on an even position with its own coarse sample, since HalfSize rounds up: 5
    // gives 3.
    if (fine.size() % 2 != 0) combine(fine.back(), EvenTaps(sums[pairs - 1], sums[pairs], sums[pairs + 1]));
}

SIZE HalfSize(const CDIB& level) {
    return {(level.GetWidth() + 1) / 2, (level.GetHeight() + 1) / 2};
}

}  // namespace

CDIBPtr CImagePyramid::Reduce(const CDIBPtr& source, Progress progress) {
    if (!source || source->GetWidth() < 2 || source->GetHeight() < 2) return {};
    return WithPlaneLayout(source, [&]<class Layout>(Layout) {
        const SIZE size = HalfSize(*source);
        const CDIBPtr reduced = CreateDIB(size.cx, size.cy, Layout::kFormat);
        if (!reduced) return CDIBPtr();
        const ConstRows<Layout> from(*source);
        const Rows<Layout> to(*reduced);
        const bool done = ParallelBands(size.cy, progress.Truncating(), [&](int begin, int end) {
            // One buffer per band, because bands may run at the same time.
            ColumnSums columns(from.Width());
            for (int y = begin; y < end; ++y) ReduceRow<Layout>(from, y, columns, to[y]);
        });
        return done ? reduced : CDIBPtr();
    });
}

// A false result after the rows have started can leave `fine` partly changed.
bool CImagePyramid::ExpandCombine(const CDIBPtr& coarse, const CDIBPtr& fine, Combine mode, Progress progress) {
    if (!coarse || !fine || coarse->GetBitCount() != fine->GetBitCount() || coarse->GetSize() != HalfSize(*fine)) {
        return false;
    }
    return WithPlaneLayout(coarse, [&]<class Layout>(Layout) {
        const ConstRows<Layout> from(*coarse);
        const Rows<Layout> to(*fine);
        const auto expandRow = mode == Combine::Add ? ExpandRow<Layout, 1> : ExpandRow<Layout, -1>;
        return ParallelBands(to.Height(), progress.Truncating(), [&](int begin, int end) {
            ColumnSums columns(from.Width());
            for (int y = begin; y < end; ++y) expandRow(from, y, columns, to[y]);
        });
    });
}

bool CImagePyramid::BuildGaussian(const CDIBPtr& plane, int levels, Progress progress) {
    // Copied before Clear, since `plane` may refer to an element of the very list that is cleared.
    std::vector<CDIBPtr> built{plane};
    Clear();
    if (levels < 1 || !IsPlane(built.front())) return false;
    for (int level = 1; level < levels; ++level) {
        built.push_back(Reduce(built.back(), EqualPart(progress, level - 1, levels - 1)));
        if (!built.back()) return false;
    }
    // Stored only once every level exists, so a failure leaves the pyramid empty.
    m_levelDIBs = std::move(built);
    return true;
}

bool CImagePyramid::BuildLaplacian(const CDIBPtr& plane, int levels, Progress progress) {
    if (!BuildGaussian(plane, levels, EqualPart(progress, 0, 2))) return false;
    // From fine to coarse, so that each level is still Gaussian when it is expanded.
    for (int level = 0; level + 1 < levels; ++level) {
        const Progress part = EqualPart(EqualPart(progress, 1, 2), level, levels - 1);
        if (!ExpandCombine(m_levelDIBs[level + 1], m_levelDIBs[level], Combine::Subtract, part)) {
            // This level may be only partly converted, so the pyramid is not kept.
            Clear();
            return false;
        }
    }
    return true;
}

CDIBPtr CImagePyramid::CollapseTop(Progress progress) {
    const int top = GetLevelCount() - 1;
    // With fewer than two levels, GetLevel(top - 1) is null and ExpandCombine refuses.
    if (!ExpandCombine(GetLevel(top), GetLevel(top - 1), Combine::Add, progress)) return {};
    m_levelDIBs.pop_back();
    return m_levelDIBs.back();
}

CDIBPtr CImagePyramid::Collapse(Progress progress) {
    const int steps = GetLevelCount() - 1;
    for (int step = 0; step < steps; ++step) {
        if (!CollapseTop(EqualPart(progress, step, steps))) {
            Clear();
            break;
        }
    }
    // Empty after a failure, as the list was cleared; a single level is returned as it is.
    return GetLevel(0);
}

CDIBPtr CImagePyramid::GetLevel(int index) const {
    return index >= 0 && index < GetLevelCount() ? m_levelDIBs[index] : CDIBPtr();
}

}  // namespace ovk

/*
 * Applies three operations to a single pyramid level: shrinking small details through a lookup
 * table, blending in a hybrid median, and blending in a disc mean weighted by sample difference.
 * Each works out its weights or table first and then goes through the rows in parallel, sharing
 * those values read-only. The two neighbourhood filters read from an image other than the one they
 * write, so no row depends on whether another is finished.
 */
#include "common/pimage/filters/denoise/level_filters.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "common/pimage/filters/denoise/hybrid_median.h"
#include "common/pimage/filters/denoise/image_pyramid.h"
#include "common/pimage/filters/denoise/planes.h"
#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/parallel_rows.h"

namespace ovk {
namespace {

// Blend weights are fixed-point with 16 fraction bits. In 32 unsigned bits the largest blend,
// 65535 * 65536 + 32768, still just fits.
constexpr int kBlendShift = 16;
constexpr int kBlendOne = 1 << kBlendShift;
constexpr int kRangeWeightShift = 12;

int BlendWeight(double blend) {
    return platform::Saturate(blend * kBlendOne + 0.5);
}

// Rounds to nearest by adding half of kBlendOne before the shift. With filtered 100, original 200
// and weight 16384 (a quarter), the sum is 11501568 and the result 175.
template <class Integer>
Integer Blend(Integer filtered, Integer original, Integer weight) {
    return (filtered * weight + original * (kBlendOne - weight) + kBlendOne / 2) >> kBlendShift;
}

bool AreAlike(const CDIBPtr& a, const CDIBPtr& b) {
    return a && b && a->GetSize() == b->GetSize() && a->GetBitCount() == b->GetBitCount();
}

template <class Layout>
std::vector<typename Layout::Sample> BuildCoringTable(double threshold, double blend) {
    // A limit of 0 is harmless: each detail then reaches it and takes the early branch, so the
    // division below never sees zero.
    const std::int64_t limit = std::int64_t{platform::Saturate(threshold + 0.5)} * kSampleScale<Layout>;
    std::vector<typename Layout::Sample> table(Layout::kLevels);
    for (int value = 0; value < Layout::kLevels; ++value) {
        const int detail = value - kDetailOffset<Layout>;
        if (std::abs(detail) >= limit) {
            table[value] = Layout::Clamp(value);
            continue;
        }
        // Squaring and dividing by the limit keeps the curve continuous, as a detail equal to the
        // limit would map to itself. With limit 10, the 8-bit value 132 is detail 5, which shrinks
        // to (25 + 5) / 10 = 3, so 130; a blend of 0.5 then stores 131.
        const std::int64_t shrunk = (detail * detail + limit / 2) / limit;
        const auto cored = static_cast<double>(kDetailOffset<Layout> + (detail < 0 ? -shrunk : shrunk));
        table[value] = Layout::Clamp(blend * cored + (1.0 - blend) * value);
    }
    return table;
}

// `out` must not be one of the source rows, because the border columns and the final blend read
// them after `out` has been written.
template <class Layout>
void MedianBlendRow(ConstRows<Layout> source, int y, std::uint32_t weight, typename Layout::Sample* out) {
    const auto rows = RowsAround(source, y);
    const int width = source.Width();
    HybridMedianRow(rows, 1, 2, width, out);
    const auto column = [&](int x) { return std::clamp(x, 0, width - 1); };
    // The two columns at either end lack neighbours, so they are computed with column numbers
    // clamped to the row: x = 0 in a wide row uses columns 0, 0, 0, 1, 2. In very narrow rows the
    // list repeats columns, which merely computes them again.
    for (const int x : {0, column(1), column(width - 2), width - 1}) {
        out[x] = HybridMedian(rows, {column(x - 2), column(x - 1), x, column(x + 1), column(x + 2)});
    }
    const auto* const original = rows[2];
    for (int x = 0; x < width; ++x) {
        out[x] = static_cast<typename Layout::Sample>(Blend<std::uint32_t>(out[x], original[x], weight));
    }
}

// The weight of each difference between two samples, from -range to range.
using RangeWeightTable = std::vector<std::uint32_t>;

// The weight falls to half its peak where the difference, as a fraction of `range`, equals width /
// 2. The table is mirrored around index `range`, so the sign of a difference does not matter. A
// negative width yields zero weights.
RangeWeightTable BuildCauchyWeights(int range, double width) {
    using std::numbers::pi;
    RangeWeightTable table(2 * range + 1);
    for (int difference = 0; difference <= range; ++difference) {
        const double t = static_cast<double>(difference) / range;
        const double weight = (1 << kRangeWeightShift) * (width / 2) / (pi * t * t + pi / 4 * width * width);
        table[range - difference] = table[range + difference] = std::max(platform::Saturate(weight), 0);
    }
    return table;
}

// How far a disc reaches to either side, for each distance from its middle row that a plane of `size` has.
std::vector<int> DiscReaches(int radius, SIZE size) {
    const double squared = static_cast<double>(radius) * radius;
    // Index 0 is the middle row. Limiting both directions to the plane keeps a huge radius from
    // costing more than the plane's own size; radius 5 reaches 4 samples sideways at distance 3.
    std::vector<int> reaches(std::min<int>(radius, size.cy - 1) + 1);
    for (std::size_t dy = 0; dy < reaches.size(); ++dy) {
        reaches[dy] = std::min<int>(platform::Saturate(std::sqrt(squared - static_cast<double>(dy * dy))), size.cx - 1);
    }
    return reaches;
}

struct WeightedSum {
    std::uint64_t samples = 0;
    std::uint64_t weights = 0;
};

// The sums over the disc around each pixel of row `y`. The disc is cut at the border.
template <class Layout>
void SumDiscs(ConstRows<Layout> source, int y, const RangeWeightTable& table, const std::vector<int>& reaches,
              std::span<WeightedSum> sums) {
    // Points at the middle of the table, so that a negative difference is a valid index. The table
    // must have been built with a range of Layout::kMax.
    const std::uint32_t* const weightOf = table.data() + Layout::kMax;
    const auto* const centers = source.Row(y);
    const int rowReach = static_cast<int>(reaches.size()) - 1;
    std::ranges::fill(sums, WeightedSum{});
    for (int row = std::max(y - rowReach, 0); row <= std::min(y + rowReach, source.Height() - 1); ++row) {
        const auto* const neighbors = source.Row(row);
        const int reach = reaches[std::abs(row - y)];
        // Takes one offset at a time across the whole row, adding to all the sums, instead of
        // finishing one pixel after another.
        for (int dx = -reach; dx <= reach; ++dx) {
            // Limits x so that x + dx stays inside the row. In a row of 10, dx = 3 covers x from 0
            // to 6, and dx = -3 covers 3 to 9.
            const int end = source.Width() - std::max(dx, 0);
            for (int x = std::max(-dx, 0); x < end; ++x) {
                const std::uint64_t weight = weightOf[centers[x] - neighbors[x + dx]];
                sums[x].samples += weight * neighbors[x + dx];
                sums[x].weights += weight;
            }
        }
    }
}

// Rounds to nearest. If all weights came out as zero, the centre sample stands in, which also
// avoids dividing by zero.
std::int64_t WeightedDiscMean(WeightedSum sum, int center) {
    return sum.weights == 0 ? center : static_cast<std::uint16_t>((sum.samples + sum.weights / 2) / sum.weights);
}

}  // namespace

bool CoreDetailLevel(const CDIBPtr& level, double threshold, double blend) {
    return WithPlaneLayout(level, [&]<class Layout>(Layout) {
        // Written as a negated test so that NaN also leaves the level untouched.
        if (!(threshold > 0.0 && blend > 0.0)) return;
        const auto table = BuildCoringTable<Layout>(threshold, blend);
        const Rows<Layout> rows(*level);
        ParallelRows(rows.Height(), [&](int y) {
            const auto* const cored = table.data();
            for (auto& sample : rows[y]) sample = cored[sample];
        });
    });
}

bool PyramidLevelMedianBlend(const CDIBPtr& source, const CDIBPtr& destination, double weight, Progress progress) {
    if (!AreAlike(source, destination)) return false;
    // Rows are filtered in parallel and read two rows up and down, so working in place needs a
    // copy; otherwise a row could read neighbours that are already blended.
    const CDIBPtr original = source == destination ? CDIBFactory::CloneDIB(source) : source;
    // The clamp is required by the unsigned blend, where a weight above kBlendOne would make the
    // original's share wrap around.
    const int fixedWeight = std::clamp(BlendWeight(weight), 0, kBlendOne);
    return WithPlaneLayout(original, [&]<class Layout>(Layout) {
        const ConstRows<Layout> from(*original);
        const Rows<Layout> to(*destination);
        return ParallelRows(to.Height(), progress.Truncating(),
                            [&](int y) { MedianBlendRow<Layout>(from, y, fixedWeight, to.Row(y)); });
    });
}

CDIBPtr MedianBlendedPlane(const CDIBPtr& plane, double weight, Progress progress, bool inPlace) {
    if (!IsPlane(plane)) return {};
    // Even with nothing to blend, a copy is made unless `inPlace` is set, because the pyramid will
    // overwrite what it is given.
    if (!(weight > 0.0)) return inPlace ? plane : CDIBFactory::CloneDIB(plane);
    const CDIBPtr blended = inPlace ? plane : CreateDIBLike(*plane);
    return PyramidLevelMedianBlend(plane, blended, weight, progress) ? blended : CDIBPtr();
}

bool SmoothPyramidLevel(const CDIBPtr& source, const CDIBPtr& destination, double blend, double width, int radius,
                        Progress progress) {
    if (!AreAlike(source, destination) || source == destination) return false;
    // Not clamped, unlike the median's weight: a blend above 1 overshoots the mean, which the
    // signed 64-bit arithmetic and the final Clamp can take.
    const int weight = BlendWeight(blend);
    const std::vector<int> reaches = DiscReaches(std::max(radius, 0), source->GetSize());
    return WithPlaneLayout(source, [&]<class Layout>(Layout) {
        const RangeWeightTable table = BuildCauchyWeights(Layout::kMax, width * kSampleScale<Layout>);
        const ConstRows<Layout> from(*source);
        const Rows<Layout> to(*destination);
        return ParallelBands(to.Height(), progress.Truncating(), [&](int begin, int end) {
            // One buffer serves all rows of a band; SumDiscs clears it at the start of each row.
            std::vector<WeightedSum> sums(to.Width());
            for (int y = begin; y < end; ++y) {
                SumDiscs<Layout>(from, y, table, reaches, sums);
                std::ranges::transform(sums, from[y], to.Row(y), [weight](WeightedSum sum, int center) {
                    return Layout::Clamp(Blend<std::int64_t>(WeightedDiscMean(sum, center), center, weight));
                });
            }
        });
    });
}

}  // namespace ovk

/*
 * Paints each pixel with the average colour of the luminance range that occurs most often around
 * it. PaintRow slides a square window along one row and keeps its pixels sorted into
 * LuminanceBuckets, so a step to the right only adds one column and drops another.
 * BoostDominantColor may then change the strongest channel. Rows run in parallel, each with its
 * own buckets, and read a source that must not change.
 */
#include "common/pimage/filters/stylize/oil_paint.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<COilPaint> registration;

using Layout = layout::BGR24;

// The shift that turns a luminance of 0 to 255 into a bucket number. 8 levels give a shift of 5,
// 10 levels become 16 buckets with a shift of 4, and 256 or more fall back to 8. Anything below 2
// counts as 2.
int BucketShift(int levels) {
    constexpr int kFallbackLevels = 8;
    const unsigned buckets = levels > Layout::kMax ? kFallbackLevels : std::max(levels, 2);
    return Layout::kBits - std::countr_zero(std::bit_ceil(buckets));
}

// The pixels of a window, counted and summed by luminance.
class LuminanceBuckets {
public:
    explicit LuminanceBuckets(int shift) : m_shift(shift) {}

    // `sign` is 1 to add the pixel in column `x` of each row, and -1 to take it out.
    template <int sign>
    void Count(std::span<const BYTE* const> rows, int x) {
        for (const BYTE* row : rows) {
            const BYTE* const pixel = row + std::ptrdiff_t{x} * Layout::kChannels;
            // Blue, green and red weigh 1, 5 and 2 eighths. Blue 40, green 100 and red 200 give
            // 940 / 8 = 117, which a shift of 5 puts into bucket 3.
            const int bucket =
                (pixel[Layout::kBlue] + 5 * pixel[Layout::kGreen] + 2 * pixel[Layout::kRed]) / 8 >> m_shift;
            m_counts[bucket] += sign;
            for (int channel = 0; channel < Layout::kChannels; ++channel)
                m_sums[bucket][channel] += sign * pixel[channel];
        }
    }

    // The darkest bucket wins a tie. The window is not empty.
    void WriteMeanOfMode(BYTE* pixel) const {
        const std::span counts(m_counts.data(), Layout::kLevels >> m_shift);
        int most = 0;
        for (const int count : counts) most = std::max(most, count);
        const auto& sums = m_sums[std::ranges::find(counts, most) - counts.begin()];
        for (int channel = 0; channel < Layout::kChannels; ++channel)
            pixel[channel] = static_cast<BYTE>(sums[channel] / most);
    }

private:
    int m_shift;
    std::array<int, Layout::kLevels> m_counts{};
    std::array<std::array<std::int64_t, Layout::kChannels>, Layout::kLevels> m_sums{};
};

void BoostDominantColor(BYTE* pixel, int boost) {
    // The large step is for a sample with much room in the boost's direction.
    const auto raise = [&](BYTE& sample, std::int64_t largeStep, std::int64_t smallStep) {
        // With a boost of 2, a dominant blue of 100 gains 20, one of 150 gains 10, and 180 or more
        // stays. A negative boost takes the large step above 100 and the small one from 61 to 100.
        if (boost > 0 ? sample < 140 : sample > 100) {
            sample = Layout::Clamp(sample + largeStep * boost);
        } else if (boost > 0 ? sample < 180 : sample > 60) {
            sample = Layout::Clamp(sample + smallStep * boost);
        }
    };
    BYTE& red = pixel[Layout::kRed];
    BYTE& green = pixel[Layout::kGreen];
    BYTE& blue = pixel[Layout::kBlue];
    // Blue must exceed both others. If blue and red tie above green, red is changed; a grey pixel
    // ends up at green.
    if (blue > red && blue > green) {
        raise(blue, 10, 5);
    } else if (red > green) {
        raise(red, 6, 3);
    } else {
        raise(green, 3, 1);
    }
}

void PaintRow(ConstRows<Layout> src, int y, const COilPaintParams& params, BYTE* out) {
    const int width = src.Width();
    // A radius beyond the longer side would add no pixels, and the limit keeps y + radius from
    // overflowing.
    const int radius = std::min(params.m_radius, std::max(width, src.Height()));
    std::vector<const BYTE*> rows;
    for (int row = std::max(y - radius, 0); row <= std::min(y + radius, src.Height() - 1); ++row) {
        rows.push_back(src.Row(row));
    }
    LuminanceBuckets buckets(BucketShift(params.m_levels));
    // Loads the columns before x = radius. The main loop adds column x + radius before it writes
    // and drops x - radius afterwards: with radius 1 and width 4 the windows are columns 0-1, 0-2,
    // 1-3 and 2-3.
    for (int x = 0; x < std::min(radius, width); ++x) buckets.Count<1>(rows, x);
    for (int x = 0; x < width; ++x, out += Layout::kChannels) {
        if (radius < width - x) buckets.Count<1>(rows, x + radius);
        buckets.WriteMeanOfMode(out);
        if (params.m_boost != 0) BoostDominantColor(out, params.m_boost);
        if (x >= radius) buckets.Count<-1>(rows, x - radius);
    }
}

}  // namespace

// The rows at a band's edge need this many rows beyond it to see their whole window. A record of
// another type gets no overlap.
int COilPaint::GetBandOverlap(int, const CFilterParams& params) const {
    const auto* record = dynamic_cast<const COilPaintParams*>(&params);
    return record ? record->m_radius : 0;
}

CDIBPtr COilPaint::Filter(const CDIBPtr& src, COilPaintParams& params) {
    if (src->GetFormat() != Layout::kFormat || params.m_radius < 0) return {};
    const CDIBPtr dst = CreateDIBLike(*src);
    const auto paint = [&](int y) { PaintRow(ConstRows<Layout>(*src), y, params, dst->GetRow(y)); };
    return dst && ParallelRows(src->GetHeight(), params.RowProgress(), paint) ? dst : CDIBPtr();
}

}  // namespace ovk

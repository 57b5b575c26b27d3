/*
 * Replaces each colour sample by the median of its window. Filter picks the pixel layout, and
 * MedianRows produces the output rows in parallel: MedianOfInnerPixels takes the pixels that have
 * all eight neighbours, and the more general MedianSelect takes the border, where part of the
 * window is missing. Alpha is copied at the end of each row. Source and destination must be
 * different images, since every row also reads the rows next to it.
 */
#include "common/pimage/filters/stylize/median.h"

#include <algorithm>
#include <array>

#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"
#include "common/pimage/filters/framework/medians.h"

namespace ovk {
namespace {

const FilterRegistration<CMedian> registration;

// Each argument is the middle one of three samples that are `step` apart.
template <int step, class Sample>
Sample Median9(const Sample* a, const Sample* b, const Sample* c) {
    const auto least = [](Sample x, Sample y, Sample z) { return std::min(std::min(x, y), z); };
    const auto most = [](Sample x, Sample y, Sample z) { return std::max(std::max(x, y), z); };
    const auto of = [](const Sample* row, auto pick) { return pick(row[-step], row[0], row[step]); };
    const auto middle = [](Sample x, Sample y, Sample z) { return Median3(x, y, z); };
    // The median of nine is the median of three values: the largest row minimum, the median of the
    // row medians and the smallest row maximum. For the rows 9 1 2, 3 8 4 and 5 6 7 these are 5, 4
    // and 7, so the result is 5.
    return Median3(most(of(a, least), of(b, least), of(c, least)), Median3(of(a, middle), of(b, middle), of(c, middle)),
                   least(of(a, most), of(b, most), of(c, most)));
}

bool InWindow(MedianWindow window, int dx, int dy) {
    if (window == MedianWindow::Sides) return dx == 0 || dy == 0;
    // For Diagonals, dx and dy must be both zero or both nonzero, which leaves the centre and the
    // four corners.
    return window == MedianWindow::Square || (dx == 0) == (dy == 0);
}

// For any pixel, and needed for those on the border.
template <class Layout>
void MedianSelect(ConstRows<Layout> src, int x, int y, MedianWindow window, typename Layout::Sample* out) {
    for (int channel = 0; channel < Layout::kColorChannels; ++channel) {
        std::array<typename Layout::Sample, 9> values{};
        int count = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const bool inside = x + dx >= 0 && x + dx < src.Width() && y + dy >= 0 && y + dy < src.Height();
                if (inside && InWindow(window, dx, dy)) values[count++] = src.Pixel(x + dx, y + dy)[channel];
            }
        }
        // The centre is inside the image and in every window, so count is at least 1. A square
        // window in a corner of a larger image has four values, and index 1 takes 20 out of 10,
        // 20, 30 and 40. The unused zeros after count take no part.
        const auto middle = values.begin() + (count - 1) / 2;
        std::nth_element(values.begin(), middle, values.begin() + count);
        out[channel] = *middle;
    }
}

template <class Layout>
void MedianOfInnerPixels(ConstRows<Layout> src, int y, MedianWindow window, typename Layout::Sample* __restrict out) {
    constexpr int kStep = Layout::kChannels;
    const auto* const below = src.Row(y - 1);
    const auto* const row = src.Row(y);
    const auto* const above = src.Row(y + 1);
    // The loops below go by sample, not by pixel, so neighbours of the same channel are kStep
    // apart. They leave out the first and the last pixel, whose side neighbours would lie outside
    // the row.
    const std::ptrdiff_t end = std::ssize(src[y]) - kStep;
    if (window == MedianWindow::Square) {
        for (std::ptrdiff_t at = kStep; at < end; ++at) out[at] = Median9<kStep>(below + at, row + at, above + at);
    } else if (window == MedianWindow::Sides) {
        for (std::ptrdiff_t at = kStep; at < end; ++at) {
            out[at] = Median5(below[at], above[at], row[at - kStep], row[at + kStep], row[at]);
        }
    } else {
        for (std::ptrdiff_t at = kStep; at < end; ++at) {
            out[at] = Median5(below[at - kStep], below[at + kStep], above[at - kStep], above[at + kStep], row[at]);
        }
    }
}

template <class Layout>
bool MedianRows(ConstRows<Layout> src, Rows<Layout> dst, const CMedianParams& params) {
    const int width = src.Width();
    return ParallelOutputRows(src.Height(), params, [&](int y) {
        const bool isInner = y > 0 && y < src.Height() - 1;
        if (isInner) MedianOfInnerPixels(src, y, params.m_windowMode, dst.Row(y));
        // On an inner row only columns 0 and width - 1 are left, so x jumps from one to the other.
        // The minimum of 1 keeps the loop from standing still when the width is 1.
        const int toNextBorderPixel = isInner ? std::max(width - 1, 1) : 1;
        for (int x = 0; x < width; x += toNextBorderPixel)
            MedianSelect(src, x, y, params.m_windowMode, dst.Pixel(x, y));
        // This must come last: MedianOfInnerPixels has filtered the alpha samples along with the
        // colours, and MedianSelect has not written them at all.
        if constexpr (Layout::kHasAlpha) {
            for (int x = 0; x < width; ++x) CopyAlpha<Layout>(src.Pixel(x, y), dst.Pixel(x, y));
        }
    });
}

}  // namespace

CDIBPtr CMedian::Filter(const CDIBPtr& src, CMedianParams& params) {
    if (params.m_windowMode < MedianWindow::Square || params.m_windowMode > MedianWindow::Diagonals) return {};
    return WithLayout<layout::Gray8, layout::Gray16, layout::BGR24, layout::RGBA64>(
        src->GetFormat(), [&]<class Layout>(Layout) {
            const CDIBPtr dst = DestinationFor(*src, params);
            // Filtering in place would feed finished samples into other windows, so a destination
            // that is the source itself fails.
            return dst && dst != src && MedianRows(ConstRows<Layout>(*src), Rows<Layout>(*dst), params) ? dst
                                                                                                        : CDIBPtr();
        });
}

}  // namespace ovk

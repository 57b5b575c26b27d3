#pragma once

#include <array>

#include "common/pimage/filters/framework/medians.h"

namespace ovk {

// The median that keeps lines and corners: it combines the medians of four five-point lines through a pixel. The
// points lie where `rows` meet `columns`, both in ascending order with the pixel's own in the middle.
template <class Sample>
[[gnu::always_inline]] inline Sample HybridMedian(const std::array<const Sample*, 5>& rows,
                                                  const std::array<int, 5>& columns) {
    const Sample center = rows[2][columns[2]];
    const auto line = [&](int down, int across) __attribute__((always_inline)) {
        const auto at = [&](int step) { return rows[2 + step * down][columns[2 + step * across]]; };
        return Median5(at(-2), at(-1), at(1), at(2), center);
    };
    return Median3(Median3(line(1, 0), line(1, 1), center), Median3(line(0, 1), line(1, -1), center), center);
}

// HybridMedian for the columns [outer, width - outer), with points `inner` and `outer` columns from the pixel.
template <class Sample>
void HybridMedianRow(std::array<const Sample*, 5> rows, int inner, int outer, int width, Sample* __restrict out) {
    for (int x = outer; x < width - outer; ++x) {
        out[x] = HybridMedian(rows, {x - outer, x - inner, x, x + inner, x + outer});
    }
}

}  // namespace ovk

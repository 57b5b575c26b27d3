#pragma once

#include <algorithm>
#include <vector>

#include "tests/support/test_images.h"

namespace ovk::test {

// The integer mean of channel `channel` over the pixels of `line` within `radius` of `at`, the window cut at both ends.
inline int BoxMean(const std::vector<Rgba>& line, int at, int radius, int channel) {
    const int begin = std::max(at - radius, 0);
    const int end = std::min<int>(at + radius + 1, line.size());
    int sum = 0;
    for (int i = begin; i < end; ++i) sum += line[i][channel];
    return sum / (end - begin);
}

}  // namespace ovk::test

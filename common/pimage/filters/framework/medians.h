// Exact medians of a few values. They have no branches, so loops over them vectorise.
#pragma once

#include <algorithm>

namespace ovk {

template <class Sample>
[[gnu::always_inline]] inline Sample Median3(Sample a, Sample b, Sample c) {
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

template <class Sample>
[[gnu::always_inline]] inline Sample Median5(Sample a, Sample b, Sample c, Sample d, Sample e) {
    return Median3(std::max(std::min(a, b), std::min(c, d)), std::min(std::max(a, b), std::max(c, d)), e);
}

}  // namespace ovk

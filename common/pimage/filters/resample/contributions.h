// Which source pixels make each destination pixel along one axis, and with what weights.
#pragma once

#include <cstdint>
#include <vector>

#include "common/pimage/filters/resample/kernels.h"

namespace ovk {

inline constexpr int kContributionBits = 16;

struct Contribution {
    std::int32_t pixel;   // Always inside the source.
    std::int32_t weight;  // 1 << kContributionBits is 1.
};

// Never empty. The weights are truncated, so they add up to slightly less than 1.
using ContributionList = std::vector<Contribution>;

// The list of destination pixel `position` on an axis that goes from `srcSize` to `dstSize` pixels. Enlarging aligns
// the two axes' ends, shrinking their first pixels. The source is mirrored beyond its ends.
ContributionList ComputeContributions(const ResampleKernel& kernel, int srcSize, int dstSize, int position);

}  // namespace ovk

/*
 * Lists the source pixels and fixed-point weights that make up one output pixel along one axis,
 * folding taps past either end back inside.
 */
#include "common/pimage/filters/resample/contributions.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

namespace ovk {
namespace {

// The mirror at the start does not repeat the first pixel; the one at the end repeats the last.
int Reflect(std::int64_t index, std::int64_t size) {
    // With size 4 the period is 7: index -1 gives 1, 4 gives 3 and 7 gives 0.
    const std::int64_t period = 2 * size - 1;
    const std::int64_t folded = std::abs(index) % period;
    return static_cast<int>(folded < size ? folded : period - folded);
}

}  // namespace

ContributionList ComputeContributions(const ResampleKernel& kernel, int srcSize, int dstSize, int position) {
    const double scale = static_cast<double>(dstSize) / srcSize;
    const double squeeze = std::min(scale, 1.0);
    // Shrinking to half doubles the reach in source pixels, and the kernel's argument is halved to
    // match.
    const double reach = kernel.support / squeeze;
    const double center = scale < 1 ? position / scale : (position + 0.5) / scale - 0.5;
    const auto first = platform::SaturateCeil<std::int64_t>(center - reach);
    const auto last = platform::SaturateFloor<std::int64_t>(center + reach);

    ContributionList list;
    list.reserve(last - first + 1);
    double sum = 0;
    for (std::int64_t index = first; index <= last; ++index) {
        const double weight = kernel.weight((center - static_cast<double>(index)) * squeeze) * squeeze;
        // Folded taps can repeat a pixel; each keeps its own entry.
        list.push_back({Reflect(index, srcSize), platform::Saturate(weight * (1 << kContributionBits) + 0.5)});
        sum += weight;
    }
    // Scales the total to about 1 << kContributionBits wherever the centre falls between pixels.
    const double normalizer = 1 / sum;
    for (Contribution& entry : list) entry.weight = platform::Saturate(entry.weight * normalizer);
    return list;
}

}  // namespace ovk

// Medians of a fixed number of values without branches, so that a loop over windows vectorises.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace ovk {
namespace median_network {

// Visits the compare-exchange steps of Batcher's merge sort for `count` values.
constexpr void ForEachStep(int count, auto visit) {
    for (int run = 1; run < count; run *= 2) {
        for (int gap = run; gap >= 1; gap /= 2) {
            for (int start = gap % run; start + gap < count; start += 2 * gap) {
                for (int low = start; low < start + gap && low + gap < count; ++low) {
                    if (low / (2 * run) == (low + gap) / (2 * run)) visit(low, low + gap);
                }
            }
        }
    }
}

constexpr std::size_t StepCount(int count) {
    std::size_t steps = 0;
    ForEachStep(count, [&](int, int) { ++steps; });
    return steps;
}

template <int Count>
inline constexpr auto kSteps = [] {
    std::array<std::array<int, 2>, StepCount(Count)> steps{};
    std::size_t next = 0;
    ForEachStep(Count, [&](int low, int high) { steps[next++] = {low, high}; });
    return steps;
}();

}  // namespace median_network

// The median of the Size x Size window around `centre` in a plane whose rows are `pitch` values apart. The network
// sorts the whole window; once it is unrolled, the compiler drops the steps that the middle value does not need.
template <int Size, class Value>
[[gnu::always_inline]] inline Value WindowMedian(const Value* centre, std::ptrdiff_t pitch) {
    constexpr int kCount = Size * Size;
    Value values[kCount];
#pragma GCC unroll 25
    for (int i = 0; i < kCount; ++i) values[i] = centre[(i / Size - Size / 2) * pitch + i % Size - Size / 2];
#pragma GCC unroll 200
    for (std::size_t i = 0; i < median_network::kSteps<kCount>.size(); ++i) {
        const auto [low, high] = median_network::kSteps<kCount>[i];
        const Value first = values[low];
        const Value second = values[high];
        values[low] = first < second ? first : second;
        values[high] = first < second ? second : first;
    }
    return values[kCount / 2];
}

}  // namespace ovk

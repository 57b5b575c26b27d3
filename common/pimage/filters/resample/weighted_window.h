// What both passes of the high-quality resampler share: positions, and the arithmetic of each depth.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

#include "platform/numeric.h"

namespace ovk::high_quality {

// 8-bit samples are weighted in integers, 16-bit samples in single precision.
template <class Layout>
using Weight = std::conditional_t<Layout::kBits == 8, int, float>;

template <class Layout>
inline constexpr Weight<Layout> kUnitWeight = Layout::kBits == 8 ? 1024 : 1;

template <class Layout>
Weight<Layout> ToWeight(double value) {
    if constexpr (Layout::kBits == 8) {
        return platform::Saturate(value * kUnitWeight<Layout> + 0.5);
    } else {
        return static_cast<float>(value);
    }
}

// Tabulated kernels have this many entries for each unit of distance.
inline constexpr int kTableSteps = 256;

// A kernel sampled from distance 0 on; 0 beyond its last entry.
template <class Layout, int Entries>
class KernelTable {
public:
    explicit KernelTable(double (*kernel)(double)) {
        for (int index = 0; index < Entries; ++index) {
            m_weights[index] = ToWeight<Layout>(kernel(static_cast<double>(index) / kTableSteps));
        }
    }

    Weight<Layout> operator[](int index) const { return index < Entries ? m_weights[index] : 0; }

private:
    std::array<Weight<Layout>, Entries> m_weights;
};

// The sum of value(column, row) x columnWeights[column] x rowWeights[row].
template <class Number, std::size_t Size>
Number WeightedSum(const std::array<Number, Size>& columnWeights, const std::array<Number, Size>& rowWeights,
                   auto value) {
    Number sum = 0;
    for (int row = 0; row < static_cast<int>(Size); ++row) {
        Number rowSum = 0;
        for (int column = 0; column < static_cast<int>(Size); ++column)
            rowSum += columnWeights[column] * value(column, row);
        sum += rowWeights[row] * rowSum;
    }
    return sum;
}

inline constexpr int kWindowSize = 5;
inline constexpr int kWindowCenter = 2;

// A position on an axis of `size` pixels, seen from the pixel nearest to it.
struct AxisPosition {
    AxisPosition(double position, int axisSize)
        : size(axisSize),
          nearest(std::clamp(platform::SaturateRound(position), 0, size - 1)),
          offset(position - nearest) {}

    // Where the centre of a destination pixel lies in the source.
    static AxisPosition Of(int dstIndex, int srcSize, int dstSize) {
        return {(dstIndex + 0.5) * srcSize / dstSize - 0.5, srcSize};
    }

    // The pixel `steps` from the nearest, with the edge repeated, and the distance to it.
    int Neighbor(int steps) const { return std::clamp(nearest + steps, 0, size - 1); }
    double DistanceTo(int steps) const { return std::abs(offset - steps); }

    int size;
    int nearest;
    double offset;
};

}  // namespace ovk::high_quality

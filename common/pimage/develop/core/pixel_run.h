// The unit of work in a render: a short stretch of a row, which goes through the stages one after another.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ovk {

inline constexpr int kMax8 = 255;
inline constexpr int kMax16 = 65535;

// Red, green and blue. Between stages they are within the sample range, unless a stage says otherwise.
using Rgb = std::array<int, 3>;

class LevelTally;

struct PixelRun {
    std::span<Rgb> pixels;
    int y = 0;  // In the whole image, from the top.
    int firstColumn = 0;
    int step = 1;
    int maskRow = 0;                    // From the top.
    const int* maskColumns = nullptr;   // Of the first column, and of every column after it.
    LevelTally* renderTally = nullptr;  // Set if the pixels are sampled for statistics, and not written.

    int Count() const { return static_cast<int>(pixels.size()); }
    int Column(int index) const { return firstColumn + index * step; }
    int MaskColumn(int index) const { return maskColumns[index * step]; }
};

// Is called on several threads at once. An empty stage has nothing to do.
using PixelStage = std::function<void(const PixelRun&)>;
using PixelStages = std::vector<PixelStage>;

// A stage that replaces each sample by `map(sample, channel)`.
template <class Map>
PixelStage SampleStage(Map map) {
    return [map = std::move(map)](const PixelRun& run) {
        for (Rgb& pixel : run.pixels) pixel = {map(pixel[0], 0), map(pixel[1], 1), map(pixel[2], 2)};
    };
}

// In single precision to the nearest integer, halves to the even one, within 0..max. NaN gives 0.
inline int NearestSample(double value, int max) {
    constexpr float kNoFraction = 1 << 23;
    const float limited = std::min(std::max(0.0f, static_cast<float>(value)), static_cast<float>(max));
    return static_cast<int>(limited + kNoFraction - kNoFraction);
}

// Toward zero, within 0..max. NaN gives 0.
inline int TruncatedSample(double value, int max) {
    return static_cast<int>(std::min(std::max(0.0, value), static_cast<double>(max)));
}

constexpr int LimitedSample(std::int64_t value, int max) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, max));
}

}  // namespace ovk

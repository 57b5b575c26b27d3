// What the two interpolators of the strip demosaic share: strips, tile planes, and the estimator itself.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <new>

#include "common/pimage/develop/corrections/demosaic/strip_demosaic.h"
#include "platform/function_ref.h"

namespace ovk::lmmse {

// The rows and columns at the image's edges that only BorderInterpolate fills.
inline constexpr int kBorder = 16;
// Tiles overlap, and the later one's result stands.
inline constexpr int kTileSize = 256;
inline constexpr int kTileStep = 250;
inline constexpr std::ptrdiff_t kPitch = kTileSize + 2 * kBorder;
inline constexpr float kWhite = MosaicLayout::kMax;

struct Strip {
    const DemosaicRequest& request;
    // The measured sample of every site, from before any strip began; rows are the mosaic's width apart.
    const WORD* measured;
    int startRow;
    int endRow;
    bool isLast;
    // Told the first row of the tile in hand; false to stop.
    platform::FunctionRef<bool(int row)> keepGoing;
};

// The interpolators, for any pattern and for Bayer codes. False if stopped or out of memory.
bool LmmseAhdFrontEnd(const Strip& strip);
bool lmmse_interpolate(const Strip& strip);

// One value for each site of a tile and of kBorder sites around it.
template <class Value>
using Plane = std::array<Value, kPitch * kPitch>;

struct Tile {
    int top;
    int left;
    int bottom;
    int right;

    // A site's place in a Plane.
    std::ptrdiff_t Index(int row, int column) const { return (row - top + kBorder) * kPitch + column - left + kBorder; }

    // Calls `visit(row, column, index)` for the tile's sites and those within `margin` of it.
    template <class Visit>
    void ForEachSite(int margin, Visit visit) const {
        for (int row = top - margin; row < bottom + margin; ++row) {
            for (int column = left - margin; column < right + margin; ++column) visit(row, column, Index(row, column));
        }
    }
};

// A worker's planes, zeroed; if there is no memory for them, `failure` goes to standard error.
platform::HeapBytes AllocateWorkspace(std::size_t size, const char* failure);
inline constexpr char kRecordFailure[] = "lmmse_interpolate() calloc failure\n";

// The symmetric `kernel`, centre first, along `step`.
template <std::size_t Taps>
float Smooth(const float* centre, std::ptrdiff_t step, const std::array<float, Taps>& kernel) {
    float sum = kernel[0] * *centre;
#pragma GCC unroll 8
    for (std::ptrdiff_t i = 1; i < std::ptrdiff_t{Taps}; ++i) sum += kernel[i] * (centre[-i * step] + centre[i * step]);
    return sum;
}

// How a colour difference varies over the nine sites of a line: the power of its smoothed form, and of the rest.
struct LineStatistics {
    static constexpr int kRadius = 4;

    float signal = 0;
    float noise = 0;

    LineStatistics(const float* raw, const float* smoothed, std::ptrdiff_t step) {
        constexpr float kNinth = 0.11111111f;
        constexpr float kLeastPower = 1e-7f;
        float sum = 0;
        for (int i = -kRadius; i <= kRadius; ++i) sum += smoothed[i * step];
        const float mean = sum * kNinth;
        for (int i = -kRadius; i <= kRadius; ++i) {
            const float deviation = smoothed[i * step] - mean;
            const float residue = raw[i * step] - smoothed[i * step];
            signal += deviation * deviation;
            noise += residue * residue;
        }
        signal += kLeastPower;
        noise += kLeastPower;
    }

    float Estimate(float raw, float smoothed) const { return (signal * raw + noise * smoothed) / (signal + noise); }
    float Error() const { return signal * noise / (signal + noise); }
};

// The mean of two values, each weighted by how bad the other is.
inline float Fuse(float across, float acrossError, float down, float downError) {
    return (downError * across + acrossError * down) / (acrossError + downError);
}

inline WORD ToSample(float unit) {
    return MosaicLayout::Round(unit * kWhite);
}

}  // namespace ovk::lmmse

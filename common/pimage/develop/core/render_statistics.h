#pragma once

#include <array>
#include <cstdint>

#include "common/pimage/develop/core/pixel_run.h"
#include "common/pimage/develop/histogram/histogram.h"

namespace ovk {

// The histograms of the last render that gathered statistics.
struct RenderStatistics {
    CHistogramSet render;  // Before the tone curves.
    CHistogramSet final;   // Of the finished picture.
    ClippedFractions clipped;
};

// The levels of some pixels, in 256 bins for each channel.
class LevelTally {
public:
    void Count(const Rgb& pixel, int max);
    void Add(const LevelTally& other);
    void StoreIn(CHistogramSet& histograms) const;

private:
    std::array<std::array<std::uint32_t, kHistogramBins>, 4> m_counts{};
    std::int64_t m_pixels = 0;
};

}  // namespace ovk

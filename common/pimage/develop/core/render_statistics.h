#pragma once

#include <array>
#include <cstdint>

#include "common/pimage/develop/core/pixel_run.h"
#include "common/pimage/develop/histogram/histogram.h"
#include "common/pimage/develop/settings/develop_params.h"

namespace ovk {

// The histograms of the last render that gathered statistics.
struct RenderStatistics {
    CHistogramSet render;  // Before the tone curves.
    CHistogramSet final;   // Of the finished picture.
    ClippedFractions clipped;
};

// Gives a small copy of the render, which stands for an image of that size, the look that is added after the cores.
using EffectsStage = CDIBPtr (*)(const CDIBPtr& image, const CDevelopParams& params, SIZE size);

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

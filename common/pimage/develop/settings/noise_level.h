#pragma once

#include <array>

namespace ovk {

// How one level of an image pyramid is denoised.
struct NoiseLevelParams {
    double m_blend = 0.0;          // 0 to 1: how far cored detail and smoothed values replace the input.
    double m_coreThreshold = 0.0;  // In 8-bit sample units.
    double m_medianBlend = 0.0;    // 0 to 1: the weight of the hybrid median.
    double m_smoothWidth = 0.0;    // The width of the smoothing's range kernel.
    int m_smoothRadius = 0;        // In pixels.
    int m_passes = 0;              // Rounds on the reconstructed level.

    bool operator==(const NoiseLevelParams&) const = default;
};
using NoiseLevel = NoiseLevelParams;

// From the finest level to the coarsest.
using NoiseLevels = std::array<NoiseLevel, 4>;

inline constexpr NoiseLevels kDefaultLumaNoiseLevels = {{
    {0.8, 200.0, 1.0, 0.0, 3, 3},
    {0.8, 50.0, 0.0, 0.0, 3, 3},
    {0.8, 12.0, 0.0, 0.0, 3, 3},
    {0.8, 6.0, 0.0, 0.0, 3, 3},
}};
inline constexpr NoiseLevels kDefaultChromaNoiseLevels = {{
    {0.0, 0.0, 0.0, 0.0, 0, 0},
    {1.0, 0.0, 0.0, 0.8, 2, 5},
    {1.0, 0.0, 0.0, 0.4, 2, 5},
    {1.0, 0.0, 0.0, 0.2, 2, 5},
}};

constexpr void SetDefaultNoiseLevels(NoiseLevels& luma, NoiseLevels& chroma) {
    luma = kDefaultLumaNoiseLevels;
    chroma = kDefaultChromaNoiseLevels;
}

}  // namespace ovk

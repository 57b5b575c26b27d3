// What the effects and their kernels agree on: constant buffers and the sizes of tables.
#pragma once

namespace ovk::shaders {

inline constexpr int kSkinCubeLevels = 16;
inline constexpr int kNlmSearchRadius = 2;
inline constexpr int kNlmPatchRadius = 1;

struct ClarityConstants {
    float radius;
    float amount;
};

struct ColorTableConstants {
    float tilesAcross;
    float tilesDown;
    float tileSize;
};

struct NlmConstants {
    float lumaShare = 1.0f;  // How far the denoised values replace the source's.
    float colorShare = 1.0f;
    float lumaFalloff = 0.0f;  // A patch weighs exp(-falloff * its summed squared differences).
    float colorFalloff = 0.0f;
};
static_assert(sizeof(NlmConstants) == 16);

struct SwaConstants {
    float radius = 0.0f;
    float lumaShare = 1.0f;
    float colorShare = 1.0f;
    float lumaTolerance = 0.0f;  // A neighbour weighs exp(-its squared difference / tolerance)...
    float colorTolerance = 0.0f;
    float spread = 0.0f;  // ...times a bell over its distance, whose deviation is this share of the radius.
};
static_assert(sizeof(SwaConstants) == 24);

}  // namespace ovk::shaders

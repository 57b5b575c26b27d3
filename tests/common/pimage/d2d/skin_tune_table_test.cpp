/*
 * Recomputes the skin-tone look-up table texel by texel and compares it with the one the effect
 * makes. A colour becomes hue and saturation, these become a weight, and the weight is scaled by
 * the smoothing and glow settings.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "common/pimage/d2d/effects/effect_skin_tune.h"

namespace ovk {
namespace {

// Hue from 0 to 1 (pure red is 1), saturation of the lightness model, in single precision.
struct HueSaturation {
    float hue, saturation;
};

HueSaturation HueSaturationOf(float r, float g, float b) {
    const float max = std::max({r, g, b}), min = std::min({r, g, b});
    // A grey has no hue; its zero saturation makes the weight 0 whatever hue stands here.
    if (max == min) return {-1.0f, 0.0f};
    float l2 = max + min;
    if (l2 / 2 > 0.5f) l2 = 2 - l2;
    const float s = (max - min) / l2;
    const float d = (1.0f / 6) / (max - min);
    float h;
    if (r == max) {
        h = g != min ? 1.0f / 6 - (max - g) * d : 5.0f / 6 + (max - b) * d;
    } else if (g != max) {
        h = r != min ? 5.0f / 6 - (max - r) * d : 0.5f + (max - g) * d;
    } else {
        h = b != min ? 0.5f - (max - b) * d : 1.0f / 6 + (max - r) * d;
    }
    return {h, s};
}

float SkinWeightOf(float r, float g, float b) {
    const auto [h, s] = HueSaturationOf(r, g, b);
    const auto e = [](float x) { return std::pow(2.7182817f, x); };
    // Hue is circular, so reds lie near both 0 and 1 and each end gets its own bell.
    const float hueWeight = std::min(1.0f, e(-50 * h * h) + e(-50 * (0.999f - h) * (0.999f - h)));
    return hueWeight * (1 - e(-50 * s * s));
}

TEST(SkinTune, EveryTexelHoldsTheWeightOfItsCubeColourAndTheColumnRamp) {
    constexpr float kSmoothing = 0.7f, kGlow = 0.3f;
    const auto table = CD2DEffectSkinTune::MakeLUT(kSmoothing, kGlow);
    ASSERT_EQ(table.size(), 256u * 16);
    int blueLargest = 0;
    for (int g = 0; g < 16; ++g) {
        for (int b = 0; b < 16; ++b) {
            for (int r = 0; r < 16; ++r) {
                // The table is a cube laid flat: green picks the row, blue a block of 16 columns,
                // red the column inside it. Red 3, green 2, blue 5 is column 83, entry 595.
                const int column = 16 * b + r;
                const D2D1_VECTOR_4F texel = table[g * 256 + column];
                const float w = SkinWeightOf(r * 0.06666667f, g * 0.06666667f, b * 0.06666667f);
                SCOPED_TRACE(testing::Message() << r << ' ' << g << ' ' << b);
                EXPECT_NEAR(texel.x, w * kSmoothing, 2e-6);
                EXPECT_NEAR(texel.y, std::sqrt(w) * kGlow, 2e-6);
                EXPECT_NEAR(texel.z, std::exp(-8.0 * (column / 255.0) * (column / 255.0)), 1e-6);
                EXPECT_EQ(texel.w, 1.0f);
                blueLargest += b > r && b > g && w > 0.01f;
            }
        }
    }
    // Makes sure that colours led by blue, with a weight that matters, were really compared.
    EXPECT_GT(blueLargest, 100);
}

}  // namespace
}  // namespace ovk

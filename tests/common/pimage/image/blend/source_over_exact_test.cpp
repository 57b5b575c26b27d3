#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/pimage/image/blend/blend_layer.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// Source-over of an 8-bit pixel at full opacity, in single precision. Over an opaque pixel the colours are mixed by
// the layer's alpha and cut down; anywhere else the premultiplied sum is divided by the new alpha and rounded.
Rgba SourceOver(const Rgba& d, const Rgba& s) {
    Rgba out = d;
    if (d[3] == 255) {
        const float a = static_cast<float>(s[3]) * (1.0f / 255);
        for (int c = 0; c < 3; ++c) {
            out[c] = static_cast<int>(
                std::trunc(std::min(static_cast<float>(s[c]) * a + static_cast<float>(d[c]) * (1 - a), 255.0f)));
        }
        return out;
    }
    const float k = 1.0f / 255;
    const float c = 1.0f / 65025;
    const float inv = 1 - static_cast<float>(s[3]) * k;
    const float outA = static_cast<float>(d[3]) * k * inv + static_cast<float>(s[3]) * k;
    const int alpha = static_cast<int>(std::trunc(std::min(outA * 255, 255.0f)));
    if (alpha == 0) return {0, 0, 0, 0};
    const float f = 65025.0f / static_cast<float>(alpha);
    for (int i = 0; i < 3; ++i) {
        const float p = static_cast<float>(s[i] * s[3]) * c + static_cast<float>(d[i] * d[3]) * c * inv;
        out[i] = static_cast<int>(std::nearbyint(std::min(p * f, 255.0f)));
    }
    out[3] = alpha;
    return out;
}

TEST(BlendLayer, OpaqueNormalSourceOverAt32BitsMixesEachPixelByBothAlphas) {
    // Each row of the base has one alpha, from transparent to opaque, and each column of the layer another.
    constexpr int kBaseAlphas[] = {0, 1, 2, 127, 128, 253, 254, 255};
    constexpr int kLayerAlphas[] = {0, 1, 2, 77, 127, 128, 129, 200, 253, 254, 255};
    constexpr Rgba kColors[] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {3, 128, 254, 0}, {201, 17, 99, 0}};
    const int width = static_cast<int>(std::size(kLayerAlphas) * std::size(kColors));
    const int height = static_cast<int>(std::size(kBaseAlphas) * std::size(kColors));
    const CDIBPtr base = CreateDIB(width, height, PixelFormat::BGRA32);
    const CDIBPtr layer = CreateDIB(width, height, PixelFormat::BGRA32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgba d = kColors[(x + y / std::size(kBaseAlphas)) % std::size(kColors)];
            Rgba s = kColors[(x / std::size(kLayerAlphas) + y + 1) % std::size(kColors)];
            d[3] = kBaseAlphas[y % std::size(kBaseAlphas)];
            s[3] = kLayerAlphas[x % std::size(kLayerAlphas)];
            SetPixelAt(base, x, y, d);
            SetPixelAt(layer, x, y, s);
        }
    }
    const CDIBPtr blended =
        BlendLayerToCopy(base, {}, layer, {}, {.alphaMode = LayerAlphaMode::SourceOver, .opacityPercent = 100});
    ASSERT_TRUE(blended);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            ASSERT_EQ(PixelAt(blended, x, y), SourceOver(PixelAt(base, x, y), PixelAt(layer, x, y)))
                << "base " << testing::PrintToString(PixelAt(base, x, y)) << ", layer "
                << testing::PrintToString(PixelAt(layer, x, y));
        }
    }
}

}  // namespace
}  // namespace ovk::test

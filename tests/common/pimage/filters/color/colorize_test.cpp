#include <array>

#include "common/pimage/filters/color/colorize.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

// The colour of hue h and saturation s at lightness l, by sextants in single precision, as 8-bit red, green, blue.
Rgba Sextant(float h, float s, float l) {
    if (s == 0) {
        const int grey = static_cast<int>(l * 255 + 0.5f);
        return {grey, grey, grey, 255};
    }
    const float m2 = l <= 0.5f ? l * (1 + s) : l + s - l * s;
    const float m1 = 2 * l - m2;
    const int k = static_cast<int>(6 * h);
    const float f = (6 * h - static_cast<float>(k)) * (m2 - m1);
    const float up = m1 + f;
    const float down = m2 - f;
    std::array<float, 3> rgb{m2, up, m1};
    if (k == 1) rgb = {down, m2, m1};
    if (k == 2) rgb = {m1, m2, up};
    if (k == 3) rgb = {m1, down, m2};
    if (k == 4) rgb = {up, m1, m2};
    if (k == 5) rgb = {m2, m1, down};
    return {static_cast<int>(rgb[0] * 255 + 0.5f), static_cast<int>(rgb[1] * 255 + 0.5f),
            static_cast<int>(rgb[2] * 255 + 0.5f), 255};
}

TEST(Colorize, EveryPixelTakesTheColourOfItsRoundedGreyLevel) {
    const CDIBPtr src = NoiseImage(64, 32, PixelFormat::BGR24);
    for (const auto& [hue, saturation] : {std::pair{0, 0}, {7, 100}, {33, 60}, {50, 35}, {71, 80}, {95, 100}}) {
        CColorizeParams params;
        params.m_hue = hue;
        params.m_saturation = saturation;
        const CDIBPtr result = CColorize().Run(src, params);
        ASSERT_TRUE(result);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                const Rgba in = PixelAt(src, x, y);
                const int level = (299 * in[0] + 587 * in[1] + 114 * in[2] + 500) / 1000;
                const Rgba expected = Sextant(static_cast<float>(hue * 0.01), static_cast<float>(saturation * 0.01),
                                              static_cast<float>(level) / 256);
                ASSERT_EQ(PixelAt(result, x, y), expected) << hue << ", " << saturation << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace ovk

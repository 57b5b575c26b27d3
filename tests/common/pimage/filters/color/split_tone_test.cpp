/*
 * Checks CSplitTone pixel by pixel against a plain rewrite of its arithmetic. PlainSplitTone
 * reduces a pixel to a rounded lightness level, colours both hues at that level through Sextant,
 * mixes each into the pixel by its saturation and joins the two results by ShadowWeight. The test
 * runs this on noise in an 8-bit and a 16-bit format.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "common/pimage/filters/color/split_tone.h"
#include "tests/common/pimage/filters/color/sextant.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

struct ToneCase {
    int shadowsHue, shadowsSaturation, highlightsHue, highlightsSaturation, balance;
};

// Pure colour of a hue at a lightness; red, green, blue on the scale `top`.
std::array<int, 3> PureColor(int degrees, float lightness, int top) {
    return Sextant(static_cast<float>(degrees) / 360, 1, lightness, top);
}

// The weight of the shadows' tint at lightness level `i`.
double ShadowWeight(int i, int top, int balance) {
    const int b = balance + 50;
    // Balance runs from -50 to 50 in the cases, so c goes from 0.25 in the middle to 1 at either
    // end; -17 gives b = 33 and c = 0.505.
    const double c = 0.25 + 0.75 * 0.02 * std::abs(b - 50);
    const auto unmirrored = [&](int level) {
        const double x = static_cast<double>(level) / top;
        return x < c ? 1.0 : std::exp(-10.716735253772292 * (x - c) * (x - c));
    };
    // A balance of 0 or more mirrors the curve, so the weight falls to 0 once i reaches 1 - c of
    // the scale, three quarters of it at balance 0. The exponential starts at c with the value 1,
    // so the curve has no jump there.
    return b >= 50 ? 1 - unmirrored(top - i) : unmirrored(i);
}

Rgba PlainSplitTone(Rgba pixel, const ToneCase& test, int top) {
    const float sS = static_cast<float>(test.shadowsSaturation * 0.0075);
    const float sH = static_cast<float>(test.highlightsSaturation * 0.0075);
    const int sum = std::min({pixel[0], pixel[1], pixel[2]}) + std::max({pixel[0], pixel[1], pixel[2]});
    // std::rint sends ties to the even level under the default rounding mode: a sum of 5 gives 2,
    // a sum of 7 gives 4.
    const int i = static_cast<int>(std::rint(sum / 2.0));
    const float lightness = static_cast<float>(i) / static_cast<float>(top);
    const auto shadows = PureColor(test.shadowsHue, lightness, top);
    const auto highlights = PureColor(test.highlightsHue, lightness, top);
    const double w = ShadowWeight(i, top, test.balance);
    Rgba out = pixel;
    for (int c = 0; c < 3; ++c) {
        const auto s = static_cast<float>(pixel[c]);
        const float shadow = static_cast<float>(shadows[c]) * sS + s * (1 - sS);
        const float highlight = static_cast<float>(highlights[c]) * sH + s * (1 - sH);
        out[c] = static_cast<int>(std::rint(shadow * w + highlight * (1 - w)));
    }
    return out;
}

TEST(SplitTone, EveryPixelIsTintedByItsRoundedLightness) {
    const ToneCase cases[] = {
        {240, 100, 30, 60, 0},   {0, 35, 130, 0, -17},  {300, 0, 359, 80, 23},
        {90, 70, 200, 100, -50}, {170, 55, 60, 45, 50},
    };
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr src = NoiseImage(64, 16, format);
        const int top = MaxSample(src);
        for (const ToneCase& test : cases) {
            CSplitToneParams params;
            params.m_shadowsHue = test.shadowsHue;
            params.m_shadowsSaturation = test.shadowsSaturation;
            params.m_highlightsHue = test.highlightsHue;
            params.m_highlightsSaturation = test.highlightsSaturation;
            params.m_balance = test.balance;
            const CDIBPtr result = CSplitTone().Run(src, params);
            ASSERT_TRUE(result);
            ASSERT_EQ(result->GetSize(), (SIZE{64, 16}));
            ASSERT_TRUE(
                EveryPixelIs(result, [&](int x, int y) { return PlainSplitTone(PixelAt(src, x, y), test, top); }))
                << testing::PrintToString(format) << " case " << &test - cases;
        }
    }
}

}  // namespace
}  // namespace ovk

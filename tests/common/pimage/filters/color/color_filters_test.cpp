/*
 * Tests the colour filters, first through the shared filter contract and then mostly on single
 * pixels with literal results. Mapped puts one colour into a 1 by 1 image, applies a filter and
 * reads the colour back, so each expectation can be worked out by hand. Many cases run at 8 and at
 * 16 bits per channel, because clamping and offsets depend on the depth.
 */
#include <climits>

#include "common/pimage/filters/color/channel_mixer.h"
#include "common/pimage/filters/color/colorize.h"
#include "common/pimage/filters/color/hsl_shift.h"
#include "common/pimage/filters/color/rgb_gains.h"
#include "common/pimage/filters/color/saturation.h"
#include "common/pimage/filters/color/split_tone.h"
#include "tests/support/filter_contract.h"

namespace ovk {
namespace {

using namespace test;

TEST_FILTER_CONTRACT(Color, Case<CHSL>("HSL", [](auto& params, SIZE) { params.m_hue = 20; }),
                     Case<CColorize>("Colorize", [](auto& params, SIZE) { params.m_saturation = 60; },
                                     {.keepsFormat = false}),
                     Case<CChannelMixer>("ChannelMixer"),
                     Case<CSaturation>("Saturation", [](auto& params, SIZE) { params.m_saturation = 40; }),
                     Case<CRGB>("RGB", [](auto& params, SIZE) { params.m_redChange = 30; }),
                     Case<CSplitTone>("SplitTone", [](auto& params, SIZE) { params.m_shadowsSaturation = 50; }));

// What the filter alone makes of one pixel.
template <class Filter>
Rgba Mapped(typename Filter::Params params, Rgba pixel, PixelFormat format = PixelFormat::BGR24) {
    const CDIBPtr src = CreateDIB(1, 1, format);
    SetPixelAt(src, 0, 0, pixel);
    const CDIBPtr result = Filter().Apply(src, params);
    // A refused image yields -1, which no sample can hold, so the comparison fails instead of
    // reading a missing result.
    return result ? PixelAt(result, 0, 0) : Rgba{-1};
}

TEST(HSLShift, TurnsTheHueAroundTheCircle) {
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr src = NoiseImage(40, 40, format);
        CHSLParams params;
        // Hue is measured in hundredths of a circle, so 100 and -100 are full turns and must give
        // back the source exactly.
        for (const int hue : {0, 100, -100}) {
            params.m_hue = hue;
            EXPECT_TRUE(SameImage(CHSL().Run(src, params), src)) << hue;
        }
    }
    CHSLParams params;
    params.m_hue = 33;
    // The colour has a hue of 30 degrees, and 33 hundredths add 118.8. At 148.8 degrees green
    // leads with 200 and blue is 200 * 28.8 / 60 = 96.
    EXPECT_EQ(Mapped<CHSL>(params, {200, 100, 0}), (Rgba{0, 200, 96, 255}));
    params.m_hue = -50;
    EXPECT_EQ(Mapped<CHSL>(params, {200, 100, 0}), (Rgba{0, 100, 200, 255}));
}

TEST(HSLShift, ClampsSaturationAndLightnessAndLeavesGreyWithoutHue) {
    CHSLParams params;
    params.m_saturation = -100;
    // Without saturation just the lightness is left, the mean of the largest and smallest channel:
    // (200 + 0) / 2 = 100.
    EXPECT_EQ(Mapped<CHSL>(params, {200, 100, 0}), (Rgba{100, 100, 100, 255}));
    params.m_saturation = 100;
    params.m_lightness = 20;
    // Grey has no hue to strengthen, so it stays grey at full saturation. The lightness adds 0.2 *
    // 255 = 51.
    EXPECT_EQ(Mapped<CHSL>(params, {100, 100, 100}), (Rgba{151, 151, 151, 255}));
    EXPECT_EQ(Mapped<CHSL>(params, {250, 240, 230}), (Rgba{255, 255, 255, 255}));
}

TEST(Colorize, LooksTheGreyLevelUp) {
    CColorizeParams params;
    // The grey level is divided by 256 and not 255, so white ends at 255 * 255 / 256 = 254.
    EXPECT_EQ(Mapped<CColorize>(params, {255, 255, 255}), (Rgba{254, 254, 254, 255}));
    params.m_hue = 50;
    params.m_saturation = 100;
    EXPECT_EQ(Mapped<CColorize>(params, {128}, PixelFormat::Gray8), (Rgba{0, 255, 255, 255}));
    // Pure red has the grey level 76, and 2 * 76 / 256 * 255 is 151 after truncation.
    EXPECT_EQ(Mapped<CColorize>(params, {255, 0, 0}), (Rgba{0, 151, 151, 255}));
    // The two images differ in height, which is refused.
    EXPECT_FALSE(ColorizeRows(CreateDIB(2, 2, PixelFormat::BGR24), CreateDIB(2, 1, PixelFormat::BGR24), params));
}

TEST(ChannelMixer, WeighsOffsetsAndKeepsAlpha) {
    CChannelMixerParams params;
    params.m_redPercent = 100;
    params.m_greenPercent = -50;
    params.m_bluePercent = 10;
    params.m_mixOffset = 2;
    // The mix is 100 - 20 + 1.6 + 2 = 83.6, rounded to 84. At 16 bits the offset counts 256 times
    // as much: 81.6 + 512 gives 594.
    EXPECT_EQ(Mapped<CChannelMixer>(params, {100, 40, 16, 7}, PixelFormat::BGRA32), (Rgba{84, 84, 84, 7}));
    EXPECT_EQ(Mapped<CChannelMixer>(params, {100, 40, 16, 7}, PixelFormat::RGBA64), (Rgba{594, 594, 594, 7}));
    EXPECT_EQ(Mapped<CChannelMixer>(params, {0, 200, 0}), (Rgba{0, 0, 0, 255}));
    // Scaled for 16 bits this offset no longer fits 32 bits. The result must stop at the maximum
    // and not wrap around.
    params.m_mixOffset = INT_MAX;
    EXPECT_EQ(Mapped<CChannelMixer>(params, {1, 1, 1}, PixelFormat::RGBA64)[0], 65535);
}

TEST(Saturation, ScalesAroundTheLuminance) {
    // The luminance is (79 * 200 + 156 * 100 + 21 * 50) / 256 = 126. At a change of 100 each
    // channel is doubled and 127 taken off, so green becomes 73 while red and blue are clamped.
    const std::pair<int, Rgba> cases[] = {
        {0, {200, 100, 50, 255}}, {-100, {126, 126, 126, 255}}, {100, {255, 73, 0, 255}}};
    CSaturationParams params;
    for (const auto& [change, expected] : cases) {
        params.m_saturation = change;
        EXPECT_EQ(Mapped<CSaturation>(params, {200, 100, 50}), expected);
    }
    // The weighted sum passes 32 bits.
    params.m_saturation = 100000;
    // The sum is -13380000000. Cut to 32 bits it would take off too little, and green would end at
    // 65535 instead of 0.
    EXPECT_EQ(Mapped<CSaturation>(params, {60000, 50000, 40000}, PixelFormat::RGBA64), (Rgba{65535, 0, 0, 0}));
}

TEST(RGBGains, ScalesEachColorAtBothDepths) {
    CRGBParams params;
    params.m_redChange = 100;
    params.m_greenChange = -50;
    params.m_blueChange = -200;
    // Red doubles to 400 and is clamped at 8 bits but kept at 16. Green is 50.5, rounded up to 51,
    // and a change below -100 leaves blue at 0.
    EXPECT_EQ(Mapped<CRGB>(params, {200, 101, 50}), (Rgba{255, 51, 0, 255}));
    EXPECT_EQ(Mapped<CRGB>(params, {200, 101, 50, 9}, PixelFormat::RGBA64), (Rgba{400, 51, 0, 9}));
}

TEST(SplitTone, TintsShadowsAndHighlightsByTheBalance) {
    CSplitToneParams params;
    const CDIBPtr src = NoiseImage(3, 3, PixelFormat::BGR24);
    // With the default settings there is nothing to tint, and the source itself comes back, not a
    // copy.
    EXPECT_EQ(CSplitTone().Run(src, params), src);

    params.m_shadowsHue = 240;
    params.m_shadowsSaturation = params.m_highlightsSaturation = 100;
    EXPECT_EQ(Mapped<CSplitTone>(params, {200, 200, 200}), (Rgba{241, 159, 159, 255}));
    // The shadows weigh 1 - exp(-10.7167 (215 / 255 - 0.25)^2), which is 0.977.
    EXPECT_EQ(Mapped<CSplitTone>(params, {40, 40, 40}), (Rgba{11, 10, 69, 255}));
    params.m_balance = 50;
    // At this balance the dark grey takes the tint of the highlights: red rises by 30 to 70 and
    // the others fall by 30 to 10.
    EXPECT_EQ(Mapped<CSplitTone>(params, {40, 40, 40}), (Rgba{70, 10, 10, 255}));
    params.m_balance = -50;
    // Here the shadows' blue applies instead. The shift is again three quarters of the level, 3000
    // of 4000, and alpha is kept.
    EXPECT_EQ(Mapped<CSplitTone>(params, {4000, 4000, 4000, 5}, PixelFormat::RGBA64), (Rgba{1000, 1000, 7000, 5}));
}

}  // namespace
}  // namespace ovk

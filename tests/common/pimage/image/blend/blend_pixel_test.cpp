/*
 * Checks the arithmetic of blending a single pixel, from smooth curves down to the last bit. The
 * modes are first held against ideal formulas on a 0 to 1 scale with a tolerance, then against
 * exact values where rounding matters. Mixing by opacity and alpha is checked against
 * NaiveComposite and NaiveBlendOver, which spell out the steps in the same float precision and
 * order. Bytes are stored as blue, green, red and alpha but words as red, green, blue and alpha,
 * so tests with unequal channels must swap them.
 */
#include "common/pimage/image/blend/blend_pixel.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "common/pimage/image/blend/hsl.h"
#include "tests/common/pimage/image/blend/reference_blend.h"

namespace ovk {
namespace {

using enum LayerBlendMode;
using testing::ElementsAre;
using Bytes = std::array<BYTE, 4>;
using Words = std::array<WORD, 4>;

int Gray8(LayerBlendMode mode, int src, int dst, int opacity = 255, std::optional<int> weight = {}) {
    // The destination comes first, because the routine writes its result there.
    BYTE samples[] = {static_cast<BYTE>(dst), static_cast<BYTE>(src)};
    BlendPixelGray8(samples, samples + 1, opacity, mode, weight);
    return samples[0];
}

// The modes on samples from 0 to 1, before clamping. `mean` is that of the destination's colours.
std::optional<double> IdealBlend(LayerBlendMode mode, double s, double d, double mean) {
    const auto limit = [](double value) { return std::clamp(value, 0.0, 1.0); };
    const double screen = s + d - s * d;
    // Each formula is worked out on every call, whichever mode is asked for. Divide and VividLight
    // guard their own zero divisors, and HardMix allows 1e-9 so that sums such as 0.4 + 0.6 count
    // as 1 despite rounding.
    const std::pair<LayerBlendMode, double> results[] = {
        {Normal, s},
        {Screen, screen},
        {Multiply, s * d},
        {Dodge, d + 2 * s * mean},
        {Burn, d - (1 - s) * (1 - mean)},
        {Overlay, d > 0.5 ? 2 * screen - 1 : 2 * s * d},
        {Difference, std::abs(s - d)},
        {Darken, std::min(s, d)},
        {Lighten, std::max(s, d)},
        {HardLight, s > 0.5 ? 2 * screen - 1 : 2 * s * d},
        {SoftLight, (1 - s) * limit(d - (1 - mean) * (1 - s) / 4) + s * limit(mean * s + d / 2)},
        {Exclusion, s + d - 2 * s * d},
        {VividLight, d == 0 || d == 1 ? d : (d < 0.5 ? 1 - (1 - s) / (2 * d) : s / (2 - 2 * d))},
        {PinLight, std::max(std::min(d, 2 * s), 2 * s - 1)},
        {LinearLight, 2 * s + d - 1},
        {HardMix, s + d < 1 - 1e-9 ? 0 : 1},
        {Subtract, d - s},
        {Divide, s > d && d > 0 ? d / s : 1},
        {LinearBurn, s + d - 1},
        {LinearDodge, s + d},
    };
    for (const auto& [known, result] : results) {
        if (known == mode) return limit(result);
    }
    // Modes without a curve per channel, such as Hue or Dissolve, have no entry and give nothing.
    return std::nullopt;
}

template <class Sample>
void ExpectIdeal(LayerBlendMode mode, auto blendColor, auto blendGray, double tolerance) {
    constexpr int kMax = std::numeric_limits<Sample>::max();
    constexpr int kStep = kMax / 5;
    // Six levels each for the source, the destination and the destination's other channels. Both
    // maxima divide by 5 without remainder, so the levels are exact fifths.
    for (int i = 0; i < 6 * 6 * 6; ++i) {
        const auto s = static_cast<Sample>(i % 6 * kStep);
        const auto d = static_cast<Sample>(i / 6 % 6 * kStep);
        const auto other = static_cast<Sample>(i / 36 * kStep);
        // The dereference relies on the caller having checked that the mode has a formula.
        const auto ideal = [&](double mean) { return *IdealBlend(mode, 1.0 * s / kMax, 1.0 * d / kMax, mean / kMax); };
        const Sample src[] = {0, s, 0, s};
        // Channels 1 and 3 get equal input and must come out equal. Channels 0 and 2 only shift
        // the mean that Dodge, Burn and SoftLight use, which is (d + 2 * other) / 3.
        Sample dst[] = {other, d, other, d};
        blendColor(dst, src, kMax);
        ASSERT_NEAR(1.0 * dst[1] / kMax, ideal((d + 2 * other) / 3.0), tolerance) << +s << " on " << +d;
        ASSERT_EQ(dst[3], dst[1]);
        // A single grey sample is its own mean.
        Sample gray = d;
        blendGray(&gray, &s, kMax);
        ASSERT_NEAR(1.0 * gray / kMax, ideal(d), tolerance) << +s << " on grey " << +d;
    }
}

TEST(BlendPixel, ChannelModesFollowTheirIdealCurvesAtBothDepths) {
    for (int code = 0; code <= static_cast<int>(DiffNoMask); ++code) {
        const auto mode = static_cast<LayerBlendMode>(code);
        // The lookup goes by mode alone, so zeros will do to find out whether there is a formula.
        if (!IdealBlend(mode, 0, 0, 0)) continue;
        SCOPED_TRACE(code);
        ExpectIdeal<BYTE>(
            mode, [=](auto... pixels) { BlendPixel8(pixels..., mode, 4); },
            [=](auto... pixels) { BlendPixelGray8(pixels..., mode); }, 3.0 / 255);
        ExpectIdeal<WORD>(
            mode, [=](auto... pixels) { BlendPixelChannels16(pixels..., mode, 4); },
            [=](auto... pixels) { BlendPixelGray16(pixels..., mode); }, mode == Divide ? 0.006 : 4.0 / 65535);
    }
}

TEST(BlendPixel, RoundingIsExactAtTheEdges) {
    const struct {
        LayerBlendMode mode;
        int src, dst, expected;
    } cases[] = {{Multiply, 255, 255, 254},  {Exclusion, 255, 255, 2},   {Exclusion, 1, 255, 255},
                 {LinearLight, 128, 0, 1},   {LinearLight, 129, 0, 2},   {Divide, 9, 0, 255},
                 {Divide, 199, 100, 128},    {VividLight, 200, 50, 115}, {Luminosity, 9, 200, 9},
                 {Color, 9, 200, 200},       {DarkerColor, 9, 200, 9},   {LighterColor, 9, 200, 200},
                 {ScreenOverlay, 9, 200, 9}, {DiffNoMask, 9, 200, 200},  {LayerBlendMode{-1}, 9, 200, 200}};
    // Products are cut down, not rounded: Multiply of 255 and 255 is 65025 / 256 = 254, and
    // Exclusion then gives 510 - 2 * 254 = 2. An unknown mode such as -1 leaves the destination
    // alone.
    for (const auto& each : cases) {
        EXPECT_EQ(Gray8(each.mode, each.src, each.dst), each.expected) << static_cast<int>(each.mode);
    }
    // Half of the way from 255 to 0 is 127.5, and the result is rounded down.
    EXPECT_EQ(Gray8(Normal, 0, 255, 128), 127);
    EXPECT_EQ(Gray8(Normal, 0, 255, 0), 255);
    // The weight runs from Overlay at 0 to Screen at 255. For 100 on 64 these are 2 * 100 * 64 /
    // 255 = 50 and 100 + 64 - 25 = 139, with 94 about halfway. Without a weight, as in the table
    // above, the source is taken.
    EXPECT_EQ(Gray8(ScreenOverlay, 100, 64, 255, 0), 50);
    EXPECT_EQ(Gray8(ScreenOverlay, 100, 64, 255, 128), 94);
    EXPECT_EQ(Gray8(ScreenOverlay, 100, 64, 255, 255), 139);
}

TEST(BlendPixel, WholeColourModesKnowEachDepthsSampleOrder) {
    // Pale red on dark blue, as red, green, blue and alpha.
    const struct {
        LayerBlendMode mode;
        std::array<int, 4> expected;
    } cases[] = {{Hue, {120, 0, 0, 9}},          {Saturation, {40, 40, 80, 9}}, {Color, {80, 40, 40, 9}},
                 {Luminosity, {97, 97, 217, 9}}, {DarkerColor, {0, 0, 120, 9}}, {LighterColor, {170, 85, 85, 7}}};
    // Color, for example, keeps the destination's lightness, (120 + 0) / 2 = 60, and takes the
    // source's hue and its saturation of 1/3. That spreads the channels 40 apart, to 80, 40 and
    // 40. LighterColor takes the whole source pixel, and so its alpha of 7.
    for (const auto& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.mode));
        const Bytes src{85, 85, 170, 7};
        Bytes dst{120, 0, 0, 9};
        BlendPixel8(dst.data(), src.data(), 255, each.mode, 4);
        // A factor of 257 widens a byte exactly, since 255 * 257 is 65535.
        const Words wideSrc{170 * 257, 85 * 257, 85 * 257, 7 * 257};
        Words wide{0, 0, 120 * 257, 9 * 257};
        BlendPixelChannels16(wide.data(), wideSrc.data(), 65535, each.mode, 4);
        for (int c = 0; c < 4; ++c) {
            // The index turns the order of the three colours round and leaves the alpha in place.
            EXPECT_EQ(dst[c < 3 ? 2 - c : c], each.expected[c]);
            EXPECT_NEAR(wide[c] / 257.0, dst[c < 3 ? 2 - c : c], 1);
        }
    }
}

TEST(BlendPixel, DissolveDrawsFromTheRuntimesSequence) {
    // Earlier tests may have drawn from the sequence, so it has to be restarted. The results fit
    // the last two digits of each draw compared with 50 percent: 41, 34 and 0 take the source, 67
    // and 69 do not.
    RestartDissolve();
    // It begins 41, 18467, 6334, 26500, 19169.
    for (const int expected : {1, 0, 1, 1, 0}) EXPECT_EQ(Gray8(Dissolve, 1, 0, 128), expected);
}

TEST(CompositePixel, AlphaModesChooseTheChannels) {
    const auto mixed = [](int opacity, LayerAlphaMode alphaMode) {
        Bytes dst{0, 0, 0, 0};
        CompositePixel8(dst.data(), Bytes{10, 20, 30, 40}.data(), opacity, 4, alphaMode);
        return dst;
    };
    EXPECT_THAT(mixed(255, LayerAlphaMode::ColorOnly), ElementsAre(10, 20, 30, 0));
    EXPECT_THAT(mixed(128, LayerAlphaMode::AllChannels), ElementsAre(5, 10, 15, 20));
    EXPECT_THAT(mixed(255, LayerAlphaMode::AlphaOnly), ElementsAre(0, 0, 0, 40));
    EXPECT_THAT(mixed(255, LayerAlphaMode::SourceOver), ElementsAre(10, 20, 30, 40));

    const Words src{10, 20, 30, 40};
    Words dst{};
    CompositePixel16(dst.data(), src.data(), 32768, 4, LayerAlphaMode::AlphaOnly);
    EXPECT_THAT(dst, ElementsAre(0, 0, 0, 20));
    // At full opacity the 16-bit AlphaOnly copies the colours too, unlike the 8-bit one above,
    // which gives the alpha alone.
    CompositePixel16(dst.data(), src.data(), 65535, 4, LayerAlphaMode::AlphaOnly);
    EXPECT_EQ(dst, src);
}

TEST(CompositePixel, SourceOverFollowsPorterAndDuff) {
    for (int i = 0; i < 4 * 4 * 3; ++i) {
        const int srcAlpha = i % 4 * 85;
        const int dstAlpha = i / 4 % 4 * 85;
        const int opacity = (i / 16 + 1) * 85;
        // The share that the source covers, and then the total alpha. A source alpha of 85 at full
        // opacity over an opaque 50 covers a third, so the colour is 200 / 3 + 50 * 2 / 3 = 100.
        // Where nothing covers, the colour counts as 0.
        const double cover = srcAlpha / 255.0 * opacity / 255;
        const double alpha = cover + dstAlpha / 255.0 * (1 - cover);
        const double color = alpha == 0 ? 0 : (200 * cover + 50 * (alpha - cover)) / alpha;

        Bytes dst{50, 50, 50, static_cast<BYTE>(dstAlpha)};
        const Bytes src{200, 200, 200, static_cast<BYTE>(srcAlpha)};
        CompositePixel8(dst.data(), src.data(), opacity, 4, LayerAlphaMode::SourceOver);
        EXPECT_NEAR(dst[0], color, 3) << i;
        EXPECT_NEAR(dst[3], alpha * 255, 1.01) << i;

        Words wide{50 * 257, 0, 0, static_cast<WORD>(dstAlpha * 257)};
        const Words wideSrc{200 * 257, 0, 0, static_cast<WORD>(srcAlpha * 257)};
        BlendPixel16(wide.data(), wideSrc.data(), opacity * 257, Normal, LayerAlphaMode::SourceOver);
        EXPECT_NEAR(wide[0], color * 257, 8) << i;
        EXPECT_NEAR(wide[3], alpha * 65535, 1.01) << i;
    }
}

// The Normal-mode mix of one pixel, step by step; M is 255 or 65535.
template <int M, class Sample>
void NaiveComposite(Sample* d, const Sample* s, int op, int channels, int alphaMode) {
    // The divisor is M + 1, so the move never quite arrives: from 0 towards 255 at opacity 255 it
    // ends at 254. Full opacity is therefore copied separately further down.
    const auto move = [&](int c) {
        d[c] = static_cast<Sample>(d[c] + std::floor((s[c] - d[c]) * double(op) / (M + 1)));
    };
    if (channels == 4 && alphaMode == 1) {
        // Two opaque pixels skip the division by alpha. They return before the copy at full
        // opacity, so here the result does stay one short.
        if (d[3] == M && s[3] == M) {
            for (int c = 0; c < 3; ++c) move(c);
            return;
        }
        const float k = 1.0f / M;
        const float c2 = static_cast<float>(1.0 / (double(M) * M));
        const float sa = s[3];
        const float da = d[3];
        const float inv = 1 - sa * k;
        float P[3];
        // Colours are multiplied by their alpha and scaled to the range 0 to 1. The grouping of
        // the float operations matters, since the results are compared for equality.
        for (int c = 0; c < 3; ++c) P[c] = float(s[c]) * sa * c2 + float(d[c]) * da * c2 * inv;
        float outA = da * k * inv + sa * k;
        if (M == 65535) {
            for (float& p : P) p = std::min(p, 1.0f);
            outA = std::min(outA, 1.0f);
        }
        int A;
        float mixed[3];
        if (op >= M) {
            A = static_cast<int>(std::min(outA * M, float(M)));
            std::copy_n(P, 3, mixed);
        } else {
            // Below full opacity the composite is mixed with the old destination, both still
            // multiplied by their alpha.
            const float t = op * k;
            for (int c = 0; c < 3; ++c) {
                mixed[c] = M == 255 ? std::min(P[c], 1.0f) * t + (1 - t) * float(d[c]) * da * c2
                                    : P[c] * t + float(d[c]) * da * c2 * (1 - t);
            }
            A = static_cast<int>(std::min(
                (M == 255 ? std::min(outA, 1.0f) * t + (1 - t) * da * k : (1 - t) * da * k + outA * t) * M, float(M)));
        }
        // M squared over the new alpha undoes the multiplication and scales back to samples; the
        // 16-bit constant is 65535 * 65535 as a float holds it. An alpha of 0 would divide by
        // zero, so the factor is 0 and the colours become 0.
        const float F = M == 255 ? 65025.0f : 4294836224.0f;
        const float f = A == 0 ? 0 : F / float(A);
        for (int c = 0; c < 3; ++c) {
            // Bytes round to nearest after the limit, while words add a half and truncate.
            d[c] = M == 255 ? static_cast<Sample>(std::nearbyint(std::min(mixed[c] * f, 255.0f)))
                            : static_cast<Sample>(std::min(mixed[c] * f + 0.5f, 65535.0f));
        }
        d[3] = static_cast<Sample>(A);
        return;
    }
    if (op >= M) {
        if (channels == 4 && alphaMode == 0) {
            // Mode 0 keeps the destination's alpha, while mode 3 takes nothing but the alpha, and
            // that at 8 bits only. At 16 bits mode 3 falls through to the full copy.
            std::copy_n(s, 3, d);
        } else if (channels == 4 && alphaMode == 3 && M == 255) {
            d[3] = s[3];
        } else {
            std::copy_n(s, channels, d);
        }
        return;
    }
    if (channels == 1) {
        move(0);
    } else if (channels == 4 && alphaMode == 2) {
        for (int c = 0; c < 4; ++c) move(c);
    } else if (channels == 4 && alphaMode == 3) {
        move(3);
    } else {
        for (int c = 0; c < 3; ++c) move(c);
    }
}

// A source and a destination pixel at each depth. A quarter of the samples are 0, a quarter are full, the rest any.
struct PixelPairs {
    Bytes src8;
    Bytes dst8;
    Words src16;
    Words dst16;
};

// Source-over has separate paths for alphas of 0 and full, which evenly spread values would seldom
// reach, least of all at 16 bits.
PixelPairs RandomPixelPairs(std::mt19937& random) {
    const auto sample = [&](int full) {
        const int kind = static_cast<int>(random() % 4);
        return kind == 0 ? 0 : kind == 1 ? full : static_cast<int>(random() % (full + 1));
    };
    PixelPairs pixels;
    for (int c = 0; c < 4; ++c) {
        pixels.src8[c] = static_cast<BYTE>(sample(255));
        pixels.dst8[c] = static_cast<BYTE>(sample(255));
        pixels.src16[c] = static_cast<WORD>(sample(65535));
        pixels.dst16[c] = static_cast<WORD>(sample(65535));
    }
    return pixels;
}

TEST(CompositePixel, FollowsEachStepOfTheMix) {
    std::mt19937 random(7);
    const int opacities8[] = {0, 1, 100, 127, 128, 200, 254, 255};
    const int opacities16[] = {0, 1, 257, 32767, 32768, 50000, 65534, 65535};
    for (int round = 0; round < 4000; ++round) {
        // Channels, alpha mode and opacity change at different speeds, so the 160 combinations of
        // this index, the mode and the opacity each come up 25 times.
        const int channels = std::array{1, 3, 4, 4, 4}[round % 5];
        const int alphaMode = round / 5 % 4;
        auto [src8, dst8, src16, dst16] = RandomPixelPairs(random);
        const int op8 = opacities8[round / 20 % 8];
        // The expected pixel must be copied first, because the call below overwrites the
        // destination.
        Bytes expected8 = dst8;
        NaiveComposite<255>(expected8.data(), src8.data(), op8, channels, alphaMode);
        CompositePixel8(dst8.data(), src8.data(), op8, channels, static_cast<LayerAlphaMode>(alphaMode));
        ASSERT_EQ(dst8, expected8) << "round " << round;

        // Three channels are compared at 8 bits only.
        if (channels == 3) continue;
        const int op16 = opacities16[round / 20 % 8];
        Words expected16 = dst16;
        NaiveComposite<65535>(expected16.data(), src16.data(), op16, channels, alphaMode);
        CompositePixel16(dst16.data(), src16.data(), op16, channels, static_cast<LayerAlphaMode>(alphaMode));
        ASSERT_EQ(dst16, expected16) << "round " << round;
    }
}

TEST(BlendPixel, WithSourceOverAModeAppliesOnlyWhereBothCover) {
    const auto blended = [](Bytes src, Bytes dst) {
        BlendPixelBGRA8(dst.data(), src.data(), 255, Difference, 4, LayerAlphaMode::SourceOver);
        return dst;
    };
    // Both opaque: the difference 90 - 10 = 80 replaces the colour. If either pixel is
    // transparent, the other shows unblended.
    EXPECT_THAT(blended({10, 20, 30, 255}, {90, 90, 90, 255}), ElementsAre(80, 70, 60, 255));
    EXPECT_THAT(blended({10, 20, 30, 255}, {0, 0, 0, 0}), ElementsAre(10, 20, 30, 255));
    EXPECT_THAT(blended({0, 0, 0, 0}, {90, 90, 90, 255}), ElementsAre(90, 90, 90, 255));
}

// A mode with source-over: the layer laid over the base, blended where both cover; M is 255 or 65535.
template <int M, class Sample>
void NaiveBlendOver(Sample* d, const Sample* s, int op, LayerBlendMode mode) {
    const double sa = s[3] / double(M);
    const double da = d[3] / double(M);
    Sample over[4];
    // The source is added without being multiplied by its alpha, so bright sources can pass the
    // maximum and need the limit.
    for (int c = 0; c < 4; ++c) over[c] = static_cast<Sample>(std::min(static_cast<int>(d[c] * (1 - sa)) + s[c], M));
    Sample t[4] = {d[0], d[1], d[2], d[3]};
    // Its caller leaves out Dissolve, the mode that draws random numbers.
    test::reference::Runtime unused;
    test::reference::BlendPixel<M>(t, over, op, static_cast<int>(mode), 3, {}, unused);
    for (int c = 0; c < 3; ++c) {
        // Three shares add up: the layer alone, the base alone and the blend where both cover.
        // With two opaque pixels only the blend remains; with two transparent ones the colour is
        // 0.
        const double value = over[c] * (1 - da) * sa + d[c] * (1 - sa) * da + t[c] * da * sa;
        d[c] = static_cast<Sample>(std::min(value, double(M)));
    }
    // The loop above left the alpha alone, so this still starts from the old one and moves it by
    // the opacity.
    d[3] = static_cast<Sample>((1 - op / double(M)) * d[3] + over[3] * double(op) / M);
}

TEST(BlendPixel, WithSourceOverFollowsEachStepOfTheCover) {
    std::mt19937 random(11);
    const LayerBlendMode modes[] = {
        Screen,    Multiply, Dodge,      Burn,        Overlay,      Difference, Darken,     Lighten,  HardLight,
        SoftLight, Hue,      Saturation, Color,       Luminosity,   Exclusion,  VividLight, PinLight, LinearLight,
        HardMix,   Subtract, Divide,     DarkerColor, LighterColor, LinearBurn, LinearDodge};
    const int opacities[] = {0, 1, 100, 128, 200, 255};
    // 25 modes and 6 opacities make 150 pairs, so each gets 20 random pixels. The factor 257 gives
    // the same opacity at 16 bits.
    for (int round = 0; round < 3000; ++round) {
        const LayerBlendMode mode = modes[round % std::size(modes)];
        const int op = opacities[round / std::size(modes) % std::size(opacities)];
        auto [src8, dst8, src16, dst16] = RandomPixelPairs(random);
        Bytes expected8 = dst8;
        NaiveBlendOver<255>(expected8.data(), src8.data(), op, mode);
        BlendPixelBGRA8(dst8.data(), src8.data(), op, mode, 4, LayerAlphaMode::SourceOver);
        ASSERT_EQ(dst8, expected8) << "round " << round;

        Words expected16 = dst16;
        NaiveBlendOver<65535>(expected16.data(), src16.data(), op * 257, mode);
        BlendPixelRGBA16(dst16.data(), src16.data(), op * 257, mode, 4, LayerAlphaMode::SourceOver);
        ASSERT_EQ(dst16, expected16) << "round " << round;
    }
}

TEST(Hsl, PrimariesHaveTheirHuesAndColoursSurviveTheRoundTrip) {
    // Red sits at the upper end of the hue circle, at 1 and not at 0, and greys have a marker
    // instead of a hue.
    EXPECT_EQ(RGBToHSL(255, 0, 0).h, 1);
    EXPECT_NEAR(RGBToHSL(0, 255, 0).h, 1 / 3.0, 1e-6);
    EXPECT_NEAR(RGBToHSL16(0, 0, 65535).h, 2 / 3.0, 1e-6);
    EXPECT_EQ(RGBToHSL(9, 9, 9).h, HSL::kNoHue);
    for (int i = 0; i < 16 * 16 * 16; ++i) {
        const std::array<int, 3> rgb{i % 16 * 17, i / 16 % 16 * 17, i / 256 * 17};
        ASSERT_EQ(HSLToRGB(RGBToHSL(rgb[0], rgb[1], rgb[2])), rgb);
        // Unequal factors turn byte greys into slight tints, so the 16-bit round trip also covers
        // colours with very little saturation.
        const std::array<int, 3> wide{rgb[0] * 257, rgb[1] * 256, rgb[2] * 251};
        ASSERT_EQ(HSLToRGB16(RGBToHSL16(wide[0], wide[1], wide[2])), wide);
    }
}

TEST(BlendMode, NamesAreExact) {
    EXPECT_EQ(FindLayerBlendMode(L"Hue"), LayerBlendMode{11});
    EXPECT_EQ(FindLayerBlendMode(L"ScreenOverlay"), LayerBlendMode{27});
    EXPECT_EQ(FindLayerBlendMode(L"DiffNoMask"), LayerBlendMode{28});
    // LinearBurn and LinearDodge are modes that the pixel routines know, yet they cannot be found
    // by name.
    for (const wchar_t* name : {L"normal", L"LinearBurn", L"LinearDodge", L""}) EXPECT_FALSE(FindLayerBlendMode(name));
}

}  // namespace
}  // namespace ovk

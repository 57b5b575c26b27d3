/*
 * Checks white balance at two levels: the gains that CalcWhiteBalanceMultipliers returns, and the
 * pixels the render core makes with such gains. Multipliers works out the expected gains from a
 * temperature, a tint and a strength; Balanced then limits them and applies them to one pixel. The
 * masked tests add each mask's share to the gains before they call Balanced, so the limits act on
 * the sum. Gains are compared within a tiny tolerance, but pixels exactly, so Balanced must round
 * where the core does.
 */
#include <cmath>
#include <string>

#include "common/pimage/develop/core/white_balance.h"
#include "common/pimage/develop/corrections/color/color_temperature.h"
#include "tests/common/pimage/develop/core/render_rig.h"
#include "tests/support/reference_luma.h"

namespace ovk::test {
namespace {

using Gains = std::array<double, 3>;

// The light's colour and the tint's, each over its luminance, inverted at the given strength.
Gains Multipliers(int kelvin, int tint, double strength) {
    if (kelvin == 0 && tint == 0) return {1, 1, 1};
    CColorTemperature::ColorSystem system;
    system.red = {0.7355, 0.2645};
    system.green = {0.2658, 0.7243};
    system.blue = {0.1669, 0.0085};
    system.white = {0.3457, 0.3585};
    system.gamma = 0.00304;
    // A COLORREF holds red in its lowest byte, then green, then blue.
    const COLORREF light = CColorTemperature(system).ToRGB(kelvin);
    const int r = light & 0xFF, g = (light >> 8) & 0xFF, b = (light >> 16) & 0xFF;
    const int y1 = reference::TruncatedLuma(r, g, b);
    // A luminance of 0 is replaced by 1 to keep the division defined.
    const double i1 = 1.0 / (y1 == 0 ? 1 : y1);

    // A positive tint lowers red and blue alike: 20 gives 235, 255, 235. A negative one lowers
    // green by its full size and red by half, in whole numbers: -21 gives 245, 234, 255.
    int tr = 255, tg = 255, tb = 255;
    if (tint > 0) {
        tr = tb = (255 - tint) & 0xFF;
    } else if (tint < 0) {
        tr = (255 - -tint / 2) & 0xFF;
        tg = (255 - -tint) & 0xFF;
    }
    const int y2 = reference::TruncatedLuma(tr, tg, tb);
    const double i2 = 1.0 / (y2 == 0 ? 1 : y2);
    // Strength scales the distance of the colour from 1 before the inversion, not the gain itself.
    // A product of 1.25 gives 0.8 at strength 1, 1 / 1.15 = 0.87 at 0.6, and 1 at strength 0;
    // above 1 it corrects beyond the full inverse.
    return {1 / ((tr * i2 * r * i1 - 1) * strength + 1), 1 / ((tg * i2 * g * i1 - 1) * strength + 1),
            1 / ((tb * i2 * b * i1 - 1) * strength + 1)};
}

TEST(WhiteBalanceMultipliers, UndoTheLightAndTheTintColourAtTheirStrength) {
    struct Case {
        int kelvin;
        int tint;
        double strength;
    };
    // The odd tint -21 shows the whole-number halving, and the last case, at strength 0, must give
    // gains of 1.
    const Case cases[] = {{6500, 20, 1},    {3200, -20, 1},  {8000, -21, 0.6}, {2500, 0, 1},   {5000, 150, 0.8},
                          {12000, -150, 1}, {4990, 1, 0.25}, {1800, 75, 1.3},  {20000, -1, 1}, {3000, 50, 0}};
    for (const Case& c : cases) {
        const ChannelGains actual = CalcWhiteBalanceMultipliers(c.kelvin, c.tint, c.strength);
        const Gains expected = Multipliers(c.kelvin, c.tint, c.strength);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(actual[channel], expected[channel], 1e-12)
                << c.kelvin << " K, tint " << c.tint << ", strength " << c.strength << ", channel " << channel;
        }
    }
}

constexpr Gains kLowest{0.61, 0.83, 0.46};
constexpr Gains kHighest{1.85, 1.299, 2.56};

// Nearer white a pixel keeps more of itself: by the eighth power of its luminance.
Rgba Balanced(Rgba pixel, Gains gains, int max) {
    // The gains come in by value, so the caller's copy stays unlimited and can serve the next
    // pixel or a check.
    for (int channel = 0; channel < 3; ++channel) {
        gains[channel] = std::clamp(gains[channel], kLowest[channel], kHighest[channel]);
    }
    const int luminance = reference::RoundedLuma(pixel[0], pixel[1], pixel[2]);
    // The weight is in 14-bit fixed point, where 16384 stands for 1. Black gets 16384 and takes
    // the full gain; luminance 0.9 gets 9331, a little over half; white gets 0 and stays as it is.
    const auto v = static_cast<std::int64_t>((1 - std::pow(static_cast<double>(luminance) / max, 8)) * 16384 + 0.5);
    for (int channel = 0; channel < 3; ++channel) {
        const std::int64_t c = pixel[channel];
        // The product passes through float, which near 2^30 holds only steps of 64, so a 16-bit
        // sample can end up different from what a double would give.
        const auto balanced = static_cast<std::int64_t>(std::nearbyint(static_cast<float>(v * c * gains[channel])));
        // The shift drops the fraction. Sample 100 with weight 8192 and gain 1.5: 819200 + 1228800
        // = 2048000, and shifted by 14 bits that is 125.
        pixel[channel] = static_cast<int>(std::clamp<std::int64_t>((c * (16384 - v) + balanced) >> 14, 0, max));
    }
    return pixel;
}

// Light swatches, white among them, are there for the steep end of the weight, where the gains
// fade out.
const UnitColor kColors[] = {{0.2, 0.2, 0.2},   {0.5, 0.3, 0.1}, {0.1, 0.4, 0.7}, {0.9, 0.92, 0.95},
                             {0.97, 0.99, 1.0}, {0.6, 0.8, 0.3}, {1, 1, 1},       {0.02, 0.01, 0.03}};

CDIBPtr Swatches(PixelFormat format) {
    return PaintImage(static_cast<int>(std::size(kColors)), 1, format, [](int x, int) { return kColors[x]; });
}

TEST(RgbCore, WhiteBalanceWeighsItsGainsByLuminanceWithinTheirLimits) {
    struct Light {
        int kelvin;
        int tint;
        int strength;
    };
    const Light lights[] = {{1000, 0, 100},  {25000, 150, 100}, {40000, -150, 100}, {4990, 150, 100},
                            {6500, 20, 100}, {3800, -40, 70},   {9000, 60, 130}};
    // Records which limits the unlimited gains pass, so that the test fails if its lights no
    // longer reach both limits in all three channels.
    std::array<bool, 3> reachesLowest{}, reachesHighest{};
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr swatches = Swatches(format);
        const int max = MaxSample(swatches);
        for (const Light& light : lights) {
            RenderRig rig;
            CDevelopWhiteBalanceParams& white = On(rig.params.WhiteBalance);
            white.AsShot = 0;
            white.Temperature = light.kelvin;
            white.Tint = light.tint;
            white.Strength = light.strength;
            // The recipe holds the strength in percent, while Multipliers takes a factor.
            const Gains gains = Multipliers(light.kelvin, light.tint, light.strength * 0.01);
            for (int channel = 0; channel < 3; ++channel) {
                reachesLowest[channel] |= gains[channel] < kLowest[channel];
                reachesHighest[channel] |= gains[channel] > kHighest[channel];
            }
            const CDIBPtr result = rig.Render(swatches);
            for (int x = 0; x < swatches->GetWidth(); ++x) {
                Rgba expected = Balanced(PixelAt(swatches, x, 0), gains, max);
                expected[3] = PixelAt(result, x, 0)[3];
                EXPECT_EQ(PixelAt(result, x, 0), expected) << testing::PrintToString(format) << " " << light.kelvin
                                                           << " K, tint " << light.tint << ", swatch " << x;
            }
        }
    }
    EXPECT_EQ(reachesLowest, (std::array{true, true, true}));
    EXPECT_EQ(reachesHighest, (std::array{true, true, true}));
}

TEST(RgbCore, MaskedWhiteBalanceAddsEachShareBeforeTheLimits) {
    const CDIBPtr swatches = Swatches(PixelFormat::BGR24);
    const int width = swatches->GetWidth();
    RenderRig rig;
    CDevelopWhiteBalanceParams& white = On(rig.params.WhiteBalance);
    white.AsShot = 0;
    white.Temperature = 11000;
    const std::pair<int, int> bluish{100, 60};
    const std::pair<int, int> reddish{-80, -60};
    const CDIBPtr full = FlatImage(width, 1, PixelFormat::Gray8, {1});
    const CDIBPtr half = FlatImage(width, 1, PixelFormat::Gray8, {128 / 255.0});
    SelectiveAdjustment& brush = Under(rig.params.TuningBrushes, full, 2);
    std::tie(brush.Temp, brush.Tint) = bluish;
    SelectiveAdjustment& gradient = Under(rig.params.TuningGradients, half);
    std::tie(gradient.Temp, gradient.Tint) = reddish;
    SelectiveAdjustment& radial = Under(rig.params.TuningRadialGradients, full, 7);
    std::tie(radial.Temp, radial.Tint) = bluish;

    Gains gains = Multipliers(11000, 0, 1);
    const Gains local[] = {Multipliers(SliderToColorTemperature(bluish.first), bluish.second, 1),
                           Multipliers(SliderToColorTemperature(reddish.first), reddish.second, 1),
                           Multipliers(SliderToColorTemperature(bluish.first), bluish.second, 1)};
    const double weights[] = {1, 128 / 255.0, 1};
    // Each mask adds its gain's distance from 1, times its weight, and nothing is limited in
    // between. If red stood at 2.3 and the next share were -0.3, the sum 2.0 would be cut to 1.85;
    // limiting first would leave 1.55.
    for (int k = 0; k < 3; ++k) {
        for (int channel = 0; channel < 3; ++channel) gains[channel] += (local[k][channel] - 1) * weights[k];
    }
    // Red must end above its upper limit and blue below its lower one, or the render would not
    // show where the limits are applied.
    ASSERT_GT(gains[0], 2.2);
    ASSERT_LT(gains[2], 0.46);

    const CDIBPtr result = rig.Render(swatches);
    for (int x = 0; x < width; ++x) {
        Rgba expected = Balanced(PixelAt(swatches, x, 0), gains, 255);
        expected[3] = 255;
        EXPECT_EQ(PixelAt(result, x, 0), expected) << "swatch " << x;
    }
}

// In the camera phase of a RAW render, masks move the white balance half way from 1, and the limits follow.
TEST(RawCamera, MaskedWhiteBalanceMovesHalfWayBeforeTheLimits) {
    RenderRig rig(true);
    rig.params.BrightnessContrastCurves.UseLegacyCameraCurve = 1;
    const CDIBPtr source = rig.SourceOf(Swatches(PixelFormat::RGBA64));
    const int width = source->GetWidth();
    const RenderRequest cameraPhase{.rect = source->GetRect(), .phases = RawPhases::Camera};
    // Must be rendered before the masks are added to the same rig: it is the camera phase without
    // them, and the pixels that Balanced starts from below.
    const CDIBPtr plain = rig.core.RenderRAW(source, rig.params, cameraPhase);
    ASSERT_TRUE(plain);

    struct Local {
        int group;
        int index;
        int temp;
        int tint;
        int mask;
    };
    const Local adjustments[] = {{0, 1, 100, 60, 255},   {0, 4, 90, -150, 255}, {1, 0, 100, 60, 255},
                                 {1, 6, -20, -150, 128}, {2, 3, 100, 70, 255},  {2, 7, 70, -120, 200},
                                 {2, 5, 100, 80, 255}};
    CSelectiveAdjustmentGroup* groups[] = {&rig.params.TuningBrushes, &rig.params.TuningGradients,
                                           &rig.params.TuningRadialGradients};
    Gains sums{1, 1, 1};
    for (const Local& local : adjustments) {
        SelectiveAdjustment& adjustment =
            Under(*groups[local.group], FlatImage(width, 1, PixelFormat::Gray8, {local.mask / 255.0}), local.index);
        adjustment.Temp = local.temp;
        adjustment.Tint = local.tint;
        const Gains gains = Multipliers(SliderToColorTemperature(local.temp), local.tint, 1);
        for (int channel = 0; channel < 3; ++channel) sums[channel] += (gains[channel] - 1) * local.mask / 255.0;
    }
    // Only half of the summed distance from 1 counts: a sum of 3 gives 2, which Balanced then cuts
    // to 1.85 for red.
    const Gains halfWay = {(sums[0] - 1) * 0.5 + 1, (sums[1] - 1) * 0.5 + 1, (sums[2] - 1) * 0.5 + 1};
    ASSERT_GT(halfWay[0], kHighest[0]);
    ASSERT_LT(halfWay[2], kLowest[2]);

    const CDIBPtr balanced = rig.core.RenderRAW(source, rig.params, cameraPhase);
    ASSERT_TRUE(balanced);
    for (int x = 0; x < width; ++x) {
        // The luminance that weighs the gains is that of the plain camera result, not of the
        // source.
        Rgba expected = Balanced(PixelAt(plain, x, 0), halfWay, 65535);
        expected[3] = PixelAt(balanced, x, 0)[3];
        EXPECT_EQ(PixelAt(balanced, x, 0), expected) << "swatch " << x;
    }
}

}  // namespace
}  // namespace ovk::test

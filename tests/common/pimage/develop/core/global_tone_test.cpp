/*
 * Checks the tone steps of the RGB core against formulas written out here: exposure, highlight
 * recovery, local lighting gains, tone curves, levels with contrast and fill light, and the render
 * statistics. The tone tests share one pattern: set parameters on a fresh rig, render colour ramps
 * in 8 and 16 bits, and compare with the integer the formula gives. Exact equality means that the
 * order of the steps and the places where values are rounded are under test too, not just the
 * shape of the curves.
 */
#include <cmath>
#include <numbers>
#include <string>

#include "common/pimage/develop/corrections/color/advanced_color_processor.h"
#include "common/pimage/develop/corrections/lighting/local_tone_table.h"
#include "tests/common/pimage/develop/core/render_rig.h"
#include "tests/support/reference_luma.h"

namespace ovk::test {
namespace {

constexpr PixelFormat kColorFormats[] = {PixelFormat::BGR24, PixelFormat::RGBA64};

// The three channels differ so that a mix-up between them shows. Red is a straight ramp, green its
// square, and blue a sawtooth that falls back to 0 at each quarter of the width, so dark and
// bright blues meet many reds. Dividing by kWidth - 1 makes the last column reach full red and
// green. Further rows repeat the first.
CDIBPtr Ramps(PixelFormat format, int height = 1) {
    constexpr int kWidth = 500;
    return PaintImage(kWidth, height, format, [](int x, int) {
        const double t = x / (kWidth - 1.0);
        return UnitColor{t, t * t, t * std::fmod(4 * t, 1.0)};
    });
}

// Highlight recovery bends towards a logarithm; exposure scales the linear value behind the cube root of log500.
int Exposed(int sample, int max, double stops, double recovery) {
    double x = static_cast<double>(sample) / max;
    // Black and white stay where they are: the logarithm gives 0 at 0 and 1 at 1, and the factor
    // 0.99 keeps it finite there. Between them samples get darker: 0.5 at a recovery of 0.6
    // becomes 0.5 + (0.148 - 0.5) * 0.18, about 0.437.
    if (recovery > 0) x += (std::log(1 - 0.99 * x) / std::log(0.01) - x) * recovery * 0.3;
    const double g = std::exp2(stops);
    // This takes the recovered value, not the original sample. Positive stops push bright samples
    // past 1, which the final limit to max catches.
    if (g != 1) x = std::cbrt(std::log(1 + (std::pow(500, x * x * x) - 1) * g * g * g) / std::log(500));
    return std::min(static_cast<int>(x * max + 0.5), max);
}

TEST(RgbCore, GlobalExposureRoundsToTheNearestLevel) {
    for (const PixelFormat format : kColorFormats) {
        for (const double stops : {0.7, -1.3, 2.2}) {
            RenderRig rig;
            On(rig.params.Exposure).Exposure = stops;
            const CDIBPtr ramps = Ramps(format);
            const int max = MaxSample(ramps);
            const CDIBPtr result = rig.Render(ramps);
            for (int x = 0; x < ramps->GetWidth(); ++x) {
                const Rgba pixel = PixelAt(ramps, x, 0);
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(PixelAt(result, x, 0)[c], Exposed(pixel[c], max, stops, 0))
                        << testing::PrintToString(format) << " " << stops << " stops at " << x;
                }
            }
        }
    }
}

// Recovery flattens colours, and adds 20 points of saturation for each unit, rounded, to make up for it. The colour
// processor takes saturation and vibrance in hundredths.
TEST(RgbCore, HighlightRecoveryAddsItsShareOfSaturation) {
    struct Case {
        double recovery;
        int saturation;
        int vibrance;
    };
    for (const PixelFormat format : kColorFormats) {
        // The recovery share is 12 points for 0.6, and 7 for 0.33, which leaves 5 after the
        // slider's -2. A recovery of 0.02 gives 0.4 points, which rounds to none: the first such
        // case expects no colour processing at all, the second runs it for vibrance alone.
        for (const auto& [recovery, saturation, vibrance] :
             {Case{0.6, 0, 0}, {0.33, -2, 0}, {0.8, 9, 0}, {0.02, 0, 0}, {0.02, 0, 40}, {0.5, 0, -30}}) {
            RenderRig rig;
            CDevelopExposureParams& exposure = On(rig.params.Exposure);
            exposure.HighlightRecovery = recovery;
            exposure.Saturation = saturation;
            exposure.Vibrance = vibrance;
            const CDIBPtr ramps = Ramps(format);
            const int max = MaxSample(ramps);
            const int amount = saturation + static_cast<int>(std::lround(recovery * 20));
            CAdvancedColorProcessor processor;
            CAdvancedColorProcessorParams colour;
            colour.Saturation = static_cast<float>(amount * 0.01);
            colour.Vibrance = static_cast<float>(vibrance * 0.01);
            ASSERT_TRUE(processor.SetParams(colour, max == 65535));

            const CDIBPtr result = rig.Render(ramps);
            for (int x = 0; x < ramps->GetWidth(); ++x) {
                const Rgba pixel = PixelAt(ramps, x, 0);
                // Recovery comes first and is rounded to whole samples, and the colour processor
                // starts from those integers. Keeping fractions between the two steps could shift
                // the result by a level.
                int r = Exposed(pixel[0], max, 0, recovery);
                int g = Exposed(pixel[1], max, 0, recovery);
                int b = Exposed(pixel[2], max, 0, recovery);
                // The slider is tested beside the sum because the two can cancel: -2 points with a
                // share of 2 gives an amount of 0, yet the processor still runs.
                if (amount != 0 || saturation != 0 || vibrance != 0) processor.ProcessPixel(r, g, b);
                const Rgba rendered = PixelAt(result, x, 0);
                ASSERT_EQ((std::array{rendered[0], rendered[1], rendered[2]}), (std::array{r, g, b}))
                    << testing::PrintToString(format) << " recovery " << recovery << " at " << x;
            }
        }
    }
}

// A pixel is raised by the brightening table at its brightening level and stretched down from white by the
// darkening gain at its darkening level, in single precision.
TEST(RgbCore, LightingRaisesBrighteningAndStretchesFromWhitePerSample) {
    GainCurve brighten, darken;
    for (int i = 0; i < 256; ++i) {
        // The gain peaks at 2.5 at level 60 and fades to almost 1 near white, while the darkening
        // gain climbs evenly from 1 to 1.6.
        brighten[i] = 1 + 1.5 * std::exp(-(i - 60.0) * (i - 60.0) / 3000);
        darken[i] = 1 + 0.6 * i / 255.0;
    }
    const CDIBPtr brightening =
        PaintImage(500, 3, PixelFormat::Gray8, [](int x, int) { return UnitColor{x % 256 / 255.0}; });
    // Stepping by 7 for each column and 50 for each row pairs a brightening level with several
    // darkening levels, so swapping the two images would show.
    const CDIBPtr darkening =
        PaintImage(500, 3, PixelFormat::Gray8, [](int x, int y) { return UnitColor{(x * 7 + y * 50) % 256 / 255.0}; });
    for (const PixelFormat format : kColorFormats) {
        RenderRig rig;
        CDevelopLightingParams& lighting = LightingIn(rig.params, CDevelopLightingParams::kModeAdvanced);
        lighting.UseStoredCurves = 1;
        lighting.BrighteningCurve = brighten;
        lighting.DarkeningCurve = darken;
        const CDIBPtr ramps = Ramps(format, 3);
        const int max = MaxSample(ramps);
        const std::vector<float> tones = BuildLocalToneTable(brighten, max == 65535);
        const CDIBPtr result = rig.core.RenderRGB(
            ramps, rig.params,
            {.rect = ramps->GetRect(), .darkeningLevels = darkening, .brighteningLevels = brightening});
        ASSERT_TRUE(result);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < ramps->GetWidth(); ++x) {
                const int l = PixelAt(brightening, x, y)[0];
                const auto w = static_cast<float>(darken[PixelAt(darkening, x, y)[0]]);
                // Scaling by w and adding (1 - w) * max holds white in place and pulls the rest
                // down. In 8 bits with w = 1.6 the base is -152.5: a raised sample of 101 gives
                // 161.6 - 152.5 = 9.1 and ends at 9, while 255 gives 255.5 and is limited to 255.
                const float base = (1 - w) * static_cast<float>(max) + 0.5f;
                const Rgba pixel = PixelAt(ramps, x, y);
                for (int c = 0; c < 3; ++c) {
                    // In 8 bits the table entry is the raised sample itself. In 16 bits it is a
                    // factor for the full sample, looked up by the sample's high byte.
                    const float lit = max == 255 ? w * tones[l * 256 + pixel[c]]
                                                 : static_cast<float>(pixel[c]) * w * tones[l * 256 + (pixel[c] >> 8)];
                    // The half in the base is added before nearbyint rounds, so a sum of 10.2
                    // without it becomes 10.7 and ends at 11.
                    const float expected = std::clamp(std::nearbyint(lit + base), 0.0f, static_cast<float>(max));
                    ASSERT_EQ(PixelAt(result, x, y)[c], static_cast<int>(expected))
                        << testing::PrintToString(format) << " at " << x << ", " << y << " channel " << c;
                }
            }
        }
    }
}

// Curves through nodes on a line are that line, sampled at i / n and rounded: the channel's curve acts first, then
// the master curve, then the two gammas.
TEST(RgbCore, ToneCurvesTakeTheChannelThenTheMasterThenTheGammas) {
    struct Line {
        double y0;
        double slope;
    };
    // The nodes set below must lie on these lines, or the expected values no longer hold: 0.1 +
    // 0.8 * 0.3 = 0.34 for the master curve, and 0.05 + 0.75 * 0.6 = 0.5 for red.
    const Line master{0.1, 0.8};
    const Line red{0.05, 0.75};
    const auto sampled = [](Line line, int i, int n) { return static_cast<int>(line.y0 * n + line.slope * i + 0.5); };
    for (const PixelFormat format : kColorFormats) {
        RenderRig rig;
        CDevelopToneCurveParams& curves = On(rig.params.ToneCurves);
        curves.RGB.NodeCount = 3;
        curves.RGB.NodesX[0] = 0, curves.RGB.NodesY[0] = 0.1;
        curves.RGB.NodesX[1] = 0.3, curves.RGB.NodesY[1] = 0.34;
        curves.RGB.NodesX[2] = 1, curves.RGB.NodesY[2] = 0.9;
        curves.RGB.Gamma = 1.2;
        curves.R.NodeCount = 3;
        curves.R.NodesX[0] = 0, curves.R.NodesY[0] = 0.05;
        curves.R.NodesX[1] = 0.6, curves.R.NodesY[1] = 0.5;
        curves.R.NodesX[2] = 1, curves.R.NodesY[2] = 0.8;
        curves.G.Gamma = 1.6;
        const CDIBPtr ramps = Ramps(format);
        const int max = MaxSample(ramps);
        // Applying two gammas in turn is one power with their product, so green takes 1.2 * 1.6 =
        // 1.92. Red and blue have just the master's 1.2.
        const double gammas[] = {1.2, 1.2 * 1.6, 1.2};
        const CDIBPtr result = rig.Render(ramps);
        for (int x = 0; x < ramps->GetWidth(); ++x) {
            const Rgba pixel = PixelAt(ramps, x, 0);
            for (int c = 0; c < 3; ++c) {
                // A red sample of 100 in 8 bits becomes trunc(12.8 + 75 + 0.5) = 88 on its own
                // curve, then trunc(25.6 + 70.4 + 0.5) = 96 on the master, and the gamma lifts
                // that to 113. The lines are sampled at i / 256, but the gamma divides by 255.
                const int own = c == 0 ? std::min(sampled(red, pixel[c], max + 1), max) : pixel[c];
                const int v = std::min(sampled(master, own, max + 1), max);
                const auto expected =
                    static_cast<int>(std::pow(static_cast<double>(v) / max, 1 / gammas[c]) * max + 0.5);
                ASSERT_EQ(PixelAt(result, x, 0)[c], std::min(expected, max))
                    << testing::PrintToString(format) << " at " << x << " channel " << c;
            }
        }
    }
}

// The statistics take every s-th pixel of every s-th memory row, s = trunc(sqrt(pixels / 100000)) and at least 1.
TEST(RgbCore, StatisticsStepGrowsWithTheRootOfTheImageSize) {
    // The sizes sit just around the thresholds: 372000 pixels give a root of 1.93 and a step of 1,
    // 420000 give 2.05 and 2, and 930000 give 3.05 and 3. Rounding to nearest would already fail
    // the first.
    for (const auto& [size, step] : {std::pair{SIZE{600, 620}, 1}, {SIZE{700, 600}, 2}, {SIZE{1500, 620}, 3}}) {
        RenderRig rig;
        const CDIBPtr image = PaintImage(size.cx, size.cy, PixelFormat::Gray8,
                                         [](int, int y) { return UnitColor{y % 2 == 1 ? 1.0 : 0.0}; });
        // The rendered rectangle is a single pixel, yet the counts below cover the whole image.
        ASSERT_TRUE(rig.core.RenderRGB(image, rig.params, {.rect = {0, 0, 1, 1}, .statistics = true}));
        std::uint32_t white = 0;
        for (int row = 0; row < size.cy; row += step) {
            if ((size.cy - 1 - row) % 2 == 1) white += (size.cx - 1) / step + 1;
        }
        const RenderStatistics& statistics = rig.core.Statistics();
        EXPECT_EQ(statistics.render.GetTotal(), ((size.cx - 1) / step + 1) * ((size.cy - 1) / step + 1))
            << size.cx << "x" << size.cy;
        EXPECT_EQ(statistics.render.GetSlot().counts[kHistogramLuminance][255], white) << size.cx << "x" << size.cy;
    }
}

TEST(RgbCore, StatisticsCountEachChannelAndTheLuminanceOfEachPixel) {
    const UnitColor colours[] = {{0.9, 0.1, 0.3}, {0.2, 0.8, 0.5}, {0.35, 0.4, 0.95}};
    for (const PixelFormat format : kColorFormats) {
        const CDIBPtr image = PaintImage(3, 1, format, [&](int x, int) { return colours[x]; });
        RenderRig rig;
        ASSERT_TRUE(rig.core.RenderRGB(image, rig.params, {.rect = image->GetRect(), .statistics = true}));
        const auto& counts = rig.core.Statistics().render.GetSlot().counts;
        const int shift = MaxSample(image) == 255 ? 0 : 8;
        std::array<std::vector<std::uint32_t>, 4> expected;
        for (auto& bins : expected) bins.assign(256, 0);
        for (int x = 0; x < 3; ++x) {
            const Rgba p = PixelAt(image, x, 0);
            ++expected[kHistogramRed][p[0] >> shift];
            ++expected[kHistogramGreen][p[1] >> shift];
            ++expected[kHistogramBlue][p[2] >> shift];
            // The luminance is taken from the full samples and reduced to 8 bits afterwards.
            // Taking it from reduced channels could land in the neighbouring bin.
            ++expected[kHistogramLuminance][reference::RoundedLuma(p[0], p[1], p[2]) >> shift];
        }
        for (const int channel : {kHistogramRed, kHistogramGreen, kHistogramBlue, kHistogramLuminance}) {
            EXPECT_EQ(std::vector<std::uint32_t>(counts[channel].begin(), counts[channel].end()), expected[channel])
                << testing::PrintToString(format) << " channel " << channel;
        }
    }
}

// Levels stretch from the black to the white level; the sine of contrast is taken of the sample itself; fill light
// is a logarithm whose base grows with the square of its slider.
TEST(RgbCore, LevelsStretchBetweenTheirLevelsBeforeContrastAndFill) {
    struct Case {
        int black;
        int white;
        int contrast;
        double fill;
    };
    for (const PixelFormat format : kColorFormats) {
        for (const Case& c : {Case{51, 255, 30, 0}, {20, 230, -40, 0.3}, {0, 200, 60, -0.2}}) {
            RenderRig rig;
            CDevelopExposureParams& exposure = On(rig.params.Exposure);
            // ReservedA and ReservedB carry the black and white levels. They stay on a scale of 0
            // to 255 for 16-bit images too, so both are divided by 255 and not by max.
            exposure.ReservedA = c.black;
            exposure.ReservedB = c.white;
            exposure.Contrast = c.contrast;
            exposure.FillLight = c.fill;
            const CDIBPtr ramps = Ramps(format);
            const int max = MaxSample(ramps);
            const double b = c.black / 255.0, w = c.white / 255.0;
            // Positive contrast counts double: 30 gives 0.6 and 60 gives 1.2, but -40 gives -0.4,
            // which moves samples away from the sine.
            const double k = c.contrast * (c.contrast < 1 ? 0.01 : 0.02);
            // Squaring drops the sign, so a fill of -0.2 brightens just as 0.2 does.
            const double f = c.fill * c.fill;
            const CDIBPtr result = rig.Render(ramps);
            for (int x = 0; x < ramps->GetWidth(); ++x) {
                const Rgba pixel = PixelAt(ramps, x, 0);
                for (int channel = 0; channel < 3; ++channel) {
                    const int i = pixel[channel];
                    // For black 51, white 255 and contrast 30, a sample of 102 in 8 bits starts at
                    // (0.4 - 0.2) / 0.8 = 0.25. The sine of the unstretched sample is 0.345, so
                    // contrast moves it 0.6 of the way there, to 0.307, and it ends at 78.
                    double t = (static_cast<double>(i) / max - b) / (w - b);
                    if (k != 0) {
                        t = std::min(1.0, t + ((std::sin((i - max / 2.0) * std::numbers::pi / max) + 1) / 2 - t) * k);
                    }
                    // Samples below the black level are still negative here. They are cut off
                    // after contrast and before the logarithm, whose argument must stay positive.
                    t = std::max(t, 0.0);
                    if (f != 0) t = std::log(20 * f * t + 1) / std::log(1 + 20 * f);
                    const int expected = std::clamp(static_cast<int>(t * max + 0.5), 0, max);
                    ASSERT_EQ(PixelAt(result, x, 0)[channel], expected)
                        << testing::PrintToString(format) << " black " << c.black << " at " << x;
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test

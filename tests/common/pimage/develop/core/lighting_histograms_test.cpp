/*
 * Checks that automatic lighting is fitted to the image as the earlier steps leave it, for the RGB
 * core and for RAW images. Each test lets the core fit its curves to a scene, then counts the
 * histograms independently, builds curves from them and stores those in a second rig. Both rigs
 * render the same probe, and equal results show that the core fitted from the same counts. The
 * level images must exist before the fit, since the counts are made against them.
 */
#include <cmath>
#include <string>

#include "common/pimage/develop/core/white_balance.h"
#include "common/pimage/develop/corrections/lighting/light_curve.h"
#include "tests/common/pimage/develop/core/render_rig.h"

namespace ovk::test {
namespace {

// Each sample after exposure and white balance, in 8-bit levels, counted against the pixel's two local levels:
// once per channel by its brightening level, and three times by its darkening level at its largest channel.
Histograms CountedHistograms(const CDIBPtr& source, const CDIBPtr& brightening, const CDIBPtr& darkening, double stops,
                             std::array<double, 3> gains) {
    const int max = MaxSample(source);
    const double q = std::exp2(stops);
    const auto level = [&](int sample, int channel) {
        double x = static_cast<double>(sample) / max;
        if (q != 1) x = std::cbrt(std::log(1 + (std::pow(500, x * x * x) - 1) * q * q * q) / std::log(500));
        // The limit comes after the gain, so a sample that exposure pushed past white can return:
        // 1.1 with a gain of 0.8 counts as 0.88 of full scale, not 0.8.
        const double scaled = std::clamp(std::trunc(max * x * gains[channel] + 0.5), 0.0, static_cast<double>(max));
        return static_cast<int>(scaled) >> (max == 255 ? 0 : 8);
    };
    const bool grey = source->GetBitCount() <= 16;
    Histograms counts;
    for (int y = 0; y < source->GetHeight(); ++y) {
        for (int x = 0; x < source->GetWidth(); ++x) {
            int r, g, b;
            if (grey) {
                const int index = PixelAt(source, x, y)[0];
                // An 8-bit grey sample is an index, and the palette holds its tone. A grey image
                // has one value per pixel, which takes the blue gain and stands for all three
                // channels.
                r = g = b = level(source->GetBitCount() == 8 ? source->GetPalette()[index].rgbGreen : index, 2);
            } else {
                const Rgba pixel = PixelAt(source, x, y);
                r = level(pixel[0], 0), g = level(pixel[1], 1), b = level(pixel[2], 2);
            }
            const int bright = PixelAt(brightening, x, y)[0];
            const int dark = PixelAt(darkening, x, y)[0];
            // A histogram holds 256 bins for each local level. For channels 40, 90 and 70 at
            // darkening level 10, bin 10 * 256 + 90 = 2650 grows by 3. At brightening level 5,
            // bins 1320, 1370 and 1350 grow by 1 each. Both histograms thus gain 3 per pixel and
            // keep equal totals.
            counts.darkening[dark * 256 + std::max({r, g, b})] += 3;
            for (const int value : {r, g, b}) ++counts.brightening[bright * 256 + value];
        }
    }
    return counts;
}

// Two rows, one dark and one bright, under every brightening and every darkening level.
CDIBPtr Probe() {
    return PaintImage(256, 2, PixelFormat::BGR24, [](int, int y) {
        const double tone = y == 0 ? 0.25 : 0.85;
        return UnitColor{tone, tone * 0.9, tone * 1.05};
    });
}

CDIBPtr ProbeWith(RenderRig& rig) {
    return LitUnderRamps(rig, Probe());
}

TEST(RgbCore, AutomaticLightingIsFittedToTheBalancedSamplesAgainstTheirLevels) {
    struct Case {
        PixelFormat format;
        double stops;
        int kelvin;
        int tint;
        double brighteningComp;
        double darkeningComp;
    };
    const Case cases[] = {{PixelFormat::BGR24, 0.4, 6500, 15, 0.6, 0.5},
                          {PixelFormat::RGBA64, -0.3, 3600, -25, 0.8, 0.3},
                          {PixelFormat::Gray8, 0.7, 4990, 0, 0.5, 0.7},
                          {PixelFormat::Gray16, -0.5, 8000, 30, 0.7, 0.6}};
    for (const Case& c : cases) {
        const std::string label = testing::PrintToString(c.format);
        // The tone climbs from 0.05 to just under 0.95 across the pixels in reading order, which
        // spreads the counts over dark and bright levels.
        const CDIBPtr scene = PaintImage(60, 40, c.format, [](int x, int y) {
            const double tone = 0.05 + 0.9 * std::pow((x + 60.0 * y) / 2400, 1.5);
            return UnitColor{tone, tone * (0.7 + 0.3 * std::cos(x * 0.3)), tone * (0.8 + 0.2 * std::sin(y * 0.4)), 1};
        });
        // With the palette reversed, an index no longer rises with its tone, so counting indices
        // instead of palette values would give other curves.
        if (c.format == PixelFormat::Gray8) std::reverse(scene->GetPalette(), scene->GetPalette() + 256);

        RenderRig fitted;
        fitted.BuildLevels(scene);
        CDevelopLightingParams& lighting = LightingIn(fitted.params, CDevelopLightingParams::kModeAdvanced);
        lighting.Advanced.BrighteningComp = c.brighteningComp;
        lighting.Advanced.DarkeningComp = c.darkeningComp;
        On(fitted.params.Exposure).Exposure = c.stops;
        CDevelopWhiteBalanceParams& white = On(fitted.params.WhiteBalance);
        white.AsShot = 0;
        white.Temperature = c.kelvin;
        white.Tint = c.tint;
        white.Strength = 80;
        fitted.core.FitLightingTo(scene, fitted.params);
        ASSERT_TRUE(fitted.core.AreLightingHistogramsValid()) << label;

        // The last argument is the strength of 80 set above, as a fraction.
        const ChannelGains gains = CalcWhiteBalanceMultipliers(c.kelvin, c.tint, 0.8);
        const Histograms counts =
            CountedHistograms(scene, fitted.core.LocalContrast().GetBrighteningLevelImage(),
                              fitted.core.LocalContrast().GetDarkeningLevelImage(), c.stops, gains);
        CLCELightCurve reference;
        reference.SetPerceptualThresholds(true);
        reference.SetHistograms(counts.brightening, counts.darkening);
        RenderRig given;
        // The copy brings the same exposure, white balance and lighting mode, so the two rigs
        // differ just in where their curves come from. It has to precede the stored curves, or it
        // would overwrite them.
        given.params = fitted.params;
        given.params.Lighting.UseStoredCurves = 1;
        ASSERT_TRUE(reference.BuildAutoBrightenCurve(c.brighteningComp, reference.GetTuning().MOGBrightenSigma, 1,
                                                     given.params.Lighting.BrighteningCurve));
        ASSERT_TRUE(reference.BuildAutoDarkenCurve(c.darkeningComp, reference.GetTuning().MOGDarkenSigma, 1,
                                                   given.params.Lighting.DarkeningCurve));
        // Two unit curves would leave the probe unlit in both rigs, and the images could match
        // without any fit.
        ASSERT_NE(given.params.Lighting.BrighteningCurve, UnitGainCurve()) << label;
        ASSERT_NE(given.params.Lighting.DarkeningCurve, UnitGainCurve()) << label;

        // The probe is not the scene, so a match expects the curves fitted to the scene to stay in
        // use here.
        const CDIBPtr automatic = ProbeWith(fitted);
        EXPECT_TRUE(SameImage(automatic, ProbeWith(given))) << label;
    }
}

// A RAW image is counted as its camera phase leaves it, camera curves included, once for each pixel by its darkening
// level.
TEST(RawCamera, AutomaticLightingIsFittedToTheCameraPhaseAgainstTheLevels) {
    for (const double stops : {-0.6}) {
        RenderRig fitted(true);
        fitted.context.cameraCurves.Valid = true;
        // The two curves bend in opposite directions, 0.4 up to 0.55 and 0.5 down to 0.42, so
        // leaving either out would change the samples that are counted.
        fitted.context.cameraCurves.Curves[0] = {3, {0, 0.4, 1}, {0, 0.55, 1}};
        fitted.context.cameraCurves.Curves[3] = {3, {0, 0.5, 1}, {0, 0.42, 1}};
        const CDIBPtr scene = PaintImage(60, 40, PixelFormat::RGBA64, [](int x, int y) {
            const double tone = 0.03 + 0.8 * std::pow((x + 60.0 * y) / 2400, 1.2);
            return UnitColor{tone, tone * (0.7 + 0.3 * std::cos(x * 0.3)), tone * (0.8 + 0.2 * std::sin(y * 0.4)), 1};
        });
        const CDIBPtr source = fitted.SourceOf(scene);
        fitted.BuildLevels(scene);
        On(fitted.params.Exposure).Exposure = stops;
        // The exposure is set before this render, which stops after the camera phase and returns
        // the samples to count. The fit below gets the unrendered source and must reach the same
        // samples by itself.
        const CDIBPtr camera =
            fitted.core.RenderRAW(source, fitted.params, {.rect = source->GetRect(), .phases = RawPhases::Camera});
        ASSERT_TRUE(camera);

        // A fatal assertion inside a helper leaves just the helper. This macro also ends the test,
        // which would otherwise go on with an unfinished fit.
        ASSERT_NO_FATAL_FAILURE(FitAdvancedLighting(fitted, source));

        const Histograms counts = CountedCameraLevels(camera, fitted.core.LocalContrast().GetBrighteningLevelImage(),
                                                      fitted.core.LocalContrast().GetDarkeningLevelImage());
        RenderRig given(true);
        // The camera curves belong to the context and not to the parameters, so they are copied
        // separately. Without them the second rig would render the probe differently whatever its
        // lighting.
        given.context.cameraCurves = fitted.context.cameraCurves;
        given.params = fitted.params;
        ASSERT_NO_FATAL_FAILURE(StoreCurvesBuiltFrom(counts, given.params));

        // One converted probe serves both rigs, so a difference between the results cannot come
        // from their input.
        const CDIBPtr probe = fitted.SourceOf(Probe());
        const CDIBPtr automatic = LitUnderRamps(fitted, probe);
        ASSERT_TRUE(automatic);
        EXPECT_TRUE(SameImage(automatic, LitUnderRamps(given, probe))) << stops;
    }
}

}  // namespace
}  // namespace ovk::test

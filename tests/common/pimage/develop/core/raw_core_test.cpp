/*
 * Renders tiny synthetic RAW images through the whole core and compares the pixels with colours
 * worked out from short formulas. A test changes the params and context inherited from the rig,
 * then Shoot turns a flat colour into sensor samples, renders them and hands back the first pixel
 * on a scale of 0 to 255. Most expectations are written as linear light and encoded as sRGB just
 * before the comparison. Settings pile up within a test, so a later expectation depends on the
 * lines before it, while the next test starts from a new fixture.
 */
#include <numbers>

#include "tests/common/pimage/develop/core/render_rig.h"

namespace ovk::test {
namespace {

class RawCore : public testing::Test, protected RenderRig {
protected:
    RawCore() : RenderRig(true) {}

    // What becomes of one pixel, from 0 to 255.
    Triple<double> Develop(const CDIBPtr& source) {
        const Rgba pixel = PixelAt(Render(source), 0, 0);
        return {pixel[0] / 257.0, pixel[1] / 257.0, pixel[2] / 257.0};
    }
    Triple<double> Shoot(UnitColor color) { return Develop(Photograph(FlatImage(1, 1, PixelFormat::RGBA64, color))); }

    static void ExpectColor(const Triple<double>& actual, const Triple<double>& expected, double tolerance = 1.0) {
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(actual[channel], expected[channel], tolerance) << channel;
    }
    static void ExpectGrey(const Triple<double>& actual, double linear) {
        const double level = EncodeSRGB(linear) * 255;
        ExpectColor(actual, {level, level, level});
    }

    // The sRGB level of linear 0.1, so that tests can reckon in linear light: one stop more is
    // simply 0.2.
    const double kGrey = EncodeSRGB(0.1);
};

TEST_F(RawCore, GivesBackTheColoursThatWerePhotographed) {
    for (const UnitColor& color :
         {UnitColor{0.5, 0.5, 0.5}, {0.8, 0.2, 0.2}, {0.2, 0.7, 0.3}, {0.2, 0.3, 0.9}, {1, 1, 1}}) {
        ExpectColor(Shoot(color), {color[0] * 255, color[1] * 255, color[2] * 255});
    }
}

TEST_F(RawCore, ExposureIsLinearWhereverItComesFrom) {
    On(params.Exposure).Exposure = 1;
    ExpectGrey(Shoot({kGrey, kGrey, kGrey}), 0.2);
    context.rawSettings.renderParams.baselineExposure = 0.5;
    ExpectGrey(Shoot({kGrey, kGrey, kGrey}), 0.2 * std::sqrt(2));
    // The stops add up, global, baseline and masked: 1 + 0.5 - 1 leaves half a stop, hence 0.1
    // times the square root of 2.
    Under(params.TuningGradients, FlatImage(1, 1, PixelFormat::Gray8, {1})).Exposure = -1;
    ExpectGrey(Shoot({kGrey, kGrey, kGrey}), 0.1 * std::sqrt(2));
}

TEST_F(RawCore, FillLightFollowsItsFormulaWithAndWithoutAMask) {
    // The curve's base is 20 * 0.5 * 0.5 + 1 = 6, which lifts 0.1 to about 0.226. Below, 0.25
    // global and 0.25 under a full mask must add up to the same 0.5.
    const double filled = std::log(5 * 0.1 + 1) / std::log(6);
    On(params.Exposure).FillLight = 0.5;
    ExpectGrey(Shoot({kGrey, kGrey, kGrey}), filled);
    params.Exposure.FillLight = 0.25;
    Under(params.TuningBrushes, FlatImage(1, 1, PixelFormat::Gray8, {1})).FillLight = 0.25;
    ExpectGrey(Shoot({kGrey, kGrey, kGrey}), filled);
}

TEST_F(RawCore, ContrastIsTheSameWithAndWithoutAMask) {
    On(params.Exposure).Contrast = 50;
    const Triple<double> global = Shoot({0.8, 0.7, 0.6});
    params.Exposure.Contrast = 10;
    Under(params.TuningBrushes, FlatImage(1, 1, PixelFormat::Gray8, {1})).Contrast = 40;
    // The tolerance is wider because the masked path reads a table by the high byte of the sample
    // alone, which is coarser than the global curve.
    ExpectColor(Shoot({0.8, 0.7, 0.6}), global, 2);
}

TEST_F(RawCore, ContrastBendsTheWorkingSpaceTowardASine) {
    const double tone = std::pow(0.1, 1 / 1.8);
    On(params.Exposure).Contrast = 50;
    // A contrast of 50 replaces the tone by the sine curve entirely. Linear 0.1 is 0.278 in the
    // 1.8 gamma working space, bends to about 0.179 there and returns to linear as about 0.045.
    ExpectGrey(Shoot({kGrey, kGrey, kGrey}), std::pow((1 - std::cos(tone * std::numbers::pi)) / 2, 1.8));
}

TEST_F(RawCore, HighlightRecoveryMixesInARepeatedLogarithm) {
    On(params.Exposure).Exposure = 4;
    params.Exposure.HighlightRecovery = 1;
    // Four stops bring 0.1 to 1.6, beyond white. Ten folds shrink that to about 0.19, and the
    // mixture below comes to about 0.61, back within range.
    double folded = 1.6;
    for (int fold = 0; fold < 10; ++fold) folded = std::log1p(folded);
    ExpectGrey(Shoot({kGrey, kGrey, kGrey}), 0.3 * 1.6 + 0.7 * folded);
}

TEST_F(RawCore, ABlownHighlightStaysNeutral) {
    const CDIBPtr blown = FlatImage(1, 1, PixelFormat::RGBA64, {1, 1, 1, 1});
    for (const double recovery : {0.0, 0.7}) {
        On(params.Exposure).Exposure = -2;
        params.Exposure.HighlightRecovery = recovery;
        const Triple<double> color = Develop(blown);
        // Shows that the exposure really pulled the pixel down; three channels all stuck at white
        // would pass the neutrality check for nothing.
        EXPECT_LT(color[1], 200);
        ExpectColor(color, {color[1], color[1], color[1]});
    }
}

TEST_F(RawCore, AWhiteOfNoStrengthIsTheCamerasOwn) {
    On(params.WhiteBalance).AsShot = 0;
    params.WhiteBalance.Temperature = 2800;
    params.WhiteBalance.Strength = 0;
    ExpectGrey(Shoot({kGrey, kGrey, kGrey}), 0.1);
}

TEST_F(RawCore, EncodesForTheNamedProfileWithOrWithoutTheTuningStage) {
    // Names are matched with their case: the lower-case one is not recognised and gets the sRGB
    // encoding.
    const std::pair<const wchar_t*, double> profiles[] = {{L"ProPhoto.icm", std::pow(0.1, 1 / 1.8)},
                                                          {L"ColorMatchRGB.icc", std::pow(0.1, 1 / 1.8)},
                                                          {L"AdobeRGB1998.icc", std::pow(0.1, 1 / 2.2)},
                                                          {L"prophoto.icm", kGrey}};
    for (const double clarity : {0.0, 0.5}) {
        for (const auto& [name, encoded] : profiles) {
            On(params.Exposure).ClarityStrength = clarity;
            On(params.ColorProfile).ProfileName = name;
            ExpectColor(Shoot({kGrey, kGrey, kGrey}), {encoded * 255, encoded * 255, encoded * 255}, 0.3);
        }
    }
}

TEST_F(RawCore, InLegacyModeTheCameraCurvesBringTheGamma) {
    params.BrightnessContrastCurves.UseLegacyCameraCurve = 1;
    // Together with the sample scale this doubles the value, so linear 0.1 comes out as 0.2 * 255
    // = 51 with no gamma applied.
    context.rawSettings.renderParams.whiteLevel = kSensorWhite / 4;
    context.rawSettings.sampleScale = 2;
    ExpectColor(Shoot({kGrey, kGrey, kGrey}), {51, 51, 51});
    context.cameraCurves.Valid = true;
    context.cameraCurves.Curves[0] = {3, {0, 0.2, 1}, {0, 0.4, 1}};
    ExpectColor(Shoot({kGrey, kGrey, kGrey}), {102, 102, 102});
    // Active curves take the place of the camera's: red and green fall from 102 back to 51,
    // although Curves[0] is still set.
    for (ToneCurveChannel* curve : On(params.BrightnessContrastCurves).Channels()) {
        static_cast<CurveNodes&>(*curve) = context.cameraCurves.Curves[1];
    }
    params.BrightnessContrastCurves.B.NodesY[1] = 0;
    ExpectColor(Shoot({kGrey, kGrey, kGrey}), {51, 51, 0});
}

TEST_F(RawCore, MakesDoWithoutMultipliersProfileOrColour) {
    const double level = 0.1 * kSensorWhite / 65535;
    context.asShotMultipliers = {};
    ExpectGrey(Develop(FlatImage(1, 1, PixelFormat::RGBA64, {level, level, level})), 0.1);
    context.rawSettings.renderParams = CRAWRenderParams();
    ExpectGrey(Develop(FlatImage(1, 1, PixelFormat::RGBA64, {level, level, level})), 0.1);
    // With a single channel only the first sample counts; the 0 and 1 beside it must not tint the
    // grey.
    context.rawSettings.colorChannels = 1;
    ExpectGrey(Develop(FlatImage(1, 1, PixelFormat::RGBA64, {level, 0, 1})), 0.1);
}

TEST_F(RawCore, RefusesOtherDepthsAndAWhiteLevelOfZero) {
    EXPECT_FALSE(Render(CreateDIB(2, 2, PixelFormat::BGR24)));
    context.rawSettings.maxSampleValue = 0;
    EXPECT_FALSE(Render(CreateDIB(2, 2, PixelFormat::RGBA64)));
}

TEST_F(RawCore, DefringesOnlyPurpleThatTheMapMarks) {
    const CDIBPtr source = Photograph(PaintImage(4, 2, PixelFormat::RGBA64, [](int, int y) {
        return y == 0 ? UnitColor{0.6, 0.3, 0.7} : UnitColor{0.3, 0.7, 0.3};
    }));
    params.ChromaticAberration.nDefringeStrength = 10;
    const CDIBPtr plain = Render(source);
    const CDIBPtr result = core.RenderRAW(source, params, {.rect = source->GetRect(), .fringeMap = LeftHalfMask(4, 2)});
    // Purple loses its saturation, so blue comes down to green. The right half lies outside the
    // map and the lower row is green, so both must match the plain render exactly.
    EXPECT_NEAR(PixelAt(result, 0, 0)[2], PixelAt(result, 0, 0)[1], 100);
    EXPECT_EQ(PixelAt(result, 3, 0), PixelAt(plain, 3, 0));
    EXPECT_EQ(PixelAt(result, 0, 1), PixelAt(plain, 0, 1));
}

TEST_F(RawCore, CountsInTheWorkingSpaceAndInTheOutputProfile) {
    context.statistics = true;
    const CDIBPtr source = Photograph(FlatImage(3, 2, PixelFormat::RGBA64, {kGrey, kGrey, kGrey}));
    for (const double clarity : {0.0, 0.5}) {
        On(params.Exposure).ClarityStrength = clarity;
        ASSERT_TRUE(core.RenderRAW(source, params, {.rect = source->GetRect(), .statistics = true}));
        // All six pixels fall into one bin: 0.1 is 0.278 at gamma 1.8, near 71 of 255, and 0.349
        // in sRGB, near 89.
        EXPECT_EQ(core.Statistics().render.GetSlot().counts[kHistogramGreen][71], 6u);
        EXPECT_EQ(core.Statistics().final.GetSlot().counts[kHistogramGreen][89], 6u);
    }
}

TEST_F(RawCore, TheEffectsAreCountedAtFullDepthAndTheirFailureKeepsTheHistogram) {
    context.statistics = true;
    On(params.Exposure).Dehaze = 50;
    // Succeeds only for the deep copy, which the tuning stage narrows.
    CRenderCore picky(context, [](const CDIBPtr& image, const CDevelopParams&, SIZE) {
        return image->Is16BitPerSample() ? image : CDIBPtr();
    });
    const CDIBPtr source = Photograph(FlatImage(3, 2, PixelFormat::RGBA64, {1, 1, 1}));
    for (const double clarity : {0.0, 0.5}) {
        params.Exposure.ClarityStrength = clarity;
        ASSERT_TRUE(picky.RenderRAW(source, params, {.rect = source->GetRect(), .statistics = true}));
        // Every pixel is white, so the clipped share must be whole in both passes, even when the
        // callback returns null for the narrowed copy.
        EXPECT_DOUBLE_EQ(picky.Statistics().clipped.white, 1.0);
    }
}

TEST_F(RawCore, OnlyTheTuningStageShowsTheClippingOfAMonochromeSensor) {
    context.rawSettings.colorChannels = 1;
    context.ShowClipping = true;
    const CDIBPtr blown = FlatImage(1, 1, PixelFormat::RGBA64, {1, 1, 1});
    ExpectColor(Develop(blown), {255, 255, 255});
    On(params.Exposure).ClarityStrength = 0.5;
    // Red is the clipping mark; without clarity the same pixel stayed white although ShowClipping
    // was already on.
    ExpectColor(Develop(blown), {255, 0, 0});
}

}  // namespace
}  // namespace ovk::test

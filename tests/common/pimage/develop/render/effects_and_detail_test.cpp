/*
 * Pins down the numbers behind the effects, sharpening and noise stages. Flat greys go straight
 * through ApplyEffects, so that a blend can be worked out by hand, while sharpening and noise
 * reduction run through Develop and are compared with an equivalent recipe or a direct run of the
 * filter. The added-colour blends use the Direct2D fixture; the plain tests do without it.
 */
#include "common/pimage/d2d/nlm/pyramid_nlm_denoise.h"
#include "common/pimage/develop/core/effects_stage.h"
#include "common/pimage/develop/render/detail_stage.h"
#include "tests/common/pimage/d2d/d2d_fixture.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

constexpr SIZE kSize{48, 32};

CDIBPtr Scene() {
    return SceneImage(kSize.cx, kSize.cy, PixelFormat::BGR24);
}

CDIBPtr Grey(int level) {
    const double value = level / 255.0;
    return FlatImage(kSize.cx, kSize.cy, PixelFormat::BGR24, {value, value, value, 1});
}

// Before any blending, the effect is seven tenths of the image and three tenths of the grey.
CDevelopParams AddedGrey(int level, int opacityPercent, int blendMode) {
    CDevelopParams params;
    params.Style.Active = params.Style.EnableAddColor = 1;
    // Repeats the level in all three bytes, so the channel order does not matter: 80 gives
    // 0x505050. The level must stay within 0 to 255.
    params.Style.AddColorColor = level * 0x010101;
    params.Style.AddColorOpacity = opacityPercent;
    params.Style.AddColorBlendMode = blendMode;
    return params;
}

// A table that inverts greys.
void InvertByTable(CDevelopLUTParams& lut) {
    lut.Active = 1;
    lut.Opacity = 100;
    lut.ExtentX = lut.ExtentY = lut.ExtentZ = 2;
    // Each bit of the corner number is one coordinate, and the output is its opposite: corner 0
    // gives white, corner 7 black. The values are appended, so the table must start empty.
    for (int corner = 0; corner < 8; ++corner) {
        for (int axis = 0; axis < 3; ++axis) lut.Data.push_back(corner >> axis & 1 ? 0.0f : 1.0f);
    }
}

using EffectsStageTest = Direct2DTest;

TEST_F(EffectsStageTest, MixesByOpacityAndTakesDodgeAndBurnForTheLinearOnes) {
    const struct {
        int opacityPercent, blendMode, expected;
    } cases[] = {{100, 0, 164}, {50, 0, 182}, {100, 3, 255}, {100, 4, 200 + 164 - 255}};
    // The effect is 0.7 x 200 + 0.3 x 80 = 164. Half opacity lands midway to 200, at 182; mode 3
    // adds 200 + 164 and clips at 255; mode 4 gives 109.
    for (const auto& each : cases) {
        const CDIBPtr result = ApplyEffects(Grey(200), AddedGrey(80, each.opacityPercent, each.blendMode), kSize);
        EXPECT_LE(MaxDifference(result, Grey(each.expected)), 1) << each.blendMode;
    }
    // The sum above clips, which a colour dodge would do too. Here the effect is 70 + 24 = 94 and
    // the sum stays below white, so only a linear dodge gives 194.
    EXPECT_LE(MaxDifference(ApplyEffects(Grey(100), AddedGrey(80, 100, 3), kSize), Grey(100 + 94)), 1);
}

TEST_F(EffectsStageTest, TheTableComesBeforeTheAddedColour) {
    CDevelopParams params = AddedGrey(0, 100, 0);
    InvertByTable(params.LUT);
    // Inverted first, 55 becomes 200, and seven tenths of that is 140. The other order would give
    // about 216.
    EXPECT_LE(MaxDifference(ApplyEffects(Grey(55), params, kSize), Grey(140)), 2);
    // An extent of zero turns the table off although its data is still there: 60 x 0.7 = 42.
    params.LUT.ExtentY = 0;
    EXPECT_LE(MaxDifference(ApplyEffects(Grey(60), params, kSize), Grey(42)), 1);
}

TEST(EffectsStage, FailsWithoutADeviceOrWhenTheGrainIsCancelled) {
    EXPECT_FALSE(Develop(Scene(), AddedGrey(80, 100, 0)));
    CDevelopParams skipped = AddedGrey(80, 100, 0);
    skipped.SkipEffects = 1;
    EXPECT_TRUE(SameImage(NewDevelopProcessor()->Run(Scene(), skipped), Scene()));

    CDevelopParams grain;
    ControlNamed("Grain").apply(grain, kSize);
    // Grain needs no device, so the null result comes from this callback's refusal to go on.
    const auto stop = [](int, int) { return false; };
    grain.SetProgress(Progress::To(stop));
    EXPECT_FALSE(ApplyEffects(Scene(), grain, kSize));
}

CDIBPtr Sharpened(int amount, int radius, double scale) {
    CDevelopParams params;
    params.Sharpening.Active = 1;
    params.Sharpening.Amount = amount;
    params.Sharpening.Radius = radius;
    CDevelopRenderContext context;
    // The picture keeps its size; only the scale that the stage is told changes.
    context.renderScale = scale;
    return Develop(Scene(), params, context);
}

TEST(DetailStage, TheScaleShrinksTheRadiusToAPixelAndThenTheAmount) {
    EXPECT_TRUE(SameImage(Sharpened(120, 8, 0.25), Sharpened(120, 2, 1)));
    // A radius of 0.25 is held at 1 and the amount shrinks instead: 122 x 0.25 = 30.5, rounded to
    // 31.
    EXPECT_TRUE(SameImage(Sharpened(122, 1, 0.25), Sharpened(31, 1, 1)));
    EXPECT_FALSE(SameImage(Sharpened(31, 1, 1), Scene()));
}

TEST(DetailStage, ADetailGroupSwitchesOnAnInactiveSharpeningSection) {
    CDevelopParams params;
    params.Sharpening.Amount = 75;
    params.Sharpening.Radius = 2;
    CDevelopRenderContext forced;
    forced.forceSharpening = true;
    // The force switch alone does not wake an inactive section, even with an amount set.
    EXPECT_TRUE(SameImage(Develop(Scene(), params, forced), Scene()));
    params.DetailBrushes.Active = 1;
    EXPECT_TRUE(SameImage(Develop(Scene(), params), Sharpened(75, 2, 1)));
}

// Either of the first two forced noise switches runs the noise filter, which shows its detail, even with no amounts.
TEST(DetailStage, AForcedNoiseSwitchRunsTheNoiseFilterWithoutAmounts) {
    for (const int forced : {0, 1}) {
        SCOPED_TRACE(forced);
        CDevelopParams params;
        params.NoiseReduction.Active = 1;
        params.NoiseReduction.Luma = params.NoiseReduction.Color = 0;
        CDevelopRenderContext context;
        context.forceNoise[forced] = true;

        CPyramidNLMDenoiseParams denoise;
        denoise.m_scale = 1;
        denoise.m_lumaAmount = denoise.m_colorAmount = 0;
        denoise.m_lumaStrength = static_cast<float>(params.NoiseReduction.LumaStrength);
        // Switch 0 shows the luma detail and switch 1 the colour detail, so exchanged switches
        // would fail.
        denoise.m_showLumaDetail = forced == 0;
        denoise.m_showColorDetail = forced == 1;
        denoise.m_preserveDetail = static_cast<float>(params.NoiseReduction.PreserveDetail);
        denoise.m_preserveDetailThreshold = static_cast<float>(params.NoiseReduction.PreserveDetailThreshold);
        const CDIBPtr expected = CPyramidNLMDenoise().Run(Scene(), denoise);
        ASSERT_TRUE(expected);
        // The filter must change the picture even at zero amounts, or the next check would also
        // pass if it never ran.
        EXPECT_FALSE(SameImage(expected, Scene()));
        EXPECT_TRUE(SameImage(Develop(Scene(), params, context), expected));
    }
}

}  // namespace
}  // namespace ovk::test

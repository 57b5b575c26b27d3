// Simple lighting is the light curve built from its three values, each in its own place; toning takes its stages in
// their order.

#include "common/pimage/develop/corrections/lighting/light_curve.h"
#include "tests/common/pimage/develop/core/render_rig.h"

namespace ovk::test {
namespace {

TEST(RgbCore, SimpleLightingBuildsTheCurvesFromItsShadowsMidtonesAndHighlights) {
    const CDIBPtr scene = SceneImage(60, 40, PixelFormat::BGR24);
    const double kValues[][3] = {{0.5, 0, 0}, {0, 0.4, 0}, {0, 0, -0.6}, {0.5, -0.3, 0.2}};
    for (const auto& [shadows, midtones, highlights] : kValues) {
        SCOPED_TRACE(testing::Message() << shadows << ", " << midtones << ", " << highlights);
        RenderRig simple;
        simple.BuildLevels(scene);
        CDevelopLightingParams& lighting = LightingIn(simple.params, CDevelopLightingParams::kModeSimple);
        lighting.Simple.Shadows = shadows;
        lighting.Simple.Midtones = midtones;
        lighting.Simple.Highlights = highlights;

        CLCELightCurve curve;
        curve.SetPerceptualThresholds(true);
        curve.BuildSimpleCurves(shadows, midtones, highlights);
        RenderRig stored;
        stored.BuildLevels(scene);
        // The values still switch lighting on; the stored curves replace what they would build.
        LightingIn(stored.params, CDevelopLightingParams::kModeSimple).UseStoredCurves = 1;
        stored.params.Lighting.Simple = lighting.Simple;
        stored.params.Lighting.BrighteningCurve = curve.GetBrightenCurve();
        stored.params.Lighting.DarkeningCurve = curve.GetDarkenCurve();
        const CDIBPtr expected = stored.Render(scene);
        ASSERT_FALSE(SameImage(expected, scene));
        EXPECT_TRUE(SameImage(simple.Render(scene), expected));
    }
}

// Each toning stage alone is exact on a neutral rest, so two renders make the two stages in their order.
TEST(RgbCore, CrossProcessComesBeforeSplitTone) {
    const CDIBPtr scene = SceneImage(60, 40, PixelFormat::RGBA64);
    RenderRig cross;
    On(cross.params.Style).CrossProcessStrength = 0.8;
    RenderRig split;
    On(split.params.SplitTone).ShadowsSaturation = 60;
    split.params.SplitTone.HighlightsSaturation = 40;
    split.params.SplitTone.HighlightsHue = 200;
    RenderRig both;
    both.params.Style = cross.params.Style;
    both.params.SplitTone = split.params.SplitTone;
    const CDIBPtr expected = split.Render(cross.Render(scene));
    ASSERT_FALSE(SameImage(expected, cross.Render(split.Render(scene))));
    EXPECT_TRUE(SameImage(both.Render(scene), expected));
}

}  // namespace
}  // namespace ovk::test

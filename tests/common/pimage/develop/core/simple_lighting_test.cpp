// Simple lighting is the light curve built from its three values, each in its own place.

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

}  // namespace
}  // namespace ovk::test

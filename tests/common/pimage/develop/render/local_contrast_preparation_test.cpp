#include "tests/common/pimage/develop/core/render_rig.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

// Before lighting, the develop builds the level images of the 8-bit picture with radii from its shorter side m: m / 2
// for brightening and m / 10 for darkening from each pixel's extremes, or m / 2 for both from the luminance when the
// curves are the legacy response curves. The sides are odd so that both divisions drop a fraction.
TEST(LocalContrastPreparation, TakesItsRadiiFromTheShorterSide) {
    struct Case {
        SIZE size;
        bool legacy;
        int brighteningRadius;
        int darkeningRadius;
        LevelsSource source;
    };
    const Case cases[] = {
        {{61, 47}, false, 23, 4, LevelsSource::MinimumAndMaximum},
        {{39, 59}, false, 19, 3, LevelsSource::MinimumAndMaximum},
        {{61, 47}, true, 23, 23, LevelsSource::Luminance},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        const CDIBPtr source = SceneImage(c.size.cx, c.size.cy, PixelFormat::BGR24);
        RenderRig rig;
        CDevelopLightingParams& lighting = LightingIn(rig.params, CDevelopLightingParams::kModeSimple);
        lighting.Simple.Shadows = 0.6;
        lighting.Simple.Highlights = -0.7;
        lighting.LegacyResponseCurves = c.legacy;

        CLocalContrastEnhancement levels;
        ASSERT_TRUE(
            levels.ApplyDirect(CDIBFactory::CloneDIB(source), c.brighteningRadius, c.darkeningRadius, c.source, {}));
        const CDIBPtr expected = rig.core.RenderRGB(source, rig.params,
                                                    {.rect = source->GetRect(),
                                                     .darkeningLevels = levels.GetDarkeningLevelImage(),
                                                     .brighteningLevels = levels.GetBrighteningLevelImage()});
        ASSERT_TRUE(expected);
        EXPECT_TRUE(SameImage(Develop(source, rig.params), expected));
    }
}

}  // namespace
}  // namespace ovk::test

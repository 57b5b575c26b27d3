// The full develop builds its lighting levels with the radii and the source that the response curves ask for, and
// renders with them.
#include "tests/common/pimage/develop/core/render_rig.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

TEST(LightingLevels, FollowTheResponseCurves) {
    // Not square, so that the short side decides.
    const CDIBPtr scene = SceneImage(72, 52, PixelFormat::BGR24);
    const int side = 52;
    for (const char* control : {"Lighting", "AutoLighting"}) {
        for (const bool legacy : {false, true}) {
            SCOPED_TRACE(testing::Message() << control << (legacy ? ", legacy curves" : ""));
            CDevelopParams params;
            ControlNamed(control).apply(params, {72, 52});
            params.Lighting.LegacyResponseCurves = legacy ? 1 : 0;
            // Darkening too, so that both level images count.
            params.Lighting.Simple.Highlights = 0.6;
            params.Lighting.Advanced.DarkeningComp = 0.5;

            RenderRig rig;
            rig.params = params;
            ASSERT_TRUE(rig.core.LocalContrast().ApplyDirect(
                CDIBFactory::CloneDIB(scene), side / 2, legacy ? side / 2 : side / 10,
                legacy ? LevelsSource::Luminance : LevelsSource::MinimumAndMaximum, {}));
            const CDIBPtr expected = rig.Render(scene);
            ASSERT_TRUE(expected);
            EXPECT_TRUE(SameImage(Develop(scene, params), expected));
        }
    }
}

}  // namespace
}  // namespace ovk::test

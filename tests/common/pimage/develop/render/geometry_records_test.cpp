// The geometry stage of the full develop hands each setting of the lens colour and of the vignette to its own field.
#include "common/pimage/develop/corrections/lens/vignette_correction.h"
#include "tests/common/pimage/develop/render/lens_colour_case.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

TEST(LensColourRecord, CarriesEachChromaticSettingInItsOwnField) {
    const LensColourCase cases[] = {
        {80, 0, 0, 1, 50}, {0, -90, 0, 1, 50}, {0, 0, 90, 3, 20}, {0, 0, 70, 1, 75}, {-60, 45, 80, 4, 35},
    };
    const CDIBPtr scene = SceneImage(64, 48, PixelFormat::BGR24);
    for (const LensColourCase& each : cases) {
        SCOPED_TRACE(testing::Message() << each);
        CDistortionCorrectionParams record = each.Record();
        const CDIBPtr expected = CDistortionCorrection().Run(scene, record);
        ASSERT_TRUE(expected);
        ASSERT_FALSE(SameImage(expected, scene));
        EXPECT_TRUE(SameImage(Develop(scene, each.Recipe()), expected));
    }
}

// Each row differs from the one before in one field, so that each field is seen to reach the picture.
TEST(VignetteRecord, CarriesTheRadiusAndTheStrengthInTheirOwnFields) {
    const CDIBPtr scene = SceneImage(64, 48, PixelFormat::BGR24);
    CDIBPtr before = scene;
    for (const auto& [radius, strength] : {std::pair{50, 40}, {20, 40}, {20, -60}, {80, -60}, {35, 70}}) {
        SCOPED_TRACE(testing::Message() << radius << ", " << strength);
        CDevelopParams params;
        params.Vignette.Active = 1;
        params.Vignette.Radius = radius;
        params.Vignette.Strength = strength;
        CVignetteCorrectionParams record;
        record.radius = radius;
        record.strength = strength;
        const CDIBPtr expected = CVignetteCorrection().Run(scene, record);
        ASSERT_TRUE(expected);
        ASSERT_FALSE(SameImage(expected, before));
        EXPECT_TRUE(SameImage(Develop(scene, params), expected));
        before = expected;
    }
}

}  // namespace
}  // namespace ovk::test

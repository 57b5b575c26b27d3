// Each mask of a group goes through the geometry as the picture does, but without the vignette, the colour
// corrections or retouching, resampled as a mask, and without the file's turn when it has that already.
#include "common/pimage/image/rotate.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

constexpr SIZE kSize{60, 40};

TEST(MaskGeometry, EachMaskTakesTheGeometryStepsOfThePicture) {
    const std::vector<const char*> kRecipes[] = {
        {"Straighten"}, {"Perspective", "Crop"}, {"Vignette", "RedShift", "Straighten"}, {"Heal", "QuarterTurn"}};
    const struct {
        const char* name;
        bool raw;
        MaskGeometry geometry;
        bool allowOriented;
    } cases[] = {
        {"RGB", false, MaskGeometry::Source, false},
        {"turned RAW", true, MaskGeometry::Source, true},
        {"turned RAW, masks turned already", true, MaskGeometry::Oriented, true},
    };
    for (const auto& recipe : kRecipes) {
        for (const auto& each : cases) {
            SCOPED_TRACE(testing::Message() << each.name << ", " << recipe.front() << " to " << recipe.back());
            CDevelopParams params;
            for (const char* name : recipe) ControlNamed(name).apply(params, kSize);
            CDevelopRenderContext context = each.raw ? RawContext() : CDevelopRenderContext();
            context.rawSettings.rotation = 90;
            CSelectiveAdjustmentGroup& group = params.TuningGradients;
            SelectiveAdjustment& adjustment = LeftHalfAdjustment(group, kSize);
            adjustment.Exposure = 0.5;
            // A soft diagonal, so that the resampling shows.
            adjustment.Mask = PaintImage(kSize.cx, kSize.cy, PixelFormat::Gray8,
                                         [](int x, int y) { return UnitColor{std::clamp((x - y) / 12.0, 0.0, 1.0)}; });
            group.MaskProjection = each.geometry;
            const CDevelopParams before = params;

            const GeometryOptions options{.skipVignette = true,
                                          .geometryOnly = true,
                                          .skipOrientation = each.geometry == MaskGeometry::Oriented,
                                          .maskInterpolation = true};
            const CDIBPtr expected = GeometryStage(context).GeometryTransform(adjustment.Mask, before, options, {});
            ASSERT_TRUE(expected);
            TransformGroupMasks(group, before, context, each.allowOriented);
            ASSERT_TRUE(adjustment.Mask);
            EXPECT_TRUE(SameImage(adjustment.Mask, expected));
        }
    }
}

// Only a RAW page admits masks that are turned already: on an RGB page they stay as they are, so the picture is
// straightened and then toned under the mask as it came; on a RAW page they take the geometry without the file's turn.
TEST(MaskGeometry, TheFullDevelopAdmitsTurnedMasksOnlyOnRawPages) {
    for (const bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "RAW" : "RGB");
        CDevelopRenderContext context = raw ? RawContext() : CDevelopRenderContext();
        context.demosaic = false;
        context.rawSettings.rotation = 90;
        const CDIBPtr picture = SceneImage(kSize.cx, kSize.cy, raw ? PixelFormat::RGBA64 : PixelFormat::BGR24);
        CDevelopParams straightened;
        ControlNamed("Straighten").apply(straightened, kSize);
        const auto masked = [&](CDevelopParams params, MaskGeometry geometry, bool turned) {
            SelectiveAdjustment& adjustment = LeftHalfAdjustment(params.TuningBrushes, kSize);
            adjustment.Exposure = 0.8;
            if (turned) adjustment.Mask = RotateDIB(adjustment.Mask, 90);
            params.TuningBrushes.MaskProjection = geometry;
            return params;
        };
        const auto developed = [&](MaskGeometry geometry, bool turned) {
            return Develop(picture, masked(straightened, geometry, turned), context);
        };
        const CDIBPtr expected = raw ? developed(MaskGeometry::Source, false)
                                     : Develop(GeometryStage(context).GeometryTransform(picture, straightened, {}, {}),
                                               masked(CDevelopParams(), MaskGeometry::Source, false), context);
        ASSERT_TRUE(expected);
        ASSERT_FALSE(SameImage(expected, developed(MaskGeometry::Source, raw)));
        EXPECT_TRUE(SameImage(developed(MaskGeometry::Oriented, raw), expected));
    }
}

}  // namespace
}  // namespace ovk::test

/*
 * Checks that the geometry transform sends a point where the develop's filters really move it.
 * Small whole-number cases pin mirror, turn and crop, then the zoom and outline that the settings
 * functions derive from a recipe. The last test feeds those derived numbers to the real filters,
 * follows a marker through them and compares its place and the picture size with the transform's
 * answer. Stage sizes are calculated before a point is mapped.
 */
#include "common/pimage/develop/corrections/geometry/geometry_transform.h"

#include "common/pimage/develop/corrections/geometry/geometry_settings.h"
#include "common/pimage/develop/corrections/geometry/lens_fun_loader.h"
#include "common/pimage/filters/geometry/distortion_correction.h"
#include "common/pimage/filters/geometry/free_angle_rotate.h"
#include "common/pimage/filters/geometry/perspective_correction.h"
#include "common/pimage/image/rotate.h"
#include "tests/common/pimage/develop/corrections/geometry/known_lens.h"
#include "tests/support/markers.h"

namespace ovk {
namespace {

using namespace test;
using Stage = CDevelopGeometryTransform::Stage;

POINT Transformed(CDevelopGeometryTransform transform, POINT point) {
    transform.CalcStageSizes();
    return transform.TransformPoint(point);
}

TEST(GeometryTransform, MirrorsThenTurnsThenCrops) {
    constexpr SIZE kSize{100, 60};
    constexpr POINT kPoint{10, 20};
    EXPECT_EQ(Transformed({nullptr, kSize}, kPoint), kPoint);
    // The mirror turns the picture top to bottom, as the geometry stage does.
    EXPECT_EQ(Transformed({nullptr, kSize, 0, true}, kPoint), (POINT{10, 39}));
    // The mirror gives row 59 - 20 = 39, then the clockwise turn sends (x, y) to (59 - y, x), so
    // (10, 39) becomes (20, 10). Turning first would give (39, 89).
    EXPECT_EQ(Transformed({nullptr, kSize, 90, true}, kPoint), (POINT{20, 10}));

    CDevelopParams params;
    params.Rotation.Active = params.Crop.Active = 1;
    params.Rotation.Rotate90 = 2;
    // Rotate90 counts quarter turns and adds to the angle passed in: 2 * 90 + 180 is a full turn.
    EXPECT_EQ(Transformed({&params, kSize, 180}, kPoint), kPoint);
    params.Crop.Left = 0.255;
    // The crop starts at trunc(25.5 + 0.5) = 26, so column 10 becomes -16: a point outside the
    // crop is not clamped.
    EXPECT_EQ(Transformed({&params, kSize, 180}, kPoint), (POINT{-16, 20}));
    EXPECT_EQ(Transformed({&params, kSize, 180, false, true}, kPoint), kPoint);
    CDevelopCropParams other;
    other.Active = 1;
    other.Top = 0.25;
    // The flag drops the recipe's own crop but not the one passed beside it, whose top is 0.25 *
    // 60 = 15, hence row 20 - 15 = 5.
    EXPECT_EQ(Transformed({&params, kSize, 180, false, true, &other}, kPoint), (POINT{10, 5}));
}

// The crop's left edge and its width are each rounded; where the two reach past the image, the crop ends at its edge,
// as the crop step of the develop does.
TEST(GeometryTransform, ACropRoundedPastTheImageEndsAtItsEdge) {
    constexpr SIZE kSize{100, 60};
    struct Row {
        double left, right;
        LONG width;  // trunc(100 left + 0.5) + trunc(100 (right - left) + 0.5), at most 100, less the left edge.
        LONG x;      // Where column 50 goes.
    };
    // The first two rows overrun by one column, as in 26 + 75 = 101, and lose it; the third ends
    // at 1 + 50 = 51 and keeps its width.
    for (const Row& row : {Row{0.255, 1.0, 74, 24}, Row{0.005, 1.0, 99, 49}, Row{0.005, 0.5, 50, 49}}) {
        SCOPED_TRACE(row.left);
        CDevelopParams params;
        params.Crop.Active = 1;
        params.Crop.Left = row.left;
        params.Crop.Right = row.right;
        CDevelopGeometryTransform transform(&params, kSize);
        transform.CalcStageSizes();
        EXPECT_EQ(transform.GetStageSize(Stage::Final), (SIZE{row.width, kSize.cy}));
        EXPECT_EQ(transform.TransformPoint({50, 20}).x, row.x);
    }
}

TEST(GeometrySettings, TheLensZoomKeepsTheFrameFilled) {
    const std::tuple<int, int, int> rows[] = {{0, 0, 100},  {-35, 0, 103}, {35, 1, 98},
                                              {100, 1, 93}, {100, 0, 93},  {50, 0, 96}};
    for (const auto& [correction, legacy, percent] : rows) {
        CDevelopLensDistortionParams lens;
        lens.nCorrection = correction;
        lens.bLegacyScaleCalculation = legacy;
        EXPECT_EQ(CalcManualLensCorrection({600, 400}, lens).scalePercent, percent) << correction;
    }
}

TEST(GeometrySettings, TheOutlineIsStraightenedAndTouchesZero) {
    CDevelopParams params;
    params.Rotation.Active = 1;
    params.Rotation.StraightenAngle = 30.0;
    const PerspectiveOutline outline = CalcPerspectiveCorners({200, 100}, params);
    // The top edge drops 200 sin 30 = 100 along its length and the left edge leans 100 sin 30 = 50
    // across, so the top left corner sits at column 50 and the bottom left touches column 0.
    // Corners run clockwise from the top left.
    EXPECT_EQ(outline.corners, (std::array<POINT, 4>{{{50, 0}, {224, 100}, {174, 186}, {0, 86}}}));
    EXPECT_EQ(outline.size, (SIZE{224, 186}));
}

// Manual correction and lens profile go into one filter run. The wrapper is created even when the
// profile is off; m_useLensProfile carries that choice.
CDIBPtr CorrectLens(const CDIBPtr& image, const CDevelopLensDistortionParams& lens) {
    const ManualLensCorrection manual = CalcManualLensCorrection(image->GetSize(), lens);
    CDistortionCorrectionParams params;
    params.m_amount = manual.amount;
    params.m_model = manual.model;
    params.m_scalePercent = manual.scalePercent;
    params.m_useLensProfile = lens.bIsAutoCorrectionEnabled;
    params.m_lensWrapper = CLensFunLoader::GetInstance()->CreateModWrapper(lens.AutoLensCorrectionParams);
    return CDistortionCorrection().Run(image, params);
}

// The perspective outline already contains the straightening angle, so the free rotation runs only
// without perspective; doing both would tilt the picture twice.
CDIBPtr TiltAndStraighten(const CDIBPtr& image, const CDevelopParams& recipe) {
    if (!recipe.Perspective.Active) {
        CFreeAngleRotateParams params;
        params.m_angle = recipe.Rotation.StraightenAngle;
        return CFreeAngleRotate().Run(image, params);
    }
    const PerspectiveOutline outline = CalcPerspectiveCorners(image->GetSize(), recipe);
    CPerspectiveCorrectionParams params;
    params.m_corners.assign(outline.corners.begin(), outline.corners.end());
    params.m_imageRect = {0, 0, image->GetWidth(), image->GetHeight()};
    params.m_outputSize = outline.size;
    return CPerspectiveCorrection().Run(image, params);
}

TEST(GeometryTransform, FindsAMarkerSentThroughTheFilters) {
    struct Row {
        int correction, automatic, perspective;
        double angle;
    };
    constexpr SIZE kSize{900, 600};
    constexpr POINT kMarker{740, 130};
    for (const Row& row : {Row{60, 0, 0, 0.0}, Row{0, 1, 0, 0.0}, Row{-40, 1, 0, -7.0}, Row{30, 1, 1, 9.0}}) {
        SCOPED_TRACE(row.correction);
        CDevelopParams recipe;
        recipe.Rotation.Active = recipe.LensDistortion.Active = 1;
        recipe.Rotation.Rotate90 = -1;
        recipe.Rotation.StraightenAngle = row.angle;
        recipe.LensDistortion.nCorrection = row.correction;
        recipe.LensDistortion.bIsAutoCorrectionEnabled = row.automatic;
        recipe.LensDistortion.AutoLensCorrectionParams = KnownLens();
        recipe.Perspective.Active = row.perspective;
        // These are set even in the rows where perspective is inactive, so there the transform
        // must obey the Active flag, not the values.
        recipe.Perspective.Vertical = 20;
        recipe.Perspective.TrapezoidH = -10;

        // Turning by 270 degrees matches the recipe's Rotate90 of -1. The filters get the turned
        // 600 x 900 picture, while the transform gets the unturned size and marker and makes the
        // turn itself.
        const CDIBPtr turned = RotateDIB(MarkerImage(kSize, kMarker), 270);
        const CDIBPtr developed = TiltAndStraighten(CorrectLens(turned, recipe.LensDistortion), recipe);
        ASSERT_TRUE(developed);
        CDevelopGeometryTransform transform(&recipe, kSize);
        transform.CalcStageSizes();
        EXPECT_EQ(transform.GetStageSize(Stage::Final), developed->GetSize());
        EXPECT_LT(MarkerDistance(developed, transform.TransformPoint(kMarker)), 2.0);
    }
}

}  // namespace
}  // namespace ovk

/*
 * Carries a point from the source to the developed picture, stage by stage, without touching
 * pixels. CalcStageSizes derives the image size around each stage from the source size that the
 * constructor stores; until it has run, the later sizes are zero. TransformPoint hands those sizes
 * to the filters' own point functions. The lens wrapper is made on demand and kept between calls,
 * so TransformPoint changes the object.
 */
#include "common/pimage/develop/corrections/geometry/geometry_transform.h"

#include <algorithm>

#include "common/pimage/develop/corrections/geometry/geometry_settings.h"
#include "common/pimage/develop/corrections/geometry/lens_fun_loader.h"
#include "common/pimage/filters/geometry/distortion_correction.h"
#include "common/pimage/filters/geometry/free_angle_rotate.h"
#include "common/pimage/filters/geometry/perspective_correction.h"
#include "common/pimage/image/rotate.h"
#include "platform/rect.h"

namespace ovk {
namespace {

using platform::Saturate;

constexpr int kFullTurn = 360;

}  // namespace

CDevelopGeometryTransform::CDevelopGeometryTransform(const CDevelopParams* params, SIZE sourceSize, int rotationDegrees,
                                                     bool mirror, bool dropCrop, const CDevelopCropParams* cropOverride)
    : m_stageSizes{sourceSize},
      m_params(params ? *params : CDevelopParams()),
      m_rotation(rotationDegrees),
      m_mirror(mirror) {
    if (dropCrop) m_params.Crop.Active = 0;
    // The override brings its own Active flag, so it can switch the crop on or off.
    if (cropOverride) m_params.Crop = *cropOverride;
}

void CDevelopGeometryTransform::CalcStageSizes() {
    SIZE size = GetStageSize(Stage::Source);
    m_stageSizes.fill(size);

    // A quarter turn swaps the sides: 4000 x 3000 becomes 3000 x 4000.
    if (OrientationDegrees() == 90 || OrientationDegrees() == 270) size = {size.cy, size.cx};
    SetStageSizes({Stage::AfterOrientation, Stage::BeforePerspective}, size);

    // Perspective correction straightens as well.
    const SIZE warped = CalcWarpedSize(size, m_params);
    // With perspective active the straightened size already applies here, so both sides of the
    // straightening stage are equal.
    SetStageSizes({Stage::AfterPerspective, Stage::BeforeStraighten}, IsPerspectiveActive(m_params) ? warped : size);
    SetStageSizes({Stage::AfterStraighten, Stage::BeforeCrop}, warped);

    if (IsCropActive(m_params)) {
        const RECT crop = CalcCropRect(warped, m_params.Crop);
        size = {RectWidth(crop), RectHeight(crop)};
    } else {
        size = warped;
    }
    SetStageSizes({Stage::AfterCrop, Stage::Final}, size);
}

// Each step takes the point in the coordinates the previous one left, so the order has to match
// that of the stage sizes. Mirrored, row 0 of 100 becomes row 99.
POINT CDevelopGeometryTransform::TransformPoint(POINT source) {
    POINT point = source;
    // As the picture, top to bottom.
    if (m_mirror) point.y = Saturate(std::int64_t{GetStageSize(Stage::Source).cy} - point.y - 1);
    RotatePoints(GetStageSize(Stage::BeforeOrientation), OrientationDegrees(), {&point, 1});
    if (IsLensDistortionActive(m_params)) CorrectLens(GetStageSize(Stage::AfterOrientation), point);

    // Either branch straightens; running both would turn the point twice.
    if (IsPerspectiveActive(m_params)) {
        // These corners are straightened already.
        const SIZE image = GetStageSize(Stage::BeforePerspective);
        CPerspectiveCorrection::MapPoints(image, CalcPerspectiveCorners(image, m_params).corners, {&point, 1});
    } else if (IsStraightenActive(m_params)) {
        RotatePointStraighten(GetStageSize(Stage::BeforeStraighten), GetStageSize(Stage::AfterStraighten),
                              m_params.Rotation.StraightenAngle, point);
    }

    if (IsCropActive(m_params)) {
        // The same function as in CalcStageSizes, so that the origin and the cropped size round
        // alike.
        const RECT crop = CalcCropRect(GetStageSize(Stage::BeforeCrop), m_params.Crop);
        point = {Saturate(std::int64_t{point.x} - crop.left), Saturate(std::int64_t{point.y} - crop.top)};
    }
    return point;
}

void CDevelopGeometryTransform::RotatePointStraighten(SIZE before, SIZE after, double angleDegrees, POINT& point) {
    CFreeAngleRotate::RotatePoints(before, after, angleDegrees, {&point, 1});
}

void CDevelopGeometryTransform::SetStageSizes(std::initializer_list<Stage> stages, SIZE size) {
    for (const Stage stage : stages) m_stageSizes[static_cast<std::size_t>(stage)] = size;
}

// From 0 to 359.
int CDevelopGeometryTransform::OrientationDegrees() const {
    // The remainder of a negative rotation is negative, so two turns are added: -270 with -90
    // gives -360, then 360, and finally 0.
    return (m_rotation % kFullTurn + QuarterTurnDegrees(m_params) + 2 * kFullTurn) % kFullTurn;
}

void CDevelopGeometryTransform::CorrectLens(SIZE image, POINT& point) {
    // For a manual correction alone the wrapper stays null.
    if (m_params.LensDistortion.bIsAutoCorrectionEnabled) UpdateLensWrapper(image);
    const ManualLensCorrection manual = CalcManualLensCorrection(image, m_params.LensDistortion);
    CDistortionCorrection::MapPoint(image, manual.amount, manual.model, manual.scalePercent, point, m_lensWrapper);
}

void CDevelopGeometryTransform::UpdateLensWrapper(SIZE image) {
    // The recipe never changes, so a lens that the library refused is not searched for again at every point.
    if (!m_lensWrapper && std::exchange(m_lensAsked, true)) return;
    LensDistortionProfile reversed = m_params.LensDistortion.AutoLensCorrectionParams;
    reversed.m_bFlag1 = 1;
    // A different size needs a new wrapper. Should that one fail, the pointer is null and the test
    // at the top ends later calls.
    if (m_lensWrapper && m_lensWrapper->IsSameLens(&reversed, image.cy, image.cx)) return;
    m_lensWrapper = CLensFunLoader::GetInstance()->CreateModWrapper(reversed);
    // A wrapper that failed to initialise is dropped, so MapPoint gets null and not a half-ready
    // object.
    if (m_lensWrapper && !m_lensWrapper->Initialize(image.cy, image.cx)) m_lensWrapper.reset();
}

}  // namespace ovk

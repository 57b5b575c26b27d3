// What a recipe asks of the geometry filters: shared by the stage that moves pixels and the transform that follows it.
#pragma once

#include <array>

#include "common/pimage/develop/settings/develop_settings.h"
#include "common/pimage/filters/geometry/distortion_params.h"

namespace ovk {

// Whether a section is switched on and changes anything.
bool IsLensDistortionActive(const DevelopSettings& settings);
bool IsPerspectiveActive(const DevelopSettings& settings);
bool IsStraightenActive(const DevelopSettings& settings);
bool IsCropActive(const DevelopSettings& settings);

// -90, 0, 90 or 180, clockwise.
int QuarterTurnDegrees(const DevelopSettings& settings);

// The rectangle's size at a horizontal and a vertical scale, rounded, the half being added in double precision. The
// clone and heal tools size their strokes by it.
SIZE ScaleRectSize(std::array<float, 2> scale, const RECT& rect);

// The manual lens correction in the distortion filter's terms.
struct ManualLensCorrection {
    int amount = 0;
    DistortionModel model = DistortionModel::Barrel;
    int scalePercent = 100;  // Keeps the frame about filled.

    // Whether the further a point of a picture lies from its middle, the further its source does, and the correction
    // bends all the way out to the picture's corners; only then do the sources of a few points bound those of the
    // points between them. A strong pincushion correction has no source radius for the picture's outer parts and flips
    // them across the middle; a zoom far below 100 takes the corners past the radius beyond which nothing bends more.
    bool KeepsOrder() const;
};

ManualLensCorrection CalcManualLensCorrection(SIZE image, const CDevelopLensDistortionParams& lens);

struct PerspectiveOutline {
    std::array<POINT, 4> corners;  // Clockwise from the image's top left; they touch 0 on both axes.
    SIZE size;
};

// Where the perspective section, active or not, and then straightening put an image's corners.
PerspectiveOutline CalcPerspectiveCorners(SIZE image, const DevelopSettings& settings);

// From 0 up, clockwise.
double StraightenDegrees(const DevelopSettings& settings);
// The size after perspective correction and straightening.
SIZE CalcWarpedSize(SIZE oriented, const DevelopSettings& settings);
// The crop section's rectangle, whether it is active or not, within the image.
RECT CalcCropRect(SIZE image, const CDevelopCropParams& crop);

}  // namespace ovk

/*
 * Turns the geometry sections of a recipe into the numbers that the filters and the coordinate
 * transform work with: switches, angles, zoom, corners and sizes. The functions keep no state.
 * Those that take a size expect the one at their own stage, so CalcCropRect should be given what
 * CalcWarpedSize answers. Perspective and straightening are computed together in
 * CalcPerspectiveCorners, with rounding left to the end.
 */
#include "common/pimage/develop/corrections/geometry/geometry_settings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/pimage/develop/settings/perspective_corners.h"
#include "common/pimage/filters/geometry/distortion_field.h"
#include "common/pimage/filters/geometry/free_angle_rotate.h"
#include "platform/numeric.h"
#include "platform/rect.h"

namespace ovk {
namespace {

using platform::Saturate;
using Coordinates = std::array<double, 4>;

int LensScalePercent(SIZE image, const CDevelopLensDistortionParams& lens) {
    constexpr int kPincushionPerPercent = 10;
    constexpr int kLegacyBarrelPerPercent = 14;
    // Integer division drops the fraction: a correction of -50 gives 105, one of -9 still 100, and
    // a legacy one of 70 gives 95.
    if (lens.nCorrection <= 0) return 100 - lens.nCorrection / kPincushionPerPercent;
    if (lens.bLegacyScaleCalculation) return 100 - lens.nCorrection / kLegacyBarrelPerPercent;
    // The middle of the nearer edge stays where it is.
    const double width = image.cx;
    const double height = image.cy;
    const double radius = std::min(width, height) * 0.5 / std::sqrt(width * width + height * height);
    // An empty image makes the radius 0 or, from 0 / 0, NaN; the negated test catches both.
    if (!(radius > 0.0)) return 100;
    const double k = DistortionCoefficient(lens.nCorrection, DistortionModel::Barrel);
    return Saturate(SolveRadiusCubic(k, radius) * 100.0 / radius);
}

double MiddleOf(const Coordinates& values) {
    // The middle of the extent, not the mean of the corners: 0, 0, 10 and 30 give 15.
    return (std::ranges::min(values) + std::ranges::max(values)) / 2.0;
}

// With y growing downwards, a positive angle turns clockwise. Both middles are taken before the
// loop overwrites the corners.
void TurnAboutMiddle(Coordinates& x, Coordinates& y, double degrees) {
    const double angle = degrees * std::numbers::pi * (1.0 / 180.0);
    const double middleX = MiddleOf(x);
    const double middleY = MiddleOf(y);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double dx = x[i] - middleX;
        const double dy = y[i] - middleY;
        x[i] = middleX + std::cos(angle) * dx - std::sin(angle) * dy;
        y[i] = middleY + std::sin(angle) * dx + std::cos(angle) * dy;
    }
}

// Sets one axis of the corners to the rounded values, moved to start at 0, and answers their extent.
LONG PlaceAxis(const Coordinates& values, LONG POINT::*axis, std::array<POINT, 4>& corners) {
    std::array<std::int64_t, 4> rounded;
    std::ranges::transform(values, rounded.begin(), [](double value) { return platform::SaturateRound(value); });
    const auto [least, most] = std::ranges::minmax(rounded);
    // Rounded values of -3, 10, 13 and 0 become 0, 13, 16 and 3, with an extent of 16. Only the
    // difference, taken in 64 bits, is narrowed.
    for (std::size_t i = 0; i < corners.size(); ++i) corners[i].*axis = Saturate(rounded[i] - least);
    return Saturate(most - least);
}

}  // namespace

bool IsLensDistortionActive(const DevelopSettings& settings) {
    const auto& lens = settings.LensDistortion;
    // Automatic correction counts even when the manual amount is 0.
    return lens.Active && (lens.bIsAutoCorrectionEnabled || lens.nCorrection != 0);
}

bool IsPerspectiveActive(const DevelopSettings& settings) {
    const auto& tilt = settings.Perspective;
    return tilt.Active && (tilt.Vertical != 0 || tilt.Horizontal != 0 || tilt.TrapezoidH != 0 || tilt.TrapezoidV != 0);
}

bool IsStraightenActive(const DevelopSettings& settings) {
    return settings.Rotation.Active && settings.Rotation.StraightenAngle != 0.0;
}

bool IsCropActive(const DevelopSettings& settings) {
    const auto& crop = settings.Crop;
    return crop.Active && !(crop.Left == 0.0 && crop.Top == 0.0 && crop.Right == 1.0 && crop.Bottom == 1.0);
}

int QuarterTurnDegrees(const DevelopSettings& settings) {
    const int quarters = settings.Rotation.Rotate90;
    // Any other count means no turn: 3 gives 0, not -90.
    return settings.Rotation.Active && quarters >= -1 && quarters <= 2 ? quarters * 90 : 0;
}

ManualLensCorrection CalcManualLensCorrection(SIZE image, const CDevelopLensDistortionParams& lens) {
    // Widened first, because the magnitude of the lowest int does not fit an int.
    return {.amount = Saturate(std::abs(std::int64_t{lens.nCorrection})),
            .model = lens.nCorrection < 0 ? DistortionModel::Pincushion : DistortionModel::Barrel,
            .scalePercent = LensScalePercent(image, lens)};
}

bool ManualLensCorrection::KeepsOrder() const {
    // Radii count in diagonals, so the picture's corners lie half a diagonal from its middle before the zoom.
    const double farthest = 0.5 * std::abs(InverseZoom(scalePercent));
    // Written as a negation so that NaN fails too.
    if (!(farthest <= 1.0)) return false;
    const double k = DistortionCoefficient(amount, model);
    if (k >= 0.0) return true;
    // r = u (1 + k u^2) rises only up to u = 1 / sqrt(-3 k).
    const double highest = 2.0 / (3.0 * std::sqrt(-3.0 * k));
    // For k = -1 the peak is about 0.385, so a farthest radius of 0.5 is out of reach; for k =
    // -1/3 it is 2/3, which is enough.
    return farthest <= highest;
}

PerspectiveOutline CalcPerspectiveCorners(SIZE image, const DevelopSettings& settings) {
    const double width = image.cx;
    const double height = image.cy;
    Coordinates x{0.0, width, width, 0.0};
    Coordinates y{0.0, 0.0, height, height};
    const auto& tilt = settings.Perspective;
    ApplyPerspectiveToCorners(x, y, image, tilt.Horizontal, tilt.Vertical, tilt.TrapezoidH, tilt.TrapezoidV);
    if (settings.Rotation.Active) TurnAboutMiddle(x, y, settings.Rotation.StraightenAngle);
    PerspectiveOutline outline;
    outline.size = {PlaceAxis(x, &POINT::x, outline.corners), PlaceAxis(y, &POINT::y, outline.corners)};
    return outline;
}

SIZE ScaleRectSize(std::array<float, 2> scale, const RECT& rect) {
    const auto scaled = [](LONG side, float factor) {
        return platform::Saturate(static_cast<float>(side) * factor + 0.5);
    };
    return {scaled(RectWidth(rect), scale[0]), scaled(RectHeight(rect), scale[1])};
}

double StraightenDegrees(const DevelopSettings& settings) {
    const double angle = settings.Rotation.StraightenAngle;
    return angle < 0 ? angle + 360 : angle;
}

SIZE CalcWarpedSize(SIZE oriented, const DevelopSettings& settings) {
    // CalcPerspectiveCorners already includes the straightening, so nothing may be added to its
    // size.
    if (IsPerspectiveActive(settings)) return CalcPerspectiveCorners(oriented, settings).size;
    return IsStraightenActive(settings) ? CFreeAngleRotate::GetRotatedSize(oriented, StraightenDegrees(settings))
                                        : oriented;
}

RECT CalcCropRect(SIZE image, const CDevelopCropParams& crop) {
    const auto pixels = [](double fraction, LONG side) { return Saturate(fraction * side + 0.5); };
    const RECT extent{0, 0, pixels(crop.Right - crop.Left, image.cx), pixels(crop.Bottom - crop.Top, image.cy)};
    // Width and left edge round separately and can overshoot by a pixel: on 101 columns, 0.5 to
    // 1.0 gives left 51 and width 51, and the intersection cuts the right edge from 102 to 101.
    return IntersectRect(OffsetRect(extent, pixels(crop.Left, image.cx), pixels(crop.Top, image.cy)),
                         {0, 0, image.cx, image.cy});
}

}  // namespace ovk

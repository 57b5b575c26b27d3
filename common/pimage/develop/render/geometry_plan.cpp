#include "common/pimage/develop/render/geometry_plan.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/pimage/develop/core/setting_tests.h"
#include "common/pimage/develop/corrections/geometry/lens_fun_loader.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
#include "common/pimage/filters/geometry/distortion_correction.h"
#include "common/pimage/filters/geometry/distortion_field.h"
#include "common/pimage/filters/geometry/free_angle_rotate.h"
#include "common/pimage/filters/geometry/fringe_remover.h"
#include "common/pimage/filters/geometry/perspective_correction.h"
#include "common/pimage/image/rotate.h"
#include "platform/rect.h"

namespace ovk {
namespace {

using platform::Saturate;
using Points = std::vector<POINT>;

// The corner pixels.
Points CornersOf(const RECT& rect) {
    const LONG right = Saturate(std::int64_t{rect.right} - 1);
    const LONG bottom = Saturate(std::int64_t{rect.bottom} - 1);
    return {{rect.left, rect.top}, {right, rect.top}, {right, bottom}, {rect.left, bottom}};
}

template <class Map>
RECT MappedBounds(Points points, Map map) {
    map(std::span(points));
    RECT bounds;
    for (const POINT point : points) bounds = UnionRect(bounds, OffsetRect({0, 0, 1, 1}, point.x, point.y));
    return bounds;
}

RECT Turned(SIZE image, int degrees, const RECT& rect) {
    return MappedBounds(CornersOf(rect), [&](std::span<POINT> points) { RotatePoints(image, degrees, points); });
}

RECT Mirrored(SIZE image, const RECT& rect) {
    return {rect.left, Saturate(std::int64_t{image.cy} - rect.bottom), rect.right,
            Saturate(std::int64_t{image.cy} - rect.top)};
}

// Bicubic resampling reads two pixels on each side of a position's whole pixel, counting the one before it where the
// position was rounded up. The point mappers round, count rows from the top where the warps count them from the
// bottom, and take other middles, so the warps may read a point up to a pixel and a half from where the mappers
// place it.
constexpr int kBicubicReach = 2;
constexpr int kMapperSlack = 2;
constexpr int kWarpReach = kBicubicReach + kMapperSlack;
// The edge map that guides fringe removal is built with a 3 x 3 kernel, which refuses a smaller image.
constexpr LONG kLeastSide = 3;

// At least the nearest 3 x 3 pixels, as far as the source has them, so that a part that the source never reaches
// still has an image that every step can work on and fill from.
RECT ClampToSource(const RECT& rect, SIZE source) {
    if (source.cx <= 0 || source.cy <= 0) return {};
    const LONG width = std::min(kLeastSide, source.cx);
    const LONG height = std::min(kLeastSide, source.cy);
    const LONG left = std::clamp<LONG>(rect.left, 0, source.cx - width);
    const LONG top = std::clamp<LONG>(rect.top, 0, source.cy - height);
    return {left, top, std::clamp<LONG>(rect.right, left + width, source.cx),
            std::clamp<LONG>(rect.bottom, top + height, source.cy)};
}

RECT UndoPerspective(SIZE oriented, const RECT& rect, const DevelopSettings& settings) {
    const PerspectiveOutline outline = CalcPerspectiveCorners(oriented, settings);
    return MappedBounds(CornersOf(rect), [&](std::span<POINT> points) {
        CPerspectiveCorrection::MapPointsInverse(oriented, outline.corners, points);
    });
}

// The source pixels that the part keeps where it lies outside the outline: each pixel's own position in the warp's
// output, counted in memory rows from the bottom, and limited to the source. A part that lies wholly inside needs none.
RECT KeptByPerspective(SIZE oriented, const RECT& rect, const RECT& back, const DevelopSettings& settings) {
    if (RectContains({0, 0, oriented.cx, oriented.cy}, InflateRect(back, 1, 1))) return {};
    const RECT output = CalcWarpOutputRect(CalcWarpedSize(oriented, settings), settings);
    return ClampToSource(OffsetRect(rect, -std::int64_t{output.left}, std::int64_t{oriented.cy} - output.bottom),
                         oriented);
}

RECT UndoStraighten(SIZE oriented, const RECT& rect, const DevelopSettings& settings) {
    const SIZE straightened = CalcWarpedSize(oriented, settings);
    const double back = 360 - StraightenDegrees(settings);
    const SIZE turnedBack = CFreeAngleRotate::GetRotatedSize(straightened, back);
    const RECT bounds = MappedBounds(
        CornersOf(rect), [&](std::span<POINT> points) { CFreeAngleRotate::RotatePoints(straightened, back, points); });
    return OffsetRect(bounds, (std::int64_t{oriented.cx} - turnedBack.cx + 1) / 2,
                      (std::int64_t{oriented.cy} - turnedBack.cy + 1) / 2);
}

// Edges bend, so more of their points count than the corners. The built-in model moves each point along its line
// through the image's middle, so an edge reaches furthest at its ends or at its point nearest that middle; the
// middles of the edges stand in for a lens of the library. Where the built-in model folds the picture or stops bending
// inside it, the whole picture may be read.
RECT UndoLens(SIZE oriented, const RECT& rect, const DevelopSettings& settings) {
    const ManualLensCorrection manual = settings.LensDistortion.Active
                                            ? CalcManualLensCorrection(oriented, settings.LensDistortion)
                                            : ManualLensCorrection{};
    if (!manual.KeepsOrder()) return {0, 0, oriented.cx, oriented.cy};
    std::shared_ptr<CLensFunModWrapper> lens;
    if (IsLensDistortionActive(settings) && settings.LensDistortion.bIsAutoCorrectionEnabled) {
        lens = CLensFunLoader::GetInstance()->CreateModWrapper(settings.LensDistortion.AutoLensCorrectionParams);
        if (lens && !lens->Initialize(oriented.cy, oriented.cx)) lens.reset();
    }
    Points points = CornersOf(rect);
    const POINT last = points[2];
    const POINT middle{Saturate((std::int64_t{rect.left} + rect.right) / 2),
                       Saturate((std::int64_t{rect.top} + rect.bottom) / 2)};
    const POINT nearest{std::clamp(oriented.cx / 2, rect.left, std::max(rect.left, last.x)),
                        std::clamp(oriented.cy / 2, rect.top, std::max(rect.top, last.y))};
    for (const POINT along : {middle, nearest}) {
        points.insert(points.end(), {{along.x, rect.top}, {along.x, last.y}, {rect.left, along.y}, {last.x, along.y}});
    }
    return MappedBounds(points, [&](std::span<POINT> mapped) {
        CDistortionCorrection::UnmapPoints(oriented, manual.amount, manual.model, manual.scalePercent, mapped, lens);
    });
}

// Red and blue are read where green is read for a point moved toward or away from the middle, so their reads are
// those of green for the part scaled about the middle.
RECT WithColourShifts(SIZE oriented, const RECT& rect, const DevelopSettings& settings) {
    if (!IsChromaticAberrationActive(settings)) return rect;
    const CDevelopChromaticAberrationParams& colour = settings.ChromaticAberration;
    const double middleX = oriented.cx / 2;
    const double middleY = oriented.cy / 2;
    RECT shifted = rect;
    for (const double scale : {RedReadScale(colour.nRedCyan), BlueReadScale(colour.nBlueYellow)}) {
        const auto moved = [&](LONG at, double middle, double (*round)(double)) {
            return platform::SaturateFloor(round(middle + (at - middle) * scale));
        };
        shifted = UnionRect(shifted, {moved(rect.left, middleX, std::floor), moved(rect.top, middleY, std::floor),
                                      moved(rect.right, middleX, std::ceil), moved(rect.bottom, middleY, std::ceil)});
    }
    return shifted;
}

// How far around the mapped points the lens step reads: the taps of its resampling and, where it removes fringes, the
// edge map at a position's whole pixel or the one before it, the blur over that map and the 3 x 3 kernel under it,
// whose frame is black at a part's edge as at the picture's.
int LensReach(const DevelopSettings& settings, const CDevelopRenderContext& context) {
    if (!IsDefringeActive(settings) || context.isRaw) return kWarpReach;
    CDistortionCorrectionParams record;
    record.m_defringeRadius = settings.ChromaticAberration.nDefringeRadius;
    record.m_renderScale = static_cast<float>(context.renderScale);
    CGaussianBlurParams blur;
    blur.radius = FringeRadius(record);
    const int fringeReach = 1 + CGaussianBlur::Reach(blur) + 1;
    return kMapperSlack + std::max(kBicubicReach, fringeReach);
}

}  // namespace

bool IsVignetteActive(const DevelopSettings& settings) {
    return settings.Vignette.Active && settings.Vignette.Strength != 0;
}

bool IsChromaticAberrationActive(const DevelopSettings& settings) {
    const CDevelopChromaticAberrationParams& section = settings.ChromaticAberration;
    return section.Active && (section.nRedCyan != 0 || section.nBlueYellow != 0 || section.nDefringeStrength != 0);
}

bool IsDefringeActive(const DevelopSettings& settings) {
    return settings.ChromaticAberration.Active && settings.ChromaticAberration.nDefringeStrength != 0;
}

bool NeedsColourLensCorrection(const DevelopSettings& settings) {
    const CDevelopLensDistortionParams& lens = settings.LensDistortion;
    return IsChromaticAberrationActive(settings) ||
           (lens.Active && lens.bIsAutoCorrectionEnabled && lens.AutoLensCorrectionParams.m_bDoTCA);
}

bool ChangesGeometry(const DevelopSettings& settings, const CDevelopRenderContext& context) {
    return (context.isRaw && (context.rawSettings.mirror != 0 || context.rawSettings.rotation != 0)) ||
           (settings.Rotation.Active && settings.Rotation.Rotate90 != 0) || IsStraightenActive(settings) ||
           IsPerspectiveActive(settings) || IsLensDistortionActive(settings) || IsCropActive(settings);
}

bool NeedsGeometryStage(const DevelopSettings& settings, const CDevelopRenderContext& context) {
    return ChangesGeometry(settings, context) || IsVignetteActive(settings) || NeedsColourLensCorrection(settings);
}

Orientation::Orientation(const DevelopSettings& settings, const CDevelopRenderContext& context, bool withFile)
    : mirror(withFile && context.isRaw && context.rawSettings.mirror != 0) {
    const int ofFile = withFile && context.isRaw ? context.rawSettings.rotation % 360 : 0;
    degrees = (QuarterTurnDegrees(settings) + ofFile + 720) % 360;
}

RECT Orientation::Apply(SIZE image, RECT rect) const {
    return Turned(image, degrees, mirror ? Mirrored(image, rect) : rect);
}

RECT Orientation::Undo(SIZE image, RECT rect) const {
    rect = Turned(Apply(image), -degrees, rect);
    return mirror ? Mirrored(image, rect) : rect;
}

RECT WarpRect(SIZE oriented, const RECT& rect, const DevelopSettings& settings) {
    return MappedBounds(CornersOf(rect), [&](std::span<POINT> points) {
        if (IsPerspectiveActive(settings)) {
            CPerspectiveCorrection::MapPoints(oriented, CalcPerspectiveCorners(oriented, settings).corners, points);
        } else if (IsStraightenActive(settings)) {
            CFreeAngleRotate::RotatePoints(oriented, StraightenDegrees(settings), points);
        }
    });
}

RECT CalcWarpOutputRect(SIZE warped, const DevelopSettings& settings) {
    return IsCropActive(settings) && !IsCloneHealActive(settings) ? CalcCropRect(warped, settings.Crop)
                                                                  : RECT{0, 0, warped.cx, warped.cy};
}

SIZE CalcGeometryOutputSize(SIZE source, const DevelopSettings& settings, const CDevelopRenderContext& context) {
    const SIZE warped = CalcWarpedSize(Orientation(settings, context).Apply(source), settings);
    if (!IsCropActive(settings)) return warped;
    const RECT crop = CalcCropRect(warped, settings.Crop);
    return {RectWidth(crop), RectHeight(crop)};
}

RECT GeometryReverseTransformROI(const DevelopSettings& settings, const CDevelopRenderContext& context, SIZE source,
                                 const RECT& requested) {
    const Orientation orientation(settings, context);
    const SIZE oriented = orientation.Apply(source);
    RECT rect = requested;
    if (IsCropActive(settings)) {
        const RECT crop = CalcCropRect(CalcWarpedSize(oriented, settings), settings.Crop);
        rect = OffsetRect(rect, crop.left, crop.top);
    }
    // Each resampling step reads as far around its positions as its interpolation reaches.
    if (IsPerspectiveActive(settings)) {
        const RECT back = UndoPerspective(oriented, rect, settings);
        rect = InflateRect(UnionRect(back, KeptByPerspective(oriented, rect, back, settings)), kWarpReach, kWarpReach);
    } else if (IsStraightenActive(settings)) {
        rect = InflateRect(UndoStraighten(oriented, rect, settings), kWarpReach, kWarpReach);
    }
    // The lens step gives back the part that it reads, so that part must hold what comes after it as well; where it
    // reads past the picture it keeps each pixel's own, and reads around that.
    if (IsLensDistortionActive(settings) || NeedsColourLensCorrection(settings)) {
        const int reach = LensReach(settings, context);
        const RECT back = UndoLens(oriented, WithColourShifts(oriented, rect, settings), settings);
        rect = InflateRect(UnionRect(back, rect), reach, reach);
    }
    return ClampToSource(orientation.Undo(source, rect), source);
}

}  // namespace ovk

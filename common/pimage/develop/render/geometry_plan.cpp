#include "common/pimage/develop/render/geometry_plan.h"

#include <algorithm>
#include <vector>

#include "common/pimage/develop/core/setting_tests.h"
#include "common/pimage/develop/corrections/geometry/lens_fun_loader.h"
#include "common/pimage/filters/geometry/distortion_correction.h"
#include "common/pimage/filters/geometry/free_angle_rotate.h"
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

// At least one pixel, the nearest, so that a part that the source never reaches still has an image to be filled from.
RECT ClampToSource(const RECT& rect, SIZE source) {
    if (source.cx <= 0 || source.cy <= 0) return {};
    const LONG left = std::clamp<LONG>(rect.left, 0, source.cx - 1);
    const LONG top = std::clamp<LONG>(rect.top, 0, source.cy - 1);
    return {left, top, std::clamp<LONG>(rect.right, left + 1, source.cx),
            std::clamp<LONG>(rect.bottom, top + 1, source.cy)};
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
    const ManualLensCorrection manual = CalcManualLensCorrection(oriented, settings.LensDistortion);
    if (!manual.KeepsOrder()) return {0, 0, oriented.cx, oriented.cy};
    std::shared_ptr<CLensFunModWrapper> lens;
    if (settings.LensDistortion.bIsAutoCorrectionEnabled) {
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
    // Each resampling step reads a pixel further.
    if (IsPerspectiveActive(settings)) {
        const RECT back = UndoPerspective(oriented, rect, settings);
        rect = UnionRect(InflateRect(back, 1, 1), KeptByPerspective(oriented, rect, back, settings));
    } else if (IsStraightenActive(settings)) {
        rect = InflateRect(UndoStraighten(oriented, rect, settings), 1, 1);
    }
    // The lens step gives back the part that it reads, so that part must hold what comes after it as well.
    if (IsLensDistortionActive(settings)) rect = UnionRect(InflateRect(UndoLens(oriented, rect, settings), 1, 1), rect);
    return ClampToSource(orientation.Undo(source, rect), source);
}

}  // namespace ovk

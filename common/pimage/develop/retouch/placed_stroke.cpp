/*
 * Parses a stroke's text into fractions of the source's size, scales them to pixels and sends the
 * positions through the recipe's geometry. The brush's sizes are only scaled, not transformed.
 */
#include "common/pimage/develop/retouch/placed_stroke.h"

#include <algorithm>
#include <cmath>

#include "common/pimage/develop/corrections/geometry/geometry_settings.h"
#include "common/pimage/develop/retouch/repair_instructions.h"
#include "platform/numeric.h"

namespace ovk {

StrokePlacer::StrokePlacer(const CDevelopRenderContext& context, const CDevelopParams& params, SIZE sourceSize,
                           const CDevelopCropParams* cropOverride)
    : m_sourceSize(sourceSize),
      m_geometry(context.FollowsGeometry() ? &params : nullptr, sourceSize, context.FileRotation(),
                 context.FileMirror(), false, cropOverride) {
    // Done once here, as the sizes depend on nothing in a stroke; one placer then serves many
    // strokes.
    m_geometry.CalcStageSizes();
}

std::optional<PlacedStroke> StrokePlacer::Place(std::wstring_view text) {
    CRepairToolInstructions instructions;
    instructions.FromString(text);

    // Cleared by any conversion below that overflows or is not a number, and tested only once the
    // last point has been placed.
    bool finite = true;
    const auto toPixels = [&](LONG whole, float fraction) {
        finite = finite && std::isfinite(static_cast<float>(whole) * fraction);
        return ScaleRectSize({fraction, fraction}, {0, 0, whole, whole}).cx;
    };
    const auto place = [&](StrokePoint point) {
        return m_geometry.TransformPoint({toPixels(m_sourceSize.cx, point.x), toPixels(m_sourceSize.cy, point.y)});
    };

    PlacedStroke stroke;
    stroke.tool = instructions.Param5;
    const int diagonal = platform::SaturateCeil(std::hypot(m_sourceSize.cx, m_sourceSize.cy));
    const LONG widthAndHeight = platform::Saturate(std::int64_t{m_sourceSize.cx} + m_sourceSize.cy);
    // A fraction of width plus height, capped at the diagonal: for 4000 x 3000, 0.25 gives 1750,
    // while 0.75 gives 5250 and is cut to 5000.
    stroke.diameter = std::min(toPixels(widthAndHeight, instructions.Param1), diagonal);
    // Relative to the diameter after its cap; a negative fraction ends as 0.
    stroke.feather = std::clamp(toPixels(stroke.diameter, instructions.Param2), 0, diagonal);

    const POINT source = place(instructions.m_sourcePoint);
    const POINT target = place(instructions.m_targetPoint);
    // Taken between transformed points, so it already includes the geometry: source (300, 200) and
    // target (100, 250) give (200, -50).
    stroke.offset = {platform::Saturate(std::int64_t{source.x} - target.x),
                     platform::Saturate(std::int64_t{source.y} - target.y)};
    for (const StrokePoint point : instructions.Points) stroke.points.push_back(place(point));
    if (!finite || stroke.diameter < 1) return std::nullopt;
    return stroke;
}

}  // namespace ovk

// From a stroke's text to pixels of the developed image.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "common/pimage/develop/core/render_context.h"
#include "common/pimage/develop/corrections/geometry/geometry_transform.h"

namespace ovk {

// Positions are top-down, and may lie outside the image. Neither size exceeds the source's diagonal.
struct PlacedStroke {
    int tool = 0;
    int diameter = 0;  // At least 1.
    int feather = 0;
    POINT offset;  // From a pixel to its source.
    std::vector<POINT> points;
};

class StrokePlacer {
public:
    // `cropOverride`, if given, replaces the recipe's crop.
    StrokePlacer(const CDevelopRenderContext& context, const CDevelopParams& params, SIZE sourceSize,
                 const CDevelopCropParams* cropOverride = nullptr);

    // A text that breaks off counts as far as it goes. Nothing if the brush is less than a pixel wide, or if a size
    // or position is not finite in pixels.
    std::optional<PlacedStroke> Place(std::wstring_view text);

private:
    SIZE m_sourceSize;
    CDevelopGeometryTransform m_geometry;
};

}  // namespace ovk

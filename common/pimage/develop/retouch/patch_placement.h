#pragma once

#include <optional>

#include "platform/rect.h"

namespace ovk {

struct PlacedPatch {
    RECT rect;
    POINT cutOff;  // The columns and rows lost at the left and at the top.
};

// `rect` moved by a - b, and clipped to the image less its last row and column. Nothing if it misses that.
constexpr std::optional<PlacedPatch> ClipOffsetRect(const RECT& rect, POINT a, POINT b, SIZE image) {
    const RECT moved = OffsetRect(rect, std::int64_t{a.x} - b.x, std::int64_t{a.y} - b.y);
    const RECT clipped = IntersectRect(moved, {0, 0, image.cx - 1, image.cy - 1});
    if (IsRectEmpty(clipped)) return std::nullopt;
    return PlacedPatch{clipped,
                       {platform::Saturate(std::int64_t{clipped.left} - moved.left),
                        platform::Saturate(std::int64_t{clipped.top} - moved.top)}};
}

}  // namespace ovk

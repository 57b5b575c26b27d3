// Rectangle arithmetic. Coordinates saturate instead of wrapping.
#pragma once

#include <algorithm>

#include "platform/numeric.h"
#include "platform/types.h"

constexpr LONG RectWidth(const RECT& rect) {
    return platform::Saturate<LONG>(std::int64_t{rect.right} - rect.left);
}

constexpr LONG RectHeight(const RECT& rect) {
    return platform::Saturate<LONG>(std::int64_t{rect.bottom} - rect.top);
}

constexpr bool IsRectEmpty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

constexpr bool PtInRect(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Whether `inner` has pixels and all of them lie in `outer`.
constexpr bool RectContains(const RECT& outer, const RECT& inner) {
    return !IsRectEmpty(inner) && inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// All zeros if the two have no pixel in common.
[[nodiscard]] constexpr RECT IntersectRect(const RECT& a, const RECT& b) {
    const RECT common{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    return IsRectEmpty(common) ? RECT{} : common;
}

// The smallest rectangle around both; an empty one does not count.
[[nodiscard]] constexpr RECT UnionRect(const RECT& a, const RECT& b) {
    if (IsRectEmpty(a)) return IsRectEmpty(b) ? RECT{} : b;
    if (IsRectEmpty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

[[nodiscard]] constexpr RECT OffsetRect(const RECT& rect, std::int64_t dx, std::int64_t dy) {
    using platform::Saturate;
    return {Saturate(rect.left + dx), Saturate(rect.top + dy), Saturate(rect.right + dx), Saturate(rect.bottom + dy)};
}

[[nodiscard]] constexpr RECT InflateRect(const RECT& rect, std::int64_t dx, std::int64_t dy) {
    using platform::Saturate;
    return {Saturate(rect.left - dx), Saturate(rect.top - dy), Saturate(rect.right + dx), Saturate(rect.bottom + dy)};
}

// The images between the passes of a drawing: premultiplied red, green, blue and alpha in single precision.
#pragma once

#include <algorithm>
#include <span>

#include "platform/d2d/d2d_types.h"
#include "platform/function_ref.h"
#include "platform/heap.h"
#include "platform/rect.h"

namespace platform::d2d {

// Red, green, blue and alpha, with arithmetic channel by channel.
using Color = float __attribute__((vector_size(16)));
inline constexpr int kAlpha = 3;

// The pixels of a rectangle, addressed in the coordinates of the whole image.
class Surface {
public:
    Surface() = default;
    // The pixels are undefined. Throws std::bad_alloc if the rectangle is empty or there is no memory for it.
    explicit Surface(const RECT& rect);

    const RECT& Rect() const { return m_rect; }
    int Width() const { return m_rect.right - m_rect.left; }
    int Height() const { return m_rect.bottom - m_rect.top; }

    // The position is not checked. The rest of the row follows the pixel.
    Color* Pixel(int x, int y) { return Pixels() + Offset(x, y); }
    const Color* Pixel(int x, int y) const { return Pixels() + Offset(x, y); }

    // Beyond the rectangle, the nearest pixel of its edge.
    Color At(int x, int y) const {
        return *Pixel(std::clamp(x, m_rect.left, m_rect.right - 1), std::clamp(y, m_rect.top, m_rect.bottom - 1));
    }

    // As many pixels from (x, y) on as `spare` holds, as At() gives them: in place if they lie within the
    // rectangle's sides, and otherwise copied to `spare`.
    const Color* Run(int x, int y, std::span<Color> spare) const;

private:
    Color* Pixels() const { return reinterpret_cast<Color*>(m_bytes.get()); }
    std::ptrdiff_t Offset(int x, int y) const { return std::ptrdiff_t{y - m_rect.top} * Width() + (x - m_rect.left); }

    RECT m_rect;
    HeapBytes m_bytes;
};

// The most that ForEachTile hands out at once.
inline constexpr int kTileWidth = 256;
inline constexpr int kTileHeight = 32;

// Cuts the rectangle into tiles and works on them in parallel.
void ForEachTile(const RECT& rect, FunctionRef<void(const RECT& tile)> work);

// The same with bands of whole rows, [top, bottom).
void ForEachBand(const RECT& rect, FunctionRef<void(int top, int bottom)> work);

// A surface whose pixels are `color(x, y)`.
template <class ColorAt>
Surface PaintSurface(const RECT& rect, ColorAt color) {
    Surface surface(rect);
    ForEachBand(rect, [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y) {
            Color* out = surface.Pixel(rect.left, y);
            for (int x = rect.left; x < rect.right; ++x) *out++ = color(x, y);
        }
    });
    return surface;
}

}  // namespace platform::d2d

/*
 * Allocates pixels, reads runs of a row with the edges repeated, and divides rectangles for
 * parallel work. ForEachTile is built on ForEachBand, so a band is the unit of parallelism and its
 * tiles run from left to right.
 */
#include "platform/d2d/surface.h"

#include <new>

#include "platform/parallel.h"

namespace platform::d2d {
namespace {

int PartCount(int length, int part) {
    return (length + part - 1) / part;
}

}  // namespace

Surface::Surface(const RECT& rect) : m_rect(rect) {
    // The limit of 2^36 bytes is 2^32 pixels of 16 bytes.
    constexpr std::size_t kMostBytes = std::size_t{1} << 36;
    const auto size = CheckedProduct<std::size_t>(RectWidth(rect), RectHeight(rect), sizeof(Color));
    if (size && *size > 0 && *size <= kMostBytes) m_bytes = AllocateBytes(*size, HeapFill::Undefined);
    if (!m_bytes) throw std::bad_alloc();
}

// Only the columns decide whether to copy, as a row above or below is clamped as a whole. The
// result may point into `spare`, which must then outlive its use.
const Color* Surface::Run(int x, int y, std::span<Color> spare) const {
    const int count = static_cast<int>(spare.size());
    if (x >= m_rect.left && x + count <= m_rect.right) return Pixel(x, std::clamp(y, m_rect.top, m_rect.bottom - 1));
    for (int i = 0; i < count; ++i) spare[i] = At(x + i, y);
    return spare.data();
}

void ForEachTile(const RECT& rect, FunctionRef<void(const RECT& tile)> work) {
    ForEachBand(rect, [&](int top, int bottom) {
        for (int left = rect.left; left < rect.right; left += kTileWidth) {
            work({left, top, std::min(left + kTileWidth, rect.right), bottom});
        }
    });
}

void ForEachBand(const RECT& rect, FunctionRef<void(int top, int bottom)> work) {
    ParallelFor(PartCount(RectHeight(rect), kTileHeight), [&](int band) {
        // Bands count from the top of the rectangle: rows 10 to 75 give [10, 42), [42, 74) and
        // [74, 75).
        const int top = rect.top + band * kTileHeight;
        work(top, std::min(top + kTileHeight, rect.bottom));
    });
}

}  // namespace platform::d2d

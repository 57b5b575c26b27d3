/*
 * Paints a whole DIB in one colour, and copies a clipped rectangle between two 24-bit DIBs.
 * FillDIB turns the colour into one pixel of the DIB's depth; FillWithPixel lays that pixel along
 * the first memory row and spreads the row over the others. The copy works row by row in memory
 * order.
 */
#include "common/pimage/image/fill.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/pimage/image/dib.h"
#include "common/pimage/image/parallel_rows.h"

namespace ovk {
namespace {

template <class Sample, std::size_t Channels>
void FillWithPixel(const CDIB& dib, std::array<Sample, Channels> pixel, int pixelsPerRow) {
    // Row 0 must be finished before the loop starts, because the other rows copy its whole stride,
    // padding included.
    BYTE* first = dib.GetRow(0);
    for (int x = 0; x < pixelsPerRow; ++x) std::memcpy(first + x * sizeof pixel, pixel.data(), sizeof pixel);
    ParallelRows(dib.GetHeight() - 1, [&](int y) { std::memcpy(dib.GetRow(y + 1), first, dib.GetStride()); });
}

// Maps 0-255 onto the full 0-65535: 255 * 257 is 65535, where a shift by 8 would stop at 65280.
WORD Widen(BYTE sample) {
    return static_cast<WORD>(sample * 257);
}

}  // namespace

bool FillDIB(const CDIBPtr& dib, COLORREF color, WORD alpha16) {
    if (!dib) return false;
    const BYTE red = GetRValue(color);
    const BYTE green = GetGValue(color);
    const BYTE blue = GetBValue(color);
    const int width = dib->GetWidth();
    switch (dib->GetBitCount()) {
        case 8:
            // A pixel is one byte here, so the stride serves as the pixel count and the padding is
            // painted too.
            FillWithPixel(*dib, std::array{red}, dib->GetStride());
            return true;
        case 16: {
            // Red 255, green 128 and blue 0 give 31 << 10 | 16 << 5 | 0 = 32256.
            const auto packed = static_cast<WORD>(red >> 3 << 10 | green >> 3 << 5 | blue >> 3);
            FillWithPixel(*dib, std::array{dib->IsGrayscale() ? Widen(red) : packed}, width);
            return true;
        }
        case 24:
            FillWithPixel(*dib, std::array{blue, green, red}, width);
            return true;
        case 32:
            FillWithPixel(*dib, std::array{blue, green, red, static_cast<BYTE>(alpha16 >> 8)}, width);
            return true;
        case 64:
            FillWithPixel(*dib, std::array{Widen(red), Widen(green), Widen(blue), alpha16}, width);
            return true;
        default:
            return false;
    }
}

void CopyDIBRectBGR24(const CDIBPtr& src, const CDIBPtr& dst, const RECT& rect) {
    constexpr int kPixelBytes = 3;
    if (!src || !dst || src->GetBitCount() != 24 || dst->GetBitCount() != 24) return;

    // In the source's coordinates.
    const auto endOf = [](std::int64_t start, std::int64_t end, std::int64_t srcSide, std::int64_t dstSide) {
        // With left -2, right 10 and a `dst` 5 wide, the end is column 3: source columns 0-2 land
        // in columns 2-4.
        return std::min({end, srcSide, start + dstSide});
    };
    const int firstColumn = std::max(rect.left, 0);
    const std::int64_t columns = endOf(rect.left, rect.right, src->GetWidth(), dst->GetWidth()) - firstColumn;
    const std::int64_t endRow = endOf(rect.bottom, rect.top, src->GetHeight(), dst->GetHeight());
    // A negative count would become a huge size in memmove.
    if (columns <= 0) return;
    for (int y = std::max(rect.bottom, 0); y < endRow; ++y) {
        std::memmove(dst->GetRow(y - rect.bottom) + (firstColumn - rect.left) * kPixelBytes,
                     src->GetRow(y) + firstColumn * kPixelBytes, columns * kPixelBytes);
    }
}

}  // namespace ovk

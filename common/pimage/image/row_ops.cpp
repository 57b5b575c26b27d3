/*
 * Converts single rows of pixels to other depths or widths, and tests whole images for full alpha.
 * UnpackRowToBGR picks the unpacker by the DIB's depth, and the palette depths share one loop. The
 * 4-bit and 24-bit resamplers share StepThroughSource, while the 1-bit one walks the source
 * instead and so picks different pixels. The row functions keep no state between calls;
 * IsDIBOpaque spreads its rows over ParallelRows with one shared flag.
 */
#include "common/pimage/image/row_ops.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "common/pimage/image/packed_pixels.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"

namespace ovk {
namespace {

// Backwards, so that the target may be the source.
template <int Bits>
void UnpackThroughPalette(const BYTE* src, BYTE* bgr, int count, const RGBQUAD* palette) {
    // Pixel x fills bytes 3x to 3x + 2, while the pixels still to be read lie in bytes below x, so
    // an in-place run does not destroy them. Three bytes of the palette entry are taken and its
    // fourth is dropped.
    for (int x = count - 1; x >= 0; --x)
        std::memcpy(bgr + std::ptrdiff_t{x} * 3, &palette[GetPackedPixel(src, x, Bits)], 3);
}

// The position moves on when the accumulator exceeds `dstWidth`, not when it reaches it, which
// causes the lag. Widening 2 pixels to 4 reads 0, 0, 0, 1. The position stays below `srcWidth`
// throughout.
template <class Copy>
void StepThroughSource(int srcWidth, int dstWidth, Copy copy) {
    std::int64_t accumulator = 0;
    for (int x = 0, position = 0; x < dstWidth && srcWidth > 0; ++x) {
        copy(position, x);
        for (accumulator += srcWidth; accumulator > dstWidth; accumulator -= dstWidth) ++position;
    }
}

}  // namespace

void Unpack555Row(const BYTE* src, BYTE* bgr, int count) {
    for (int x = 0; x < count; ++x, src += 2) {
        const int pixel = src[0] | src[1] << 8;
        // The cast to BYTE cuts off the higher samples and the unused top bit: 0x7C00 gives 0, 0,
        // 0xF8.
        for (const int shift : {0, 5, 10}) *bgr++ = static_cast<BYTE>(pixel >> shift << 3);
    }
}

void Unpack1bppRowToBGR(const BYTE* src, BYTE* bgr, int count, const RGBQUAD* palette) {
    UnpackThroughPalette<1>(src, bgr, count, palette);
}

void Unpack4bppRowToBGR(const BYTE* src, BYTE* bgr, int count, const RGBQUAD* palette) {
    UnpackThroughPalette<4>(src, bgr, count, palette);
}

// A depth without a case leaves `bgr` untouched.
void UnpackRowToBGR(const CDIB& dib, int row, BYTE* bgr) {
    const BYTE* src = dib.GetRow(row);
    const int width = dib.GetWidth();
    switch (dib.GetBitCount()) {
        case 1:
            return Unpack1bppRowToBGR(src, bgr, width, dib.GetPalette());
        case 4:
            return Unpack4bppRowToBGR(src, bgr, width, dib.GetPalette());
        case 8:
            return UnpackThroughPalette<8>(src, bgr, width, dib.GetPalette());
        case 16:
            return Unpack555Row(src, bgr, width);
        case 24:
            std::copy_n(src, std::ptrdiff_t{width} * 3, bgr);
            return;
        case 32:
            for (std::ptrdiff_t x = 0; x < width; ++x) std::memcpy(bgr + x * 3, src + x * 4, 3);
    }
}

void Unpack4bppRow(const BYTE* src, BYTE* indices, int count) {
    for (int x = count - 1; x >= 0; --x) indices[x] = GetPackedPixel(src, x, 4);
}

void ResampleRow1bpp(const BYTE* src, int srcWidth, BYTE* dst, int dstWidth) {
    if (dstWidth < 1) return;
    // Clearing first leaves the spare bits of the last byte 0. It also means that `dst` must not
    // be `src`.
    std::fill_n(dst, (dstWidth - 1) / 8 + 1, BYTE{0});
    std::int64_t accumulator = 0;
    for (int position = 0, x = 0; position < srcWidth; ++position) {
        // Over the whole row this emits exactly `dstWidth` pixels. Widening 2 to 4 reads 0, 0, 1,
        // 1; narrowing 4 to 2 reads 1, 3.
        for (accumulator += dstWidth; accumulator >= srcWidth; accumulator -= srcWidth) {
            SetPackedPixel(dst, x++, 1, GetPackedPixel(src, position, 1));
        }
    }
}

void ResampleRow4bpp(const BYTE* src, int srcWidth, BYTE* dst, int dstWidth) {
    // With an odd width, half of the last byte belongs to no pixel and would keep its old content.
    if (dstWidth > 0) dst[(dstWidth - 1) / 2] = 0;
    StepThroughSource(srcWidth, dstWidth,
                      [&](int from, int to) { SetPackedPixel(dst, to, 4, GetPackedPixel(src, from, 4)); });
}

void ResampleRow24bpp(const BYTE* src, int srcWidth, BYTE* dst, int dstWidth) {
    StepThroughSource(srcWidth, dstWidth,
                      [&](std::ptrdiff_t from, std::ptrdiff_t to) { std::memcpy(dst + to * 3, src + from * 3, 3); });
}

bool IsDIBOpaque(const CDIBPtr& dib) {
    return dib && WithLayout<layout::BGRA32, layout::RGBA64>(dib->GetFormat(), [&]<class Layout>(Layout) {
               const ConstRows<Layout> rows(*dib);
               std::atomic<bool> opaque = true;
               ParallelRows(rows.Height(), [&](int y) {
                   if (!opaque) return;
                   const auto row = rows[y];
                   int common = Layout::kMax;
                   // ANDing the alphas avoids a branch for each pixel: the result stays at kMax
                   // only if no sample lacks a bit. The flag goes from true to false and never
                   // back, so the order in which threads finish does not matter, and later rows
                   // can return at once.
                   for (std::size_t i = Layout::kAlpha; i < row.size(); i += Layout::kChannels) common &= row[i];
                   if (common != Layout::kMax) opaque = false;
               });
               return opaque.load();
           });
}

}  // namespace ovk

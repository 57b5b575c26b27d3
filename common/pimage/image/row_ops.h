// Unpacking and scaling single rows, and the opacity test. A count below 1 writes nothing.
#pragma once

#include "common/pimage/image/dib.h"

namespace ovk {

// To blue, green and red bytes; 5-bit samples get three zero bits.
void Unpack555Row(const BYTE* src, BYTE* bgr, int count);
void Unpack1bppRowToBGR(const BYTE* src, BYTE* bgr, int count, const RGBQUAD* palette);  // May run in place.
void Unpack4bppRowToBGR(const BYTE* src, BYTE* bgr, int count, const RGBQUAD* palette);
// The same for a memory row of a DIB of 1, 4, 8, 24 or 32 bits, or of 5-5-5.
void UnpackRowToBGR(const CDIB& dib, int row, BYTE* bgr);
// To a byte for each pixel; may run in place.
void Unpack4bppRow(const BYTE* src, BYTE* indices, int count);

// Nearest-neighbour scaling. The 4-bit and 24-bit forms lag: at equal widths they give pixels 0, 0, 1, 2, ...
void ResampleRow1bpp(const BYTE* src, int srcWidth, BYTE* dst, int dstWidth);
void ResampleRow4bpp(const BYTE* src, int srcWidth, BYTE* dst, int dstWidth);
void ResampleRow24bpp(const BYTE* src, int srcWidth, BYTE* dst, int dstWidth);

// Whether the image has alpha, and all of it is full.
bool IsDIBOpaque(const CDIBPtr& dib);

}  // namespace ovk

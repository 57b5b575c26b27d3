// Filling a DIB, and copying a rectangle of one.
#pragma once

#include "common/pimage/image/dib_ptr.h"
#include "platform/types.h"

namespace ovk {

// Paints every pixel of a DIB of 8, 16, 24, 32 or 64 bits; false for any other. Grey and indexed pixels take the
// colour's red byte. `alpha16` is on the 16-bit scale.
bool FillDIB(const CDIBPtr& dib, COLORREF color, WORD alpha16);

// Copies columns [left, right) of memory rows [bottom, top) of `src` to the first column and memory row of `dst`:
// here `top` is the larger. What lies outside either image is skipped; nothing is copied unless both have 24 bits.
void CopyDIBRectBGR24(const CDIBPtr& src, const CDIBPtr& dst, const RECT& rect);

}  // namespace ovk

#pragma once

#include "common/pimage/image/dib_ptr.h"
#include "platform/types.h"

namespace ovk {

// Copies the pixels of `src` into `dst` with their top left at `at`, counted from the top, and clips them. Copies
// nothing unless both have the same depth of 1, 4, 8, 16, 24, 32 or 64 bits.
void PasteDIB(const CDIBPtr& dst, const CDIBPtr& src, POINT at);

// The same at a rectangle's top left. At 32 and 64 bits its right edge also ends the copy.
void PasteDIBRect(const CDIBPtr& dst, const CDIBPtr& src, const RECT& at);

}  // namespace ovk

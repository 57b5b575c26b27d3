// The alpha channel of 32-bit and 64-bit images. Each operation fails, changing nothing, on any other image.
#pragma once

#include "common/pimage/image/dib_ptr.h"

namespace ovk {

// The two must have the same size and format.
bool CopyAlphaChannel(const CDIBPtr& src, const CDIBPtr& dst);

// A grey image with the source's bits per sample.
CDIBPtr ExtractAlphaAsGrayDIB(const CDIBPtr& src);

// `gray` has 8 or 16 bits and the size of `dst`; its values are scaled by 257 where the depths differ.
bool SetAlphaFromGrayDIB(const CDIBPtr& gray, const CDIBPtr& dst);

bool SetAlphaOpaque(const CDIBPtr& dib);

// A copy with its colours multiplied by alpha, truncated.
CDIBPtr PremultiplyAlphaDIB(const CDIBPtr& src);

// A copy with its colours divided by alpha, truncated and clamped; black where alpha is 0.
CDIBPtr UnpremultiplyAlphaDIB(const CDIBPtr& src);

}  // namespace ovk

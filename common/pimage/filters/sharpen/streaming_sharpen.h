// The unsharp mask for 64-bit images that makes no planes: each band of rows slides a window over the source.
#pragma once

#include "common/pimage/filters/sharpen/unsharp_mask.h"

namespace ovk {

// Whether the record allows streaming, and asks for nothing that it cannot do.
bool AllowsStreaming(const CUnsharpMaskParams& params);

// For a record that AllowsStreaming. `result` has the size of `src` and may be the same image. False if the radius or
// the amount is below 1, or if cancelled.
bool SharpenStreaming64(const CDIB& src, const CDIB& result, const CUnsharpMaskParams& params, Progress progress);

}  // namespace ovk

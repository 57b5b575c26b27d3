// The second pass of the high-quality resampler.
#pragma once

#include "common/pimage/image/dib.h"
#include "common/pimage/image/progress.h"

namespace ovk {

// `dst` holds a smooth enlargement of `src`, in 24 or 64 bits. Samples in contrasty surroundings are estimated anew:
// with Lanczos3, and on strong edges by smoothing along the edge and sharpening across it. Reports rows.
[[nodiscard]] bool RefineEdges(const CDIB& src, CDIB& dst, double sharpness, bool protectSkinTones, Progress progress);

}  // namespace ovk

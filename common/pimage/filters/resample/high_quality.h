// The two-pass resampler with a sharpness control: cubic kernels, then for enlargements a refinement of edges.
#pragma once

#include "common/pimage/image/dib.h"
#include "common/pimage/image/progress.h"

namespace ovk {

// The two passes need this many pixels on each side of both images.
inline constexpr int kHighQualityLeastSide = 8;

// Scales the colour channels of a 24-bit or 64-bit `src` to the size of `dst`, which has the same depth; alpha is for
// the caller to supply. Images too small for the two passes get Lanczos3.
//
// `sharpness` is limited to 0 (B-spline) .. 1.5 (Catmull-Rom). With `protectSkinTones`, edges in skin colours need more
// contrast to be refined. False for other depths, for equal sizes, and if the callback stops it.
[[nodiscard]] bool HighQualityResample(const CDIB& src, CDIB& dst, double sharpness, bool protectSkinTones,
                                       Progress progress);

}  // namespace ovk

// What the tuning corrections' sample-by-sample tests share: the formats they run on and the rounding they expect.
#pragma once

#include <cmath>

#include "common/pimage/image/pixel_format.h"

namespace ovk::test {

inline constexpr PixelFormat kTuningFormats[] = {PixelFormat::Gray8, PixelFormat::Gray16, PixelFormat::BGR24,
                                                 PixelFormat::RGBA64};

// To the nearest integer, halves to even in the default rounding mode.
inline int Nearest(double value) {
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace ovk::test

#pragma once

#include <cstdint>

#include "common/pimage/image/dib_ptr.h"

namespace ovk::heic {

// A few bytes of a file can order any size. This is well above the largest cameras.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 29;

// A black 24-bit image. Throws std::runtime_error for a size that is empty or too large, and std::bad_alloc.
CDIBPtr CreateCanvas(std::int64_t width, std::int64_t height);

}  // namespace ovk::heic

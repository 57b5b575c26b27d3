#pragma once

namespace ovk {

// How a warp reads its source between pixels. Any other value is bicubic too.
enum class Interpolation : int { Nearest = 0, Bilinear = 1, Bicubic = 2 };

}  // namespace ovk

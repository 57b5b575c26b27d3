// The look-up images of the photo effect. The build computes them with make_looks.cpp.
#pragma once

#include <array>
#include <string_view>

namespace ovk::looks {

// An image is a colour cube in square tiles: red along a tile's rows, green down its columns, a tile for each blue.
inline constexpr int kCubeLevels = 64;
inline constexpr int kTilesAcross = 8;

inline constexpr int kFirstImageId = 8844;
inline constexpr int kImageCount = 21;

// PNG files, in the order of their ids.
extern const std::array<std::string_view, kImageCount> kImages;

}  // namespace ovk::looks

// The colour-filter array of a RAW mosaic. A site's colour is also the index of the sample that was measured there.
#pragma once

#include <cstdint>

namespace ovk {

inline constexpr int kCfaRed = 0;
inline constexpr int kCfaGreen = 1;
inline constexpr int kCfaBlue = 2;
inline constexpr int kCfaSecondGreen = 3;

// Pattern codes with a meaning of their own. Any other is a Bayer code.
inline constexpr std::uint32_t kNoMosaic = 0;
inline constexpr std::uint32_t kPattern16x16 = 1;
inline constexpr std::uint32_t kPattern6x6 = 9;

constexpr bool IsCfaGreen(int colour) {
    return colour == kCfaGreen || colour == kCfaSecondGreen;
}

// Blue for red, and red for blue.
constexpr int OppositeColour(int colour) {
    return kCfaBlue - colour;
}

// A Bayer code holds two bits for each site of a tile of 8 memory rows by 2 columns.
constexpr int BayerColorAt(std::uint32_t code, int row, int column) {
    return static_cast<int>(code >> (((row & 7) << 1 | (column & 1)) << 1) & 3);
}

// For any pattern code; `row` and `column` may be as low as -6.
int CfaColorAt(std::uint32_t code, int row, int column);

}  // namespace ovk

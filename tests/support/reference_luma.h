// Plain transcriptions of the luminance weights that tests compare with. They share nothing with the product.
#pragma once

namespace ovk::test::reference {

// 306, 601 and 117 of 1024, rounded half up; samples of 8 or 16 bits.
constexpr int RoundedLuma(int red, int green, int blue) {
    return (306 * red + 601 * green + 117 * blue + 512) >> 10;
}

// The same weights, truncated.
constexpr int TruncatedLuma(int red, int green, int blue) {
    return (306 * red + 601 * green + 117 * blue) >> 10;
}

}  // namespace ovk::test::reference

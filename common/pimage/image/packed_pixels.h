// Pixels of 1, 4 or 8 bits in a row, the first at the most significant end of its byte.
#pragma once

#include "platform/types.h"

namespace ovk {

constexpr BYTE GetPackedPixel(const BYTE* row, int x, int bits) {
    const int perByte = 8 / bits;
    return static_cast<BYTE>(row[x / perByte] >> (perByte - 1 - x % perByte) * bits & ((1 << bits) - 1));
}

constexpr void SetPackedPixel(BYTE* row, int x, int bits, int value) {
    const int perByte = 8 / bits;
    const int shift = (perByte - 1 - x % perByte) * bits;
    const int mask = ((1 << bits) - 1) << shift;
    row[x / perByte] = static_cast<BYTE>((row[x / perByte] & ~mask) | (value << shift & mask));
}

}  // namespace ovk

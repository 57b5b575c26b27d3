#pragma once

namespace ovk {

// BT.601 in 1024ths, rounded; for 8-bit and 16-bit samples.
constexpr int Luminance(int red, int green, int blue) {
    return (306 * red + 601 * green + 117 * blue + 512) >> 10;
}

}  // namespace ovk

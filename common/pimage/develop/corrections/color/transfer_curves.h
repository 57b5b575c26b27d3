// Curves between linear light and encoded values, both from 0 to 1.
#pragma once

#include <cstdint>
#include <span>

#include "common/pimage/image/srgb.h"

namespace ovk {

enum class GammaMode { EncodeSRGB, DecodeSRGB, Encode18, Decode18, Encode22, Decode22 };

// With n entries, entry i becomes n x curve(i / n), truncated, so none reaches n. An unknown mode writes nothing.
void BuildGammaTable(GammaMode mode, std::span<std::uint32_t> table);

}  // namespace ovk

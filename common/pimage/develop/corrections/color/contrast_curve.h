#pragma once

#include <array>

namespace ovk {

// For each lightness index, the new one on a scale of 0 to 256. Steep curves overshoot that range on both sides.
using ContrastCurve = std::array<int, 256>;

inline constexpr int kMaxContrastBalance = 100;

// An S-shaped curve for `amount` 0; up to 100 it darkens the middle, down to -100 it lightens it.
ContrastCurve BuildContrastCurve(int amount);

}  // namespace ovk

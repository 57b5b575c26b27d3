// A hue, saturation and lightness turned into red, green and blue by sextants in single precision, written out for
// the colour filter tests. h runs from 0 to 1; the samples are rounded half up on the scale `top`.
#pragma once

#include <array>

namespace ovk::test {

inline std::array<int, 3> Sextant(float h, float s, float l, int top) {
    const auto scaled = [&](float unit) { return static_cast<int>(unit * static_cast<float>(top) + 0.5f); };
    if (s == 0) return {scaled(l), scaled(l), scaled(l)};
    const float m2 = l <= 0.5f ? l * (1 + s) : l + s - l * s;
    const float m1 = 2 * l - m2;
    const int k = static_cast<int>(6 * h);
    const float f = (6 * h - static_cast<float>(k)) * (m2 - m1);
    const float up = m1 + f;
    const float down = m2 - f;
    std::array<float, 3> rgb{m2, up, m1};
    if (k == 1) rgb = {down, m2, m1};
    if (k == 2) rgb = {m1, m2, up};
    if (k == 3) rgb = {m1, down, m2};
    if (k == 4) rgb = {up, m1, m2};
    if (k == 5) rgb = {m2, m1, down};
    return {scaled(rgb[0]), scaled(rgb[1]), scaled(rgb[2])};
}

}  // namespace ovk::test

// Arithmetic that the kernels share. Kernels reason about straight colours, whose alpha means nothing.
#pragma once

#include <array>

#include "platform/d2d/surface.h"

namespace ovk::shaders {

using platform::d2d::Color;
using platform::d2d::kAlpha;
using platform::d2d::kTileWidth;

inline constexpr float kLumaRed = 0.299f;
inline constexpr float kLumaGreen = 0.587f;
inline constexpr float kLumaBlue = 0.114f;

// Room for one row of a tile.
using TileRow = std::array<Color, kTileWidth>;

inline Color Splat(float value) {
    return Color{value, value, value, value};
}

// These two give `bound` for NaN.
inline Color AtLeast(Color value, float bound) {
    return value > Splat(bound) ? value : Splat(bound);
}
inline Color AtMost(Color value, float bound) {
    return value < Splat(bound) ? value : Splat(bound);
}

inline Color ClampToUnit(Color value) {
    return AtMost(AtLeast(value, 0.0f), 1.0f);
}

inline Color Mix(Color from, Color to, float share) {
    return from + (to - from) * share;
}

inline float Luma(Color color) {
    return color[0] * kLumaRed + color[1] * kLumaGreen + color[2] * kLumaBlue;
}

// Black where there is no alpha to speak of.
inline Color Straight(Color premultiplied) {
    constexpr float kLeastAlpha = 1e-6f;
    return premultiplied[kAlpha] > kLeastAlpha ? premultiplied / premultiplied[kAlpha] : Color{};
}

inline Color Premultiplied(Color straight, float alpha) {
    straight[kAlpha] = 1.0f;
    return straight * alpha;
}

// Writes `color(inputs...)` for every pixel of the tile, clamped and with the first input's alpha. The function gets
// the straight colours of the first `Count` slots at that pixel.
template <std::size_t Count, class Function>
void ShadePixels(std::span<const platform::d2d::Surface* const> slots, const RECT& tile, platform::d2d::Surface& output,
                 Function color) {
    const std::size_t width = RectWidth(tile);
    std::array<TileRow, Count> spare;
    [&]<std::size_t... Slot>(std::index_sequence<Slot...>) {
        for (int y = tile.top; y < tile.bottom; ++y) {
            const std::array rows{slots[Slot]->Run(tile.left, y, {spare[Slot].data(), width})...};
            Color* out = output.Pixel(tile.left, y);
            for (std::size_t x = 0; x < width; ++x) {
                out[x] = Premultiplied(ClampToUnit(color(Straight(rows[Slot][x])...)), rows[0][x][kAlpha]);
            }
        }
    }
    (std::make_index_sequence<Count>());
}

}  // namespace ovk::shaders

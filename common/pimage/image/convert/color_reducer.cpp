/*
 * Maps rows to indices into a regular colour cube, or to five bits per component, without looking
 * at the picture first. The constructor builds the cube's palette together with a table of what
 * each component value adds to an index, so mapping a pixel takes three lookups and two additions.
 * Ordered dithering depends on nothing but the pixel and its position, while the diffused mode
 * carries errors from row to row.
 */
#include "common/pimage/image/convert/color_reducer.h"

#include <functional>

namespace ovk {
namespace {

// One for each component, so that their patterns do not line up.
constexpr BYTE kDitherMatrices[3][8][8] = {
    {{0, 32, 8, 40, 2, 34, 10, 42},
     {48, 16, 56, 24, 50, 18, 58, 26},
     {12, 44, 4, 36, 14, 46, 6, 38},
     {60, 28, 52, 20, 62, 30, 54, 22},
     {3, 35, 11, 43, 1, 33, 9, 41},
     {51, 19, 59, 27, 49, 17, 57, 25},
     {15, 47, 7, 39, 13, 45, 5, 37},
     {63, 31, 55, 23, 61, 29, 53, 21}},
    {{51, 19, 59, 27, 49, 17, 57, 25},
     {15, 47, 7, 39, 13, 45, 5, 37},
     {63, 31, 55, 23, 61, 29, 53, 21},
     {0, 32, 8, 40, 2, 34, 10, 42},
     {48, 16, 56, 24, 50, 18, 58, 26},
     {12, 44, 4, 36, 14, 46, 6, 38},
     {60, 28, 52, 20, 62, 30, 54, 22},
     {3, 35, 11, 43, 1, 33, 9, 41}},
    {{44, 28, 35, 19, 47, 31, 32, 16},
     {4, 52, 11, 59, 7, 55, 8, 56},
     {36, 20, 43, 27, 39, 23, 50, 24},
     {14, 62, 1, 49, 13, 61, 2, 50},
     {46, 30, 33, 17, 45, 29, 34, 18},
     {6, 54, 9, 57, 5, 53, 10, 58},
     {38, 22, 41, 26, 37, 21, 42, 26},
     {12, 60, 3, 51, 15, 63, 0, 48}},
};

// Green gets a spare level first, then red, then blue.
ColorComponents CubeLevels(int wantedColors) {
    // 5 * 8 * 6 uses all 240 colours, where the steps below would stop at 6 * 7 * 5 or less.
    if (wantedColors == 240) return {5, 8, 6};
    int side = 1;
    while ((side + 1) * (side + 1) * (side + 1) <= wantedColors) ++side;
    ColorComponents levels{side, side, side};
    for (const int c : {1, 2, 0}) {
        // Raising one component swaps a factor `side` for `side + 1`, so the division is exact.
        // For 256 colours, side 6 gives 216, a seventh green 252, and a seventh red would need
        // 294, so {6, 7, 6} stays.
        if (levels[0] * levels[1] * levels[2] / side * (side + 1) > wantedColors) break;
        ++levels[c];
    }
    return levels;
}

}  // namespace

CColorReducer::CColorReducer(int wantedColors, Mode mode, int width)
    : m_mode(mode), m_width(width), m_diffusion(width) {
    // From 8 colours on, each component has at least two levels, so the divisions by `steps` below
    // never meet zero. For other counts the palette stays empty, which `MapRow` takes as a sign to
    // write 5-5-5 words.
    if (wantedColors >= 8 && wantedColors <= kMaxPaletteColors) BuildColorCube(wantedColors);
}

void CColorReducer::BuildColorCube(int wantedColors) {
    m_levels = CubeLevels(wantedColors);
    // Blue varies slowest and red fastest: levels {6, 7, 6} give blocks {42, 6, 1}.
    const ColorComponents block{m_levels[1] * m_levels[2], m_levels[2], 1};
    for (int index = 0; index < m_levels[0] * block[0]; ++index) {
        const auto value = [&](int c) {
            const int steps = m_levels[c] - 1;
            return static_cast<BYTE>((255 * (index / block[c] % m_levels[c]) + steps / 2) / steps);
        };
        m_palette.push_back({value(0), value(1), value(2), 0});
    }
    for (int c = 0; c < 3; ++c) {
        const int steps = m_levels[c] - 1;
        // Level and value climb together. With six levels, values up to 26 take level 0 and 27 to
        // 77 take level 1; the limit of the last level lies beyond 255, so `level` stays in range.
        for (int value = 0, level = 0; value < 256; ++value) {
            while (value > (255 * (2 * level + 1) + steps) / (2 * steps)) ++level;
            m_indexShare[c][value] = static_cast<BYTE>(level * block[c]);
        }
    }
}

int CColorReducer::CubeIndex(const ColorComponents& color) const {
    return m_indexShare[0][color[0]] + m_indexShare[1][color[1]] + m_indexShare[2][color[2]];
}

ColorComponents CColorReducer::Dithered(const BYTE* bgr, int x, int y) const {
    ColorComponents color{bgr[0], bgr[1], bgr[2]};
    for (int c = 0; c < 3 && m_mode != Mode::Plain; ++c) {
        if (m_mode == Mode::Ordered) {
            // Shifts by about half a level step either way: with six levels, 51 apart, the offset
            // runs from 25 down to -23.
            color[c] += (16575 - 510 * kDitherMatrices[c][y % 8][x % 8]) / (130 * (m_levels[c] - 1));
        } else {
            const int threshold = kDitherMatrices[2 - c][(y + 1) % 8][x % 8];
            // Rounds to a multiple of 8, up or down by the three lost bits: with 4 left over,
            // thresholds up to 36 round up.
            color[c] = ((color[c] >> 3) + ((color[c] & 7) * 63 > (threshold - 1) * 7 ? 1 : 0)) << 3;
        }
        // Rounding up 255 gives 256, which would spill out of five bits; as 255 it still yields
        // 31.
        color[c] = std::clamp(color[c], 0, 255);
    }
    return color;
}

void CColorReducer::MapRow(const BYTE* bgr, BYTE* target, int y) {
    // This mode needs a cube, because the error is measured against the palette entry chosen.
    if (m_mode == Mode::Diffused) {
        return m_diffusion.MapRow(bgr, target, m_palette, std::identity(),
                                  [&](const auto& color) { return CubeIndex(color); });
    }
    for (int x = 0; x < m_width; ++x, bgr += 3) {
        const ColorComponents color = Dithered(bgr, x, y);
        if (m_mode == Mode::Ordered5Bits) {
            for (const int component : color) *target++ = static_cast<BYTE>(component);
        } else if (m_mode == Mode::Ordered555 || m_palette.empty()) {
            // Red lies in the top five bits and blue in the lowest; the low byte is stored first.
            const int word = color[2] >> 3 << 10 | color[1] >> 3 << 5 | color[0] >> 3;
            *target++ = static_cast<BYTE>(word);
            *target++ = static_cast<BYTE>(word >> 8);
        } else {
            *target++ = static_cast<BYTE>(CubeIndex(color));
        }
    }
}

}  // namespace ovk

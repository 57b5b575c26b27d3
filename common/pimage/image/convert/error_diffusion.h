#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "platform/bitmap_info.h"

namespace ovk {

// Blue, green and red.
using ColorComponents = std::array<int, 3>;

inline ColorComponents ComponentsOf(RGBQUAD color) {
    return {color.rgbBlue, color.rgbGreen, color.rgbRed};
}

// Serpentine Floyd-Steinberg dithering. Rows must come in order, once each; the first runs left to right.
class ErrorDiffusion {
public:
    explicit ErrorDiffusion(int width) : m_width(width), m_errors(width + std::size_t{2}) {}

    // `limit(error)` is the part of an error that is passed on, and `nearest(colour)` an index into `palette`.
    template <class Limit, class Nearest>
    void MapRow(const BYTE* bgr, BYTE* indices, const std::vector<RGBQUAD>& palette, Limit limit, Nearest nearest) {
        const int step = m_backwards ? -1 : 1;
        std::ptrdiff_t x = m_backwards ? m_width - 1 : 0;
        // In sixteenths. The errors for the next row trail one pixel behind, with a spare entry at both ends.
        ColorComponents ahead{};
        ColorComponents below{};
        ColorComponents belowBehind{};
        for (int left = m_width; left > 0; --left, x += step) {
            ColorComponents wanted;
            for (int c = 0; c < 3; ++c)
                wanted[c] = std::clamp(bgr[3 * x + c] + limit((ahead[c] + m_errors[x + 1][c] + 8) >> 4), 0, 255);
            indices[x] = static_cast<BYTE>(nearest(wanted));
            const ColorComponents given = ComponentsOf(palette[indices[x]]);
            for (int c = 0; c < 3; ++c) {
                const int error = wanted[c] - given[c];
                m_errors[x + 1 - step][c] = belowBehind[c] + 3 * error;
                belowBehind[c] = below[c] + 5 * error;
                below[c] = error;
                ahead[c] = 7 * error;
            }
        }
        m_errors[x + 1 - step] = belowBehind;
        m_backwards = !m_backwards;
    }

private:
    int m_width;
    std::vector<ColorComponents> m_errors;
    bool m_backwards = false;
};

}  // namespace ovk

#pragma once

#include <array>
#include <vector>

#include "common/pimage/image/convert/error_diffusion.h"

namespace ovk {

// Maps 24-bit rows in one pass, onto a regular cube of colours or onto five bits per component.
class CColorReducer {
public:
    enum class Mode {
        Plain = 0,         // Cube indices, or 5-5-5 words for kDirectColor.
        Ordered = 1,       // Cube indices.
        Diffused = 2,      // Cube indices; rows must come in order, on one thread.
        Ordered555 = 3,    // 5-5-5 words.
        Ordered5Bits = 4,  // 24-bit pixels of five bits per component.
    };

    static constexpr int kDirectColor = 65536;

    CColorReducer(int wantedColors, Mode mode, int width);

    // The cube. Empty, and no use for indices, unless 8 to 256 colours are wanted.
    const std::vector<RGBQUAD>& GetPalette() const { return m_palette; }

    // `y` is the memory row.
    void MapRow(const BYTE* bgr, BYTE* target, int y);

private:
    void BuildColorCube(int wantedColors);
    int CubeIndex(const ColorComponents& color) const;
    ColorComponents Dithered(const BYTE* bgr, int x, int y) const;

    Mode m_mode;
    int m_width;
    ColorComponents m_levels{};
    std::array<std::array<BYTE, 256>, 3> m_indexShare{};  // What each value of a component adds to a cube index.
    std::vector<RGBQUAD> m_palette;
    ErrorDiffusion m_diffusion;
};

}  // namespace ovk

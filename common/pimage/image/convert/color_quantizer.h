#pragma once

#include <span>
#include <vector>

#include "common/pimage/image/convert/error_diffusion.h"

namespace ovk {

// Maps 24-bit rows to a palette, with error diffusion. Either add every row and select the colours, or set a palette;
// then map the rows in order. One object serves one image.
class CColorQuantizer {
public:
    explicit CColorQuantizer(int width);

    void AddRow(const BYTE* bgr);
    // At most `count` colours, by median cut. False if no pixel was added.
    bool SelectColors(int count);
    // 1 to 256 entries.
    void SetPalette(std::span<const RGBQUAD> palette);
    const std::vector<RGBQUAD>& GetPalette() const { return m_palette; }

    void MapRow(const BYTE* bgr, BYTE* indices);

private:
    WORD FillInverseMapCell(const ColorComponents& cell) const;

    int m_width;
    std::vector<RGBQUAD> m_palette;
    // A cell for every colour of 5, 6 and 5 bits: first its count, then its palette index + 1 once that is known.
    std::vector<WORD> m_cells;
    ErrorDiffusion m_diffusion;
};

}  // namespace ovk

/*
 * Reduces 24-bit rows to palette indices through a table of 65536 cells, into which colours fall
 * by their upper 5, 6 and 5 bits. Rows are first counted into the table; median cut then splits
 * the counted cells into boxes, whose mean colours become the palette. Setting a palette wipes the
 * counts, and from then on the same table caches the palette entry of the cells that mapping
 * meets. Counting therefore has to end before colours are selected, and mapping needs a palette
 * that is not empty.
 */
#include "common/pimage/image/convert/color_quantizer.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace ovk {
namespace {

constexpr ColorComponents kCellShift = {3, 2, 3};
constexpr ColorComponents kLastCell = {31, 63, 31};
// How much a step in each component counts to the eye.
constexpr ColorComponents kWeight = {1, 3, 2};

// Packs blue, green and red into 16 bits; the last cell gives (31 << 6 | 63) << 5 | 31 = 65535.
int CellIndex(const ColorComponents& cell) {
    return (cell[0] << 6 | cell[1]) << 5 | cell[2];
}

ColorComponents CellOf(const ColorComponents& color) {
    return {color[0] >> kCellShift[0], color[1] >> kCellShift[1], color[2] >> kCellShift[2]};
}

// The middle of the cell's 8-bit range: blue cell 0 covers 0 to 7 and gives 4, cell 31 gives 252.
int CellCentre(const ColorComponents& cell, int c) {
    return (2 * cell[c] + 1) << (kCellShift[c] - 1);
}

// Small errors pass whole and large ones hardly, which keeps edges clean.
int LimitError(int error) {
    const int size = std::abs(error);
    // 15 passes as 15, 30 as 16 + 7 = 23, and from 48 on the size stays at 32.
    const int limited = size < 16 ? size : std::min(16 + (size - 16) / 2, 32);
    return error < 0 ? -limited : limited;
}

// The smallest box around the counted cells between two corners.
struct Box {
    // The corners start crossed over, so that the first counted cell sets both.
    ColorComponents low = kLastCell;
    ColorComponents high{};
    int colors = 0;
    std::int64_t pixels = 0;
    std::array<std::int64_t, 3> sums{};

    Box(const std::vector<WORD>& counts, ColorComponents from, ColorComponents to) {
        for (int blue = from[0]; blue <= to[0]; ++blue) {
            for (int green = from[1]; green <= to[1]; ++green) {
                for (int red = from[2]; red <= to[2]; ++red)
                    Add({blue, green, red}, counts[CellIndex({blue, green, red})]);
            }
        }
    }

    void Add(const ColorComponents& cell, int count) {
        if (count == 0) return;
        ++colors;
        pixels += count;
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], cell[c]);
            high[c] = std::max(high[c], cell[c]);
            sums[c] += CellCentre(cell, c) * count;
        }
    }

    int Length(int c) const { return ((high[c] - low[c]) << kCellShift[c]) * kWeight[c]; }
    int Volume() const { return Length(0) * Length(0) + Length(1) * Length(1) + Length(2) * Length(2); }

    int LongestAxis() const {
        if (Length(0) > std::max(Length(1), Length(2))) return 0;
        return Length(2) > Length(1) ? 2 : 1;
    }

    RGBQUAD Mean() const {
        // Rounded and weighted by pixels. A box without pixels would divide by zero, so
        // `SelectColors` must not make one.
        const auto mean = [&](int c) { return static_cast<BYTE>((sums[c] + pixels / 2) / pixels); };
        return {mean(0), mean(1), mean(2), 0};
    }
};

}  // namespace

CColorQuantizer::CColorQuantizer(int width) : m_width(width), m_cells(CellIndex(kLastCell) + 1), m_diffusion(width) {}

void CColorQuantizer::AddRow(const BYTE* bgr) {
    for (int x = 0; x < m_width; ++x, bgr += 3) {
        WORD& count = m_cells[CellIndex(CellOf({bgr[0], bgr[1], bgr[2]}))];
        // Stops at 65535, since a wrap to 0 would make a very common colour vanish from the boxes.
        if (count < std::numeric_limits<WORD>::max()) ++count;
    }
}

bool CColorQuantizer::SelectColors(int count) {
    std::vector<Box> boxes{Box(m_cells, {}, kLastCell)};
    if (boxes.front().colors == 0) return false;
    while (std::ssize(boxes) < count) {
        // The first half of the cuts go to the most populous boxes, the rest to the largest.
        const bool byColors = 2 * std::ssize(boxes) <= count;
        Box& box = *std::ranges::max_element(boxes, {},
                                             [&](const Box& each) { return byColors ? each.colors : each.Volume(); });
        // The chosen box has no extent only once all boxes are down to one cell, so the palette
        // may come out shorter than `count`.
        if (box.Volume() == 0) break;
        const int axis = box.LongestAxis();
        ColorComponents lowerEnd = box.high;
        ColorComponents upperStart = box.low;
        // Boxes fit tightly round their cells, so both halves hold at least one: 4 to 9 splits
        // into 4 to 6 and 7 to 9.
        lowerEnd[axis] = (box.low[axis] + box.high[axis]) / 2;
        upperStart[axis] = lowerEnd[axis] + 1;
        // Built before `box` is overwritten, as it needs the old `high`. `push_back` may move the
        // boxes, which ends the use of the reference.
        const Box upper(m_cells, upperStart, box.high);
        box = Box(m_cells, box.low, lowerEnd);
        boxes.push_back(upper);
    }
    std::vector<RGBQUAD> palette;
    for (const Box& box : boxes) palette.push_back(box.Mean());
    SetPalette(palette);
    return true;
}

void CColorQuantizer::SetPalette(std::span<const RGBQUAD> palette) {
    m_palette.assign(palette.begin(), palette.end());
    for (RGBQUAD& color : m_palette) color.rgbReserved = 0;
    // Zero now means that a cell's entry is not known yet; leftover counts would be read as
    // indices.
    std::ranges::fill(m_cells, WORD{0});
}

WORD CColorQuantizer::FillInverseMapCell(const ColorComponents& cell) const {
    const auto distance = [&](RGBQUAD color) {
        int sum = 0;
        for (int c = 0; c < 3; ++c) {
            const int step = (ComponentsOf(color)[c] - CellCentre(cell, c)) * kWeight[c];
            sum += step * step;
        }
        return sum;
    };
    // One more than the index, so that 0 stays free. Of equally near entries the first wins.
    return static_cast<WORD>(std::ranges::min_element(m_palette, {}, distance) - m_palette.begin() + 1);
}

void CColorQuantizer::MapRow(const BYTE* bgr, BYTE* indices) {
    m_diffusion.MapRow(bgr, indices, m_palette, LimitError, [&](const ColorComponents& color) {
        WORD& known = m_cells[CellIndex(CellOf(color))];
        // Searched once per cell, so colours that share a cell get the same entry.
        if (known == 0) known = FillInverseMapCell(CellOf(color));
        return known - 1;
    });
}

}  // namespace ovk

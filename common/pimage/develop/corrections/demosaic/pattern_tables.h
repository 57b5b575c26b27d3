// For each position of a filter pattern, which neighbours its missing colours are estimated from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovk::lmmse {

// Offsets lead from a site to a neighbour in a tile's Plane.
using Offsets = std::vector<std::ptrdiff_t>;

// Green along one direction: the nearest greens, corrected by the curvature of the site's own colour.
struct GreenEstimator {
    Offsets sameColour;  // Each adds (site - neighbour) x curvatureWeight.
    int curvatureWeight = 0;
    Offsets greens;  // These also bound the estimate.
    std::vector<int> greenWeights;
    int divisor = 0;

    int Estimate(const std::uint16_t* site) const;
};

struct PatternCell {
    int colour = 0;
    std::array<GreenEstimator, 2> green;  // Across, then down. At red and blue sites only.
    std::array<Offsets, 3> adjacent;      // By colour, the red and the blue sites among the eight neighbours.
};

struct PatternTables {
    int period = 0;
    std::array<std::array<PatternCell, 8>, 8> cells;

    const PatternCell& At(int row, int column) const { return cells[row % period][column % period]; }
};

PatternTables BuildPatternTables(std::uint32_t patternCode);

}  // namespace ovk::lmmse

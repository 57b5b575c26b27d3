/*
 * Works out, for a repeating colour filter pattern, which neighbours the interpolation reads at
 * each position and with what weights. BuildPatternTables walks one period, and BuildCell
 * describes each position; red and blue ones also get two green estimators. The results are
 * pointer offsets, so Estimate runs on a bare pointer without consulting the pattern. That pointer
 * needs two valid sites on every side.
 */
#include "common/pimage/develop/corrections/demosaic/pattern_tables.h"

#include <numeric>

#include "common/pimage/develop/corrections/demosaic/cfa_pattern.h"
#include "common/pimage/develop/corrections/demosaic/lmmse_tile.h"

namespace ovk::lmmse {
namespace {

constexpr std::uint32_t kFirstBayerCode = 1000;

struct Step {
    int dy;
    int dx;
};

// The neighbourhood of one position of a pattern.
struct Position {
    std::uint32_t patternCode;
    int row;
    int column;

    // Adds the neighbour to `list` if it has that colour.
    bool Collect(Step step, int colour, Offsets& list) const {
        // The sums go down to -2 at the pattern's first row and column, so CfaColorAt has to
        // accept negative positions.
        if (CfaColorAt(patternCode, row + step.dy, column + step.dx) != colour) return false;
        list.push_back(step.dy * kPitch + step.dx);
        return true;
    }

    // The same for the two neighbours one site to either side of `step`.
    void CollectBeside(Step step, int colour, Offsets& list) const {
        for (const int side : {-1, 1}) Collect(step.dy != 0 ? Step{step.dy, side} : Step{side, step.dx}, colour, list);
    }
};

GreenEstimator BuildGreenEstimator(const Position& position, int colour, Step direction) {
    GreenEstimator estimator;
    for (const int side : {-1, 1}) {
        const Step one{side * direction.dy, side * direction.dx};
        const Step two{2 * one.dy, 2 * one.dx};
        // If the colour does not recur at distance two, the sites beside that point stand in; if
        // they differ too, this side adds nothing.
        if (!position.Collect(two, colour, estimator.sameColour))
            position.CollectBeside(two, colour, estimator.sameColour);

        const bool adjacent = position.Collect(one, kCfaGreen, estimator.greens);
        if (!adjacent && !position.Collect(two, kCfaGreen, estimator.greens)) {
            position.CollectBeside(one, kCfaGreen, estimator.greens);
        }
        // Only the greens this side has just added receive the weight, since resize leaves earlier
        // entries alone: 4 for a direct neighbour, 2 for a farther one.
        estimator.greenWeights.resize(estimator.greens.size(), adjacent ? 4 : 2);
    }

    // The two terms are brought to one denominator.
    const int curvatureDenominator = std::max(8 * static_cast<int>(estimator.sameColour.size()), 1);
    const int greenDenominator = std::max(std::reduce(estimator.greenWeights.begin(), estimator.greenWeights.end()), 1);
    // The maxima above keep the divisor positive when a list is empty. Two same-colour sites and
    // two adjacent greens give denominators of 16 and 8, hence a curvature weight of 16, green
    // weights of 64 and a divisor of 128.
    estimator.curvatureWeight = 2 * greenDenominator;
    for (int& weight : estimator.greenWeights) weight *= curvatureDenominator;
    estimator.divisor = curvatureDenominator * greenDenominator;
    return estimator;
}

PatternCell BuildCell(const Position& position) {
    PatternCell cell;
    cell.colour = CfaColorAt(position.patternCode, position.row, position.column);
    if (!IsCfaGreen(cell.colour)) {
        cell.green = {BuildGreenEstimator(position, cell.colour, {0, 1}),
                      BuildGreenEstimator(position, cell.colour, {1, 0})};
    }
    for (const int colour : {kCfaRed, kCfaBlue}) {
        if (colour == cell.colour) continue;
        // The centre needs no exception: it has the cell's own colour, which was skipped above.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) position.Collect({dy, dx}, colour, cell.adjacent[colour]);
        }
    }
    return cell;
}

}  // namespace

// An estimator that was never built has divisor 0, so green sites must not get here.
int GreenEstimator::Estimate(const std::uint16_t* site) const {
    int sum = 0;
    for (const std::ptrdiff_t offset : sameColour) sum += (*site - site[offset]) * curvatureWeight;
    if (greens.empty()) return MosaicLayout::Clamp(sum / divisor);
    int lowest = MosaicLayout::kMax;
    int highest = 0;
    for (std::size_t i = 0; i < greens.size(); ++i) {
        const int green = site[greens[i]];
        sum += green * greenWeights[i];
        lowest = std::min(lowest, green);
        highest = std::max(highest, green);
    }
    // A site of 100 between 80 and 80, with greens 50 and 70, gives (40 x 16 + 120 x 64) / 128 =
    // 65; the clamp holds the result within 50 to 70.
    return std::clamp(sum / divisor, lowest, highest);
}

PatternTables BuildPatternTables(std::uint32_t patternCode) {
    PatternTables tables;
    tables.period = patternCode < kFirstBayerCode ? 6 : 2;
    for (int row = 0; row < tables.period; ++row) {
        for (int column = 0; column < tables.period; ++column) {
            tables.cells[row][column] = BuildCell({patternCode, row, column});
        }
    }
    return tables;
}

}  // namespace ovk::lmmse

/*
 * Scales mosaic samples by white balance and back, and fills sites with the means of their
 * surroundings. The scales are relative to the largest multiplier of the three colours, so scaling
 * cannot push these above the sample range, and each has a reciprocal that undoes it up to
 * rounding. The neighbour means work on the mosaic in place, reading measured samples and writing
 * the others.
 */
#include "common/pimage/develop/corrections/demosaic/mosaic.h"

#include <algorithm>
#include <cmath>

#include "common/pimage/develop/corrections/demosaic/cfa_pattern.h"

namespace ovk {
namespace {

// Rejects zero, negative, subnormal, infinite and NaN factors, so that a reciprocal can be taken.
bool IsUsableFactor(float factor) {
    return std::isnormal(factor) && factor > 0;
}

WORD Scaled(WORD sample, float factor) {
    return platform::SaturateRoundEven<WORD>(sample * factor);
}

}  // namespace

std::optional<WhiteBalanceScale> WhiteBalanceScale::From(const std::array<double, 4>& multipliers) {
    // The second green has no say in the maximum. Multipliers 2, 1 and 1.5 become scales 1, 0.5
    // and 0.75, undone by 1, 2 and about 1.33.
    const auto largest =
        static_cast<float>(std::max({multipliers[kCfaRed], multipliers[kCfaGreen], multipliers[kCfaBlue]}));
    if (!IsUsableFactor(largest)) return std::nullopt;
    WhiteBalanceScale balance;
    for (std::size_t colour = 0; colour < multipliers.size(); ++colour) {
        balance.m_scale[colour] = static_cast<float>(multipliers[colour]) / largest;
        balance.m_unscale[colour] = 1 / balance.m_scale[colour];
    }
    // The second green may be unusable without failing the whole; KeepsSecondGreen reports it.
    if (!std::ranges::all_of(std::span(balance.m_scale).first(MosaicLayout::kColorChannels), IsUsableFactor)) {
        return std::nullopt;
    }
    return balance;
}

bool WhiteBalanceScale::KeepsSecondGreen() const {
    return IsUsableFactor(m_scale[kCfaSecondGreen]);
}

void WhiteBalanceScale::ScaleWhiteBalance(std::span<WORD> row, SecondGreen secondGreen) const {
    std::array<float, 4> scale = m_scale;
    if (secondGreen == SecondGreen::Ignored) scale[kCfaSecondGreen] = 0;
    for (std::size_t i = 0; i < row.size(); i += MosaicLayout::kChannels) {
        for (int colour = 0; colour < MosaicLayout::kChannels; ++colour) {
            row[i + colour] = Scaled(row[i + colour], scale[colour]);
        }
    }
}

void WhiteBalanceScale::UnscaleWhiteBalance(std::span<WORD> row) const {
    for (std::size_t i = 0; i < row.size(); i += MosaicLayout::kChannels) {
        row[i + kCfaSecondGreen] = row[i + kCfaGreen];
        for (int colour = 0; colour < MosaicLayout::kColorChannels; ++colour) {
            row[i + colour] = Scaled(row[i + colour], m_unscale[colour]);
        }
    }
}

void NeighbourMeans::FillRow(int row, int frame, bool wholeRow) const {
    const int width = mosaic.Width();
    const int leftEnd = wholeRow ? width : std::min(frame, width);
    for (int column = 0; column < leftEnd; ++column) FillSite(row, column);
    // Starting no earlier than leftEnd avoids visiting a column twice. With a width of 20 and a
    // frame of 16, the loops take columns 0 to 15 and 16 to 19.
    for (int column = std::max(leftEnd, width - frame); column < width; ++column) FillSite(row, column);
}

// The window is cut off at the image's edges. Only measured samples are summed and only unmeasured
// ones written, so sites filled earlier do not influence later ones.
void NeighbourMeans::FillSite(int row, int column) const {
    std::array<int, 4> sums{};
    std::array<int, 4> counts{};
    for (int y = std::max(row - radius, 0); y <= std::min(row + radius, mosaic.Height() - 1); ++y) {
        for (int x = std::max(column - radius, 0); x <= std::min(column + radius, mosaic.Width() - 1); ++x) {
            const int colour = colourAt(patternCode, y, x);
            const int countsAs = secondGreen == SecondGreen::Green && IsCfaGreen(colour) ? kCfaGreen : colour;
            sums[countsAs] += mosaic.Pixel(x, y)[colour];
            ++counts[countsAs];
        }
    }
    const int own = colourAt(patternCode, row, column);
    for (int colour = 0; colour < MosaicLayout::kColorChannels; ++colour) {
        // A colour absent from the window is left as it was, which also avoids a division by zero.
        if (colour != own && counts[colour] > 0) {
            mosaic.Pixel(column, row)[colour] = static_cast<WORD>(sums[colour] / counts[colour]);
        }
    }
}

}  // namespace ovk

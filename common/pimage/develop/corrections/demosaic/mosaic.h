// What every demosaic path does to a mosaic: balancing its colours for the interpolation, and filling its frame.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "common/pimage/image/rows.h"

namespace ovk {

// Four 16-bit samples per site, of which the one of the site's colour is measured.
using MosaicLayout = layout::RGBA64;
using MosaicRows = Rows<MosaicLayout>;

// What a site of the second green counts as.
enum class SecondGreen { Ignored, Green };

// White-balance multipliers, normalised so that no red, green or blue sample grows.
class WhiteBalanceScale {
public:
    // Nothing unless red, green and blue are positive and finite.
    static std::optional<WhiteBalanceScale> From(const std::array<double, 4>& multipliers);

    bool KeepsSecondGreen() const;

    // An ignored second green becomes 0.
    void ScaleWhiteBalance(std::span<WORD> row, SecondGreen secondGreen) const;
    // Leaves the still scaled green in the fourth sample.
    void UnscaleWhiteBalance(std::span<WORD> row) const;

private:
    std::array<float, 4> m_scale{};
    std::array<float, 4> m_unscale{};
};

// Sets each colour that a site lacks to the mean of the sites of that colour within `radius`, if there are any.
// Reads measured samples only and writes none, so rows may be filled side by side.
struct NeighbourMeans {
    MosaicRows mosaic;
    std::uint32_t patternCode;
    int (*colourAt)(std::uint32_t patternCode, int row, int column);
    int radius;
    SecondGreen secondGreen;

    // The `frame` outermost sites at both ends of a row, or all its sites.
    void FillRow(int row, int frame, bool wholeRow) const;
    void FillSite(int row, int column) const;
};

}  // namespace ovk

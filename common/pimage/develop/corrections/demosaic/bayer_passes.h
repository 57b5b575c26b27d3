#pragma once

#include <cstdint>

#include "common/pimage/develop/corrections/demosaic/mosaic.h"

namespace ovk {

// Green minus red and green minus blue at every site of a mosaic, zero at first.
class ColourDifferences {
public:
    ColourDifferences(int width, int height);

    // False if there was no memory.
    explicit operator bool() const { return m_bytes != nullptr; }

    // `colour` is kCfaRed or kCfaBlue. Rows are the mosaic's width apart.
    std::int32_t* Row(int colour, int row) const;

private:
    std::ptrdiff_t m_width;
    std::ptrdiff_t m_height;
    platform::HeapBytes m_bytes;
};

// The passes of the edge-directed Bayer interpolation, each for one memory row. A pass reads the rows within its
// margin, as the passes before it left them, and skips that many columns at both ends.
class BayerPasses {
public:
    static constexpr int kInterpolationMargin = 2;
    static constexpr int kRebuildMargin = 4;
    static constexpr int kFrame = 3;
    static constexpr int MedianMargin(int size) { return size + 2; }

    BayerPasses(MosaicRows mosaic, const ColourDifferences& differences, std::uint32_t pattern,
                SecondGreen secondGreen);

    // Whether no pass but MedianFilterDifferences reads in one row what it writes in another, as in a true Bayer
    // pattern.
    bool RowsAreIndependent() const;

    // Green at red and blue sites, along the direction of the smaller gradient.
    void InterpolateGreen(int row) const;
    void InterpolateRedAtBlueBlueAtRed(int row) const;
    void InterpolateRedAndBlueAtGreen(int row) const;
    // Green at red and blue sites again, from four directions weighted by their smoothness.
    void EnhanceGreen(int row) const;

    // These rebuild the samples from medians of the differences: of the lines through a 3 x 3 window, and of a
    // 5 x 5 window.
    void MedianSmall(int row) const;
    void MedianLarge(int row) const;

    // Replaces one colour's differences by their 3 x 3 or 5 x 5 median in place, so rows must come in order.
    void MedianFilterDifferences(int row, int colour, int size) const;
    void RebuildFromDifferences(int row) const;

    // Fills the frame from 3 x 3 means.
    void InterpolateBorder(int row, bool wholeRow) const;

private:
    class Site;

    template <class Wanted, class Visit>
    void ForEachSite(int row, Wanted wanted, Visit visit) const;
    template <class Difference>
    void Rebuild(int row, int margin, Difference differenceAt) const;

    MosaicRows m_mosaic;
    const ColourDifferences& m_differences;
    std::uint32_t m_pattern;
    SecondGreen m_secondGreen;
};

}  // namespace ovk

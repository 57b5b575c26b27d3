/*
 * Fills in the missing samples of a Bayer mosaic by way of colour differences. Green is estimated
 * first at red and blue sites, its difference from the measured sample is stored in a plane, and
 * the planes are then interpolated and subtracted from green to give red and blue. ForEachSite
 * walks one row for these passes, with a Site giving access to the neighbourhood, while the median
 * passes go through Rebuild. Samples and planes carry the state from pass to pass, so a pass
 * relies on the earlier ones having covered its neighbouring rows.
 */
#include "common/pimage/develop/corrections/demosaic/bayer_passes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/pimage/develop/corrections/demosaic/cfa_pattern.h"
#include "common/pimage/develop/corrections/demosaic/median_network.h"
#include "common/pimage/filters/framework/medians.h"

namespace ovk {
namespace {

constexpr int kChannels = MosaicLayout::kChannels;

bool IsRedOrBlue(int colour) {
    return !IsCfaGreen(colour);
}

// The difference between two opposite pairs of neighbours. Where the pairs lie on either side of their mean, an edge
// runs through the site and the smoother pair is followed; elsewhere it is the mean of the middle two.
int CombineDifferences(int a1, int a2, int b1, int b2) {
    const int sum = a1 + a2 + b1 + b2;
    const int mean = sum >> 2;
    const int aLow = std::min(a1, a2);
    const int aHigh = std::max(a1, a2);
    const int bLow = std::min(b1, b2);
    const int bHigh = std::max(b1, b2);
    // Pairs 10, 12 and 40, 44 have their mean of 26 between them; the first has the smaller
    // spread, so the result is 22 >> 1 = 11.
    const bool onEdge = ((aLow > mean) & (bHigh < mean)) | ((aHigh < mean) & (bLow > mean));
    const int smootherPair = aHigh - aLow < bHigh - bLow ? a1 + a2 : b1 + b2;
    // The larger low and the smaller high are what is left once the least and greatest of the four
    // are dropped: 10, 30 and 20, 40 give 20 + 30, so 25.
    const int middleTwo = std::max(aLow, bLow) + std::min(aHigh, bHigh);
    return (onEdge ? smootherPair : middleTwo) >> 1;
}

// The centre, limited to the range of the medians along the four lines through it.
int MultistageMedian3x3(const std::int32_t* centre, std::ptrdiff_t pitch) {
    const auto along = [&](std::ptrdiff_t step) { return Median3(centre[-step], *centre, centre[step]); };
    const int vertical = along(pitch);
    const int horizontal = along(1);
    const int diagonal = along(pitch + 1);
    const int antidiagonal = along(pitch - 1);
    // A lone spike is outvoted on all four lines and pulled in, but a thin line through the centre
    // keeps its value, as the median along that line equals it.
    const int low = std::min(std::min(vertical, horizontal), std::min(diagonal, antidiagonal));
    const int high = std::max(std::max(vertical, horizontal), std::max(diagonal, antidiagonal));
    return std::min(std::max(*centre, low), high);
}

}  // namespace

ColourDifferences::ColourDifferences(int width, int height) : m_width(width), m_height(height) {
    if (const auto size = platform::CheckedProduct<std::size_t>(width, height, 2 * sizeof(std::int32_t))) {
        m_bytes = platform::AllocateBytes(*size, platform::HeapFill::Zero);
    }
}

std::int32_t* ColourDifferences::Row(int colour, int row) const {
    // Red's plane comes first and blue's after it: with 50 rows of 100, blue's row 3 begins at
    // entry (50 + 3) x 100 = 5300.
    return reinterpret_cast<std::int32_t*>(m_bytes.get()) + ((colour == kCfaRed ? 0 : m_height) + row) * m_width;
}

// One site and its 5 x 5 neighbourhood. Moving it two columns on keeps all their colours.
class BayerPasses::Site {
public:
    // The row needs two rows of the mosaic on either side. Green has no plane, so Difference takes
    // only red or blue.
    Site(const BayerPasses& passes, int row, int column)
        : m_column(column),
          m_pitch(passes.m_mosaic.Width()),
          m_differences{passes.m_differences.Row(kCfaRed, row), nullptr, passes.m_differences.Row(kCfaBlue, row)},
          m_colour(BayerColorAt(passes.m_pattern, row, column)),
          m_colourBeside(BayerColorAt(passes.m_pattern, row, column + 1)),
          m_colourBefore(BayerColorAt(passes.m_pattern, row - 1, column)),
          m_colourAfter(BayerColorAt(passes.m_pattern, row + 1, column)) {
        for (int dy = -2; dy <= 2; ++dy) m_rows[dy + 2] = passes.m_mosaic.Row(row + dy);
    }

    int Colour() const { return m_colour; }
    std::ptrdiff_t Column() const { return m_column; }
    void Advance() { m_column += 2; }

    WORD& Sample(int colour, int dy = 0, int dx = 0) const {
        return m_rows[dy + 2][(m_column + dx) * kChannels + colour];
    }
    // A neighbour's sample of this site's colour.
    int Same(int dy, int dx) const { return Sample(m_colour, dy, dx); }
    // What one of the four nearest neighbours measured.
    int Measured(int dy, int dx) const {
        // Left and right share a colour, as the pattern repeats every two columns. Above and below
        // are looked up apart, because a code spans eight rows and may differ there.
        return Sample(dy == 0 ? m_colourBeside : dy < 0 ? m_colourBefore : m_colourAfter, dy, dx);
    }
    std::int32_t& Difference(int colour, int dy = 0, int dx = 0) const {
        return m_differences[colour][dy * m_pitch + m_column + dx];
    }

    // At a red or blue site.
    void SetGreen(int green) const {
        Sample(kCfaGreen) = MosaicLayout::Clamp(green);
        // Taken from the green as stored after clamping, so that sample plus difference gives
        // exactly that green.
        Difference(m_colour) = Sample(kCfaGreen) - Sample(m_colour);
    }

    void SetFromGreen(int colour, int difference) const {
        Difference(colour) = difference;
        Sample(colour) = MosaicLayout::Clamp(Sample(kCfaGreen) - difference);
    }

private:
    std::ptrdiff_t m_column;
    std::ptrdiff_t m_pitch;
    WORD* m_rows[5];
    std::int32_t* m_differences[3];
    int m_colour;
    int m_colourBeside;
    int m_colourBefore;
    int m_colourAfter;
};

BayerPasses::BayerPasses(MosaicRows mosaic, const ColourDifferences& differences, std::uint32_t pattern,
                         SecondGreen secondGreen)
    : m_mosaic(mosaic), m_differences(differences), m_pattern(pattern), m_secondGreen(secondGreen) {}

bool BayerPasses::RowsAreIndependent() const {
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 2; ++column) {
            const int colour = BayerColorAt(m_pattern, row, column);
            // InterpolateRedAndBlueAtGreen reads the differences above and below a green site,
            // which it would also be writing if those sites were green.
            if (IsCfaGreen(colour) == IsCfaGreen(BayerColorAt(m_pattern, row + 1, column))) return false;
            // Likewise on the diagonals: two sites of one colour there would each write the
            // difference that the other reads in InterpolateRedAtBlueBlueAtRed.
            if (IsRedOrBlue(colour) && colour == BayerColorAt(m_pattern, row + 1, column + 1)) return false;
        }
    }
    return true;
}

template <class Wanted, class Visit>
void BayerPasses::ForEachSite(int row, Wanted wanted, Visit visit) const {
    const int end = m_mosaic.Width() - kInterpolationMargin;
    // Columns of one parity have one colour throughout the row, so it is tested once. In a row of
    // 10 the walks visit 2, 4, 6 and 3, 5, 7.
    for (const int first : {kInterpolationMargin, kInterpolationMargin + 1}) {
        Site site(*this, row, first);
        if (!wanted(site.Colour())) continue;
        for (; site.Column() < end; site.Advance()) visit(site);
    }
}

void BayerPasses::InterpolateGreen(int row) const {
    ForEachSite(row, IsRedOrBlue, [](const Site& site) {
        const int left = site.Measured(0, -1);
        const int right = site.Measured(0, 1);
        const int before = site.Measured(-1, 0);
        const int after = site.Measured(1, 0);
        const int bendAcross = 2 * site.Same(0, 0) - site.Same(0, -2) - site.Same(0, 2);
        const int bendDown = 2 * site.Same(0, 0) - site.Same(-2, 0) - site.Same(2, 0);
        // Change in green plus the curvature of the site's own colour. With no bend, 100 and 104
        // across against 100 and 140 down give 4 against 40, so green follows the row: 102.
        const int gradientAcross = std::abs(left - right) + std::abs(bendAcross);
        const int gradientDown = std::abs(before - after) + std::abs(bendDown);

        const int across = ((left + right) >> 1) + (bendAcross >> 1);
        const int down = ((before + after) >> 1) + (bendDown >> 1);
        const int both = ((bendAcross + bendDown) >> 3) + ((left + right + before + after) >> 2);
        const int directed = gradientAcross < gradientDown ? across : down;
        site.SetGreen(gradientAcross == gradientDown ? both : directed);
    });
    if (m_secondGreen == SecondGreen::Green) {
        ForEachSite(
            row, [](int colour) { return colour == kCfaSecondGreen; },
            [](const Site& site) { site.Sample(kCfaGreen) = site.Sample(kCfaSecondGreen); });
    }
}

void BayerPasses::InterpolateRedAtBlueBlueAtRed(int row) const {
    ForEachSite(row, IsRedOrBlue, [](const Site& site) {
        const int colour = OppositeColour(site.Colour());
        site.SetFromGreen(colour, CombineDifferences(site.Difference(colour, -1, -1), site.Difference(colour, 1, 1),
                                                     site.Difference(colour, -1, 1), site.Difference(colour, 1, -1)));
    });
}

void BayerPasses::InterpolateRedAndBlueAtGreen(int row) const {
    const auto isGreen = [&](int colour) {
        return m_secondGreen == SecondGreen::Green ? IsCfaGreen(colour) : colour == kCfaGreen;
    };
    ForEachSite(row, isGreen, [](const Site& site) {
        // In a true Bayer pattern, two of the four neighbours have this difference from SetGreen
        // and the other two from InterpolateRedAtBlueBlueAtRed, which must therefore have run.
        for (const int colour : {kCfaBlue, kCfaRed}) {
            site.SetFromGreen(colour,
                              CombineDifferences(site.Difference(colour, -1, 0), site.Difference(colour, 1, 0),
                                                 site.Difference(colour, 0, -1), site.Difference(colour, 0, 1)));
        }
    });
}

void BayerPasses::EnhanceGreen(int row) const {
    ForEachSite(row, IsRedOrBlue, [](const Site& site) {
        const int own = site.Same(0, 0);
        double weighted = 0.0;
        double weights = 0.0;
        const auto addDirection = [&](int dy, int dx) {
            const int next = site.Same(2 * dy, 2 * dx);
            const int gradient = std::abs(site.Measured(dy, dx) - site.Measured(-dy, -dx));
            // The 1 keeps the divisor above zero on flat ground, where the weight is 1. Changes of
            // 20, 10 and 9 would give 1 / 40. Same(dy, dx) at a green neighbour is an interpolated
            // sample, so red and blue must be filled before this pass.
            const double weight = 1.0 / (std::abs(next - own) + std::abs(site.Same(dy, dx) - own) + 1 + gradient);
            weighted += (((own - next) >> 1) + site.Measured(dy, dx)) * weight;
            weights += weight;
        };
        addDirection(-1, 0);
        addDirection(1, 0);
        addDirection(0, -1);
        addDirection(0, 1);
        site.SetGreen(platform::Saturate(weighted / weights));
    });
}

template <class Difference>
void BayerPasses::Rebuild(int row, int margin, Difference differenceAt) const {
    const int count = m_mosaic.Width() - 2 * margin;
    if (count <= 0) return;
    const auto differencesOf = [&](int colour) {
        // Collected for the whole row before a pixel is written. The planes stay unchanged, so
        // neighbouring rows can run at the same time.
        std::vector<int> values(count);
        const std::int32_t* plane = m_differences.Row(colour, row) + margin;
        int* __restrict target = values.data();
        const std::ptrdiff_t pitch = m_mosaic.Width();
        for (int i = 0; i < count; ++i) target[i] = differenceAt(plane + i, pitch);
        return values;
    };
    const std::vector<int> toRed = differencesOf(kCfaRed);
    const std::vector<int> toBlue = differencesOf(kCfaBlue);
    WORD* pixel = m_mosaic.Pixel(margin, row);
    for (int i = 0; i < count; ++i, pixel += kChannels) {
        pixel[kCfaRed] = MosaicLayout::Clamp(pixel[kCfaGreen] - toRed[i]);
        pixel[kCfaBlue] = MosaicLayout::Clamp(pixel[kCfaGreen] - toBlue[i]);
        // Comes last, as red and blue need the old green. It returns the same value unless a clamp
        // moved one of them: 100 with differences 20 and -10 gives 80 and 110, then (100 + 100) >>
        // 1.
        pixel[kCfaGreen] = MosaicLayout::Clamp((pixel[kCfaRed] + toRed[i] + pixel[kCfaBlue] + toBlue[i]) >> 1);
    }
}

void BayerPasses::MedianSmall(int row) const {
    Rebuild(row, MedianMargin(3), [](auto* centre, auto pitch) { return MultistageMedian3x3(centre, pitch); });
}

void BayerPasses::MedianLarge(int row) const {
    Rebuild(row, MedianMargin(5), [](auto* centre, auto pitch) { return WindowMedian<5>(centre, pitch); });
}

void BayerPasses::MedianFilterDifferences(int row, int colour, int size) const {
    const int width = m_mosaic.Width();
    std::int32_t* values = m_differences.Row(colour, row);
    for (int column = MedianMargin(size); column < width - MedianMargin(size); ++column) {
        values[column] = size == 3 ? WindowMedian<3>(values + column, width) : WindowMedian<5>(values + column, width);
    }
}

void BayerPasses::RebuildFromDifferences(int row) const {
    // The margin of 4 is narrower than the median's 5 or 7, so the sites between are rebuilt from
    // unfiltered differences.
    Rebuild(row, kRebuildMargin, [](auto* centre, auto) { return *centre; });
}

void BayerPasses::InterpolateBorder(int row, bool wholeRow) const {
    NeighbourMeans{m_mosaic, m_pattern, BayerColorAt, 1, m_secondGreen}.FillRow(row, kFrame, wholeRow);
}

}  // namespace ovk

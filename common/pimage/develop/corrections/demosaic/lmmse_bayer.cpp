// The Bayer interpolator: green from fused directional colour differences, then red and blue from green.

#include "common/pimage/develop/corrections/demosaic/cfa_pattern.h"
#include "common/pimage/develop/corrections/demosaic/lmmse_tile.h"
#include "common/pimage/develop/corrections/demosaic/median_network.h"

namespace ovk::lmmse {
namespace {

// A Gaussian of standard deviation 2.
constexpr std::array<float, 5> kSmoothing = {0.20416369f, 0.18017383f, 0.12383154f, 0.06628224f, 0.02763055f};

// The red and blue steps draw on greens up to two sites away, and each median pass reaches one
// site further. Four sites of fused green therefore serve a tile through two passes.
constexpr int kFusionMargin = 4;
constexpr int kSmoothingMargin = kFusionMargin + LineStatistics::kRadius;
constexpr int kDifferenceMargin = kSmoothingMargin + kSmoothing.size() - 1;
// From the fusion's 4 the statistics lead to 8, the kernel to 12, and the second neighbours in
// DirectionalDifference to 14.
constexpr int kMargin = kDifferenceMargin + 2;

constexpr std::ptrdiff_t kSteps[] = {1, kPitch};

// Samples divided by white.
struct Records {
    Plane<std::uint8_t> siteColour;
    Plane<float> own;
    // Both these planes and the smoothed ones are overwritten by the median passes, so they hold
    // differences only until green is fused.
    Plane<float> raw[2];  // Green minus the other colour of the line, across and down.
    Plane<float> smoothed[2];
    Plane<float> colours[3];
};

// Estimates the line's other colour at the site and returns green minus that colour, whichever of
// the two was measured, so the sign agrees along the line. For a red site of 0.4 between greens
// 0.5 and 0.6, with reds 0.3 and 0.5 two steps away, green is 0.75 - 0.2 = 0.55 and the result is
// 0.15.
float DirectionalDifference(const float* site, std::ptrdiff_t step, bool isGreen) {
    const float estimate = (*site + site[-step] + site[step]) * 0.5f - (site[-2 * step] + site[2 * step]) * 0.25f;
    const float limited = std::clamp(estimate, 0.0f, 1.0f);
    if (isGreen) return *site - limited;

    // A site that outshines its surroundings would ring, so its green stays between its neighbours'.
    const float diagonals = site[-kPitch - 1] + site[-kPitch + 1] + site[kPitch - 1] + site[kPitch + 1];
    // Take a site of 0.9 with neighbours 0.1 and 0.15, diagonals of 0.3, and second neighbours
    // that add up to 1.5. The estimate is 0.2 and the limit 0.175 + 0.13125 + 0.39375 = 0.7. As
    // 0.9 exceeds it, green is held to 0.15 and the result is -0.75.
    const float surroundings = diagonals * 0.109375f + *site * 0.4375f;
    if (*site <= estimate * 0.875f + surroundings) return limited - *site;
    const auto [low, high] = std::minmax(site[-step], site[step]);
    return std::clamp(estimate, low, high) - *site;
}

class TileInterpolator {
public:
    TileInterpolator(const Strip& strip, Tile tile, Records& records)
        : m_strip(strip), m_tile(tile), m_records(records) {}

    // The steps share the planes and must run in this order. Rows from endRow on are computed with
    // the rest of the tile but not stored.
    void Run(int endRow) {
        Load();
        EstimateDifferences();
        FuseGreen();
        InterpolateRedAndBlue();
        for (int pass = 0; pass < m_strip.request.medianPasses; ++pass) MedianPass();
        Store(endRow);
    }

private:
    // Calls `visit(colour, index)`, with both greens as kCfaGreen.
    template <class Visit>
    void ForEachSite(int margin, Visit visit) const {
        m_tile.ForEachSite(margin, [&](int, int, std::ptrdiff_t index) { visit(m_records.siteColour[index], index); });
    }

    float& Green(std::ptrdiff_t index) const { return m_records.colours[kCfaGreen][index]; }
    float AboveGreen(int colour, std::ptrdiff_t index) const { return m_records.colours[colour][index] - Green(index); }

    void Load() {
        const DemosaicRequest& request = m_strip.request;
        m_tile.ForEachSite(kMargin, [&](int row, int column, std::ptrdiff_t index) {
            // The two greens are merged here because the arithmetic treats them alike; Store looks
            // the site up again, as it has to tell them apart.
            const int site = CfaColorAt(request.patternCode, row, column);
            const int colour = IsCfaGreen(site) ? kCfaGreen : site;
            // Samples come from the snapshot alone, so overlapping tiles do not feed on each
            // other's results.
            const float value = m_strip.measured[std::ptrdiff_t{row} * request.pixels.Width() + column] / kWhite;
            m_records.siteColour[index] = static_cast<std::uint8_t>(colour);
            m_records.own[index] = value;
            m_records.colours[kCfaRed][index] = m_records.colours[kCfaBlue][index] = 0;
            // Beyond the reach of the fusion, a site's value stands in for its difference.
            Green(index) = value + value;
            // This has to follow the line above: a green site gets its plain value back, while a
            // red site of 0.3 keeps a green of 0.6 and so lies 0.3 below it.
            m_records.colours[colour][index] = value;
        });
    }

    void EstimateDifferences() {
        for (const int direction : {0, 1}) {
            Plane<float>& raw = m_records.raw[direction];
            ForEachSite(kDifferenceMargin, [&](int colour, std::ptrdiff_t index) {
                raw[index] = DirectionalDifference(&m_records.own[index], kSteps[direction], colour == kCfaGreen);
            });
            ForEachSite(kSmoothingMargin, [&](int, std::ptrdiff_t index) {
                m_records.smoothed[direction][index] = Smooth(&raw[index], kSteps[direction], kSmoothing);
            });
        }
    }

    // Within each direction the raw difference counts by the signal and the smoothed one by the
    // noise: powers of 3 and 1 give three quarters raw and one quarter smoothed. The two
    // directions are then fused by their errors and added to the measured sample. Green sites keep
    // their own value.
    void FuseGreen() {
        ForEachSite(kFusionMargin, [&](int colour, std::ptrdiff_t index) {
            if (colour == kCfaGreen) return;
            float estimates[2];
            float errors[2];
            for (const int direction : {0, 1}) {
                const float* raw = &m_records.raw[direction][index];
                const float* smoothed = &m_records.smoothed[direction][index];
                const LineStatistics statistics(raw, smoothed, kSteps[direction]);
                estimates[direction] = statistics.Estimate(*raw, *smoothed);
                errors[direction] = statistics.Error();
            }
            Green(index) = m_records.own[index] + Fuse(estimates[0], errors[0], estimates[1], errors[1]);
        });
    }

    // Green sites come first, since they have one colour beside them and the other above and
    // below. Only then does a red site have blue at all four of its neighbours, and a blue site
    // red, so the two loops cannot be merged.
    void InterpolateRedAndBlue() {
        ForEachSite(kMargin - 1, [&](int site, std::ptrdiff_t index) {
            if (site != kCfaGreen) return;
            int colour = m_records.siteColour[index + 1] == kCfaBlue ? kCfaBlue : kCfaRed;
            for (const std::ptrdiff_t step : kSteps) {
                m_records.colours[colour][index] =
                    Green(index) + (AboveGreen(colour, index - step) + AboveGreen(colour, index + step)) / 2;
                colour = OppositeColour(colour);
            }
        });
        ForEachSite(kMargin - 1, [&](int site, std::ptrdiff_t index) {
            if (site == kCfaGreen) return;
            const int colour = OppositeColour(site);
            const float sum = AboveGreen(colour, index - kPitch) + AboveGreen(colour, index - 1) +
                              AboveGreen(colour, index + 1) + AboveGreen(colour, index + kPitch);
            m_records.colours[colour][index] = Green(index) + sum / 4;
        });
    }

    // The directional planes are free by now.
    const Plane<float>& MedianAboveGreen(int colour) {
        Plane<float>& differences = m_records.raw[0];
        // Red and blue need separate planes, as MedianPass uses both results together. The plane
        // of differences is scratch and is overwritten by the second call.
        Plane<float>& medians = m_records.smoothed[colour / 2];
        ForEachSite(kMargin, [&](int, std::ptrdiff_t index) {
            // The outermost ring has no full window around it, so its median is preset to its own
            // difference.
            medians[index] = differences[index] = AboveGreen(colour, index);
        });
        ForEachSite(kMargin - 1,
                    [&](int, std::ptrdiff_t index) { medians[index] = WindowMedian<3>(&differences[index], kPitch); });
        return medians;
    }

    // Both sets of medians are taken before any site changes, so the order of the sites does not
    // matter. A measured red or blue is kept.
    void MedianPass() {
        const Plane<float>& redMedians = MedianAboveGreen(kCfaRed);
        const Plane<float>& blueMedians = MedianAboveGreen(kCfaBlue);
        ForEachSite(kMargin, [&](int site, std::ptrdiff_t index) {
            float& red = m_records.colours[kCfaRed][index];
            float& blue = m_records.colours[kCfaBlue][index];
            if (site != kCfaRed) red = Green(index) + redMedians[index];
            if (site != kCfaBlue) blue = Green(index) + blueMedians[index];
            // The missing colour was just set from the old green, so its term gives that green
            // back. A red of 0.5 with green 0.6 and a red median of -0.2 suggests 0.7, and the new
            // green is the mean, 0.65.
            if (site != kCfaGreen) Green(index) = ((red - redMedians[index]) + (blue - blueMedians[index])) / 2;
        });
    }

    // The measured sample is left untouched. A second-green site has its own code, so its ordinary
    // green sample is filled too.
    void Store(int endRow) const {
        const DemosaicRequest& request = m_strip.request;
        m_tile.ForEachSite(0, [&](int row, int column, std::ptrdiff_t index) {
            if (row >= endRow) return;
            const int site = CfaColorAt(request.patternCode, row, column);
            for (const int colour : {kCfaRed, kCfaGreen, kCfaBlue}) {
                if (colour != site)
                    request.pixels.Pixel(column, row)[colour] = ToSample(m_records.colours[colour][index]);
            }
        });
    }

    const Strip& m_strip;
    const Tile m_tile;
    Records& m_records;
};

}  // namespace

// Tiles keep kMargin sites from the image's edges, because Load reads that far around them; the
// strip's first row must do so as well. A tile may run past the strip's end, but those rows are
// stored only by the last strip, which goes on to lastRow.
bool lmmse_interpolate(const Strip& strip) {
    const auto records = AllocateWorkspace(sizeof(Records), kRecordFailure);
    if (!records) return false;

    const int lastRow = strip.request.pixels.Height() - kMargin;
    const int endColumn = strip.request.pixels.Width() - kMargin;
    for (int top = strip.startRow; top < strip.endRow; top += kTileStep) {
        for (int left = kMargin; left < endColumn; left += kTileStep) {
            const Tile tile{top, left, std::min(top + kTileSize, lastRow), std::min(left + kTileSize, endColumn)};
            TileInterpolator(strip, tile, *reinterpret_cast<Records*>(records.get()))
                .Run(strip.isLast ? lastRow : strip.endRow);
        }
    }
    return true;
}

}  // namespace ovk::lmmse

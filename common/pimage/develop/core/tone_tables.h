// The tone adjustments as functions of one sample, and the tables that the render cores make of them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/pimage/develop/settings/tone_sections.h"
#include "common/pimage/image/dib.h"
#include "common/pimage/image/parallel_rows.h"

namespace ovk {

using SampleTable = std::vector<std::uint16_t>;
using ChannelTables = std::array<SampleTable, 3>;  // Red, green and blue.

// The tables for local amounts have rows of this many entries.
inline constexpr int kTableColumns = 256;

// `entry(i)` for each i below `count`.
template <class Entry = std::uint16_t, class Function>
std::vector<Entry> Tabulate(int count, Function entry) {
    constexpr int kLeastBand = 2048;
    std::vector<Entry> table(count);
    const auto fill = [&](int begin, int end) {
        for (int i = begin; i < end; ++i) table[i] = static_cast<Entry>(entry(i));
    };
    ParallelBands(count, fill, kLeastBand);
    return table;
}

// The level that a sample stands for: the green of its colour if the image has a colour table.
inline int SampleLevel(const CDIB& image, int sample) {
    return image.GetBitCount() == 8 && image.GetPalette() ? image.GetPalette()[sample].rgbGreen : sample;
}

// Highlight recovery and then an exposure factor, on an encoded tone from 0 to 1. The result may exceed 1.
double ExposureValue(double tone, double highlightRecovery, double factor);

struct Levels {
    double black = 0.0;  // From 0 to 1.
    double white = 1.0;
    double contrast = 0.0;  // From ContrastAmount.
    double fill = 0.0;      // The square of the slider.
};

// The share of the sine curve that a contrast slider, from -100 to 100, mixes in.
constexpr double ContrastAmount(double slider) {
    return slider * (slider > 0 ? 0.02 : 0.01);
}

// Levels, contrast and fill light on a sample of an RGB image; within 0..max.
int LevelsValue(int sample, int max, const Levels& levels);

// A curve sampled in `out.size()` steps; a spline may leave that range. False if the node count is out of range.
bool BuildCurveTable(const CurveNodes& curve, std::span<int> out);

// Four curves, master first, as their tables depend on them. Compared exactly.
struct CurveSet {
    explicit CurveSet(const CDevelopToneCurveParams& section);
    explicit CurveSet(const LegacyCameraCurveSet& cameraCurves);
    bool operator==(const CurveSet& other) const;

    std::array<CurveNodes, 4> curves;
    std::array<double, 4> gammas{1.0, 1.0, 1.0, 1.0};
};

// Each channel's curve, then the master curve, then their gammas, for samples up to `max`. With `identityChannels`
// only the master counts. Nothing if a curve cannot be sampled.
std::optional<ChannelTables> BuildToneCurveTables(const CurveSet& set, int max, bool identityChannels);

// For 16-bit samples of a RAW image.
SampleTable BuildFillLightTable(double slider);
SampleTable BuildContrastTable(int slider);
// Row r is for the sample 256 r. Column j is for a fill light of j / 256, and a 257th row repeats the last.
SampleTable BuildSelectiveFillLightTable();
// Likewise; column j is for a contrast of -100 + j / 1.28.
SampleTable BuildSelectiveContrastTable();

// The look of slide film in the developer for negatives.
ChannelTables BuildCrossProcessCurves(int max);

// Within a few percent of pow, for a positive base.
double FastPow(double base, double exponent);

}  // namespace ovk

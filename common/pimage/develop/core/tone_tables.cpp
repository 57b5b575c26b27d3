/*
 * Computes tone adjustments for single samples and tabulates them for the render cores. The RAW
 * tables rest on the fill light and contrast functions for 16 bits, while RGB images use
 * ExposureValue and LevelsValue at their own depth. Tone curves are first sampled one by one and
 * then merged, with their gammas, into a single table per channel. Nothing is kept between calls;
 * callers hold the results.
 */
#include "common/pimage/develop/core/tone_tables.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <numeric>

#include "common/pimage/develop/core/pixel_run.h"
#include "common/pimage/develop/core/setting_tests.h"
#include "common/pimage/filters/resample/cube_root_log.h"

namespace ovk {
namespace {

constexpr int kSplineScale = 1000;
constexpr double kFillLightRange = 20;

bool IsDiagonal(const CurveNodes& curve) {
    return curve.NodeCount == 2 && curve.NodesX[0] == 0 && curve.NodesY[0] == 0 && curve.NodesX[1] == 1 &&
           curve.NodesY[1] == 1;
}

// Lifts the dark end of 0..1; `fill` is the square of the slider.
double FillLightCurve(double tone, double fill) {
    // The curve keeps 0 and 1 in place. A slider of 0.5 gives a fill of 0.25 and a base of 6,
    // which lifts 0.2 to log 2 / log 6, or about 0.39. Without fill the base is 1, whose logarithm
    // of 0 could not be divided by.
    const double base = 1 + kFillLightRange * fill;
    return base > 1 ? std::log((base - 1) * tone + 1) / std::log(base) : tone;
}

int FillLightValue(int sample, double slider) {
    return TruncatedSample(kMax16 * FillLightCurve(static_cast<double>(sample) / kMax16, slider * slider) + 0.5,
                           kMax16);
}

int ContrastValue(int sample, double slider) {
    constexpr double kMiddle = kMax16 / 2;
    constexpr double kPi = std::numbers::pi_v<float>;
    const double curved = (std::sin((sample - kMiddle) * kPi / kMax16) + 1) * kMiddle;
    // A slider of 50 yields an amount of 1, the full sine curve; higher values overshoot it and
    // negative ones bend the other way. At 25 the sample 16384 moves halfway to 9598, to about
    // 12990.
    return TruncatedSample((curved - sample) * ContrastAmount(slider) + sample, kMax16);
}

}  // namespace

double ExposureValue(double tone, double highlightRecovery, double factor) {
    // The logarithmic curve also keeps 0 and 1 but lowers the middle: 0.5 becomes 0.148, and 30%
    // of the way there at full recovery is about 0.39. The tone must stay below 1 / 0.99, or the
    // logarithm is undefined, so this precedes the exposure factor.
    if (highlightRecovery > 0) tone += (std::log(1 - 0.99 * tone) / std::log(0.01) - tone) * 0.3 * highlightRecovery;
    return factor == 1 ? tone : ScaleCubeRootLog500(tone, factor);
}

int LevelsValue(int sample, int max, const Levels& levels) {
    double tone = static_cast<double>(sample) / max;
    // Equal black and white points would divide by zero and leave the tone as it is.
    if (levels.white != levels.black) tone = (tone - levels.black) / (levels.white - levels.black);
    if (IsNonZero(levels.contrast)) {
        const double curved = (std::sin((sample - max * 0.5) * std::numbers::pi / max) + 1) * 0.5;
        tone = std::min(tone + (curved - tone) * levels.contrast, 1.0);
    }
    // Negative tones are raised to 0 before the fill light, which keeps its logarithm defined.
    return TruncatedSample(FillLightCurve(std::max(0.0, tone), levels.fill) * max + 0.5, max);
}

bool BuildCurveTable(const CurveNodes& curve, std::span<int> out) {
    if (curve.NodeCount < 0 || curve.NodeCount > kMaxCurveNodes) return false;
    // The exact diagonal bypasses the spline, so each entry is its own index with no rounding.
    if (IsDiagonal(curve)) {
        std::iota(out.begin(), out.end(), 0);
        return true;
    }
    std::vector<POINT> nodes;
    for (int node = 0; node < curve.NodeCount; ++node) {
        // The spline works in whole thousandths with y pointing down, so the node (0.25, 0.75)
        // becomes (250, 250).
        nodes.push_back({platform::Saturate(kSplineScale * curve.NodesX[node] + 0.5),
                         platform::Saturate(kSplineScale * (1 - curve.NodesY[node]) + 0.5)});
    }
    CCubicSpline(nodes).SampleToTable(out, kSplineScale, 0, kSplineScale, 0);
    return true;
}

CurveSet::CurveSet(const CDevelopToneCurveParams& section)
    : curves{section.RGB, section.R, section.G, section.B},
      gammas{section.RGB.Gamma, section.R.Gamma, section.G.Gamma, section.B.Gamma} {}

CurveSet::CurveSet(const LegacyCameraCurveSet& cameraCurves) : curves(cameraCurves.Curves) {}

bool CurveSet::operator==(const CurveSet& other) const {
    // Gammas are part of the comparison because they shape the tables as much as the nodes do.
    return gammas == other.gammas && std::ranges::equal(curves, other.curves, [](const auto& a, const auto& b) {
               return a.NodeCount == b.NodeCount && a.NodesX == b.NodesX && a.NodesY == b.NodesY;
           });
}

std::optional<ChannelTables> BuildToneCurveTables(const CurveSet& set, int max, bool identityChannels) {
    std::vector<int> master(max + 1);
    if (!BuildCurveTable(set.curves[0], master)) return std::nullopt;

    std::vector<int> own(max + 1);
    // With `identityChannels` this straight table serves every channel; otherwise each channel
    // overwrites it with its own curve.
    std::iota(own.begin(), own.end(), 0);
    ChannelTables tables;
    for (std::size_t channel = 0; channel < tables.size(); ++channel) {
        if (!identityChannels && !BuildCurveTable(set.curves[channel + 1], own)) return std::nullopt;
        // Gammas multiply, so a master of 2 and a channel of 1.1 give an exponent of 1 / 2.2.
        const double exponent = 1 / (set.gammas[0] * (identityChannels ? 1.0 : set.gammas[channel + 1]));
        tables[channel] = Tabulate(max + 1, [&](int sample) {
            // Both lookups are limited because a spline can overshoot, and the channel's result is
            // an index into the master table.
            const int curved = LimitedSample(master[LimitedSample(own[sample], max)], max);
            if (exponent == 1) return curved;
            return TruncatedSample(std::pow(static_cast<double>(curved) / max, exponent) * max + 0.5, max);
        });
    }
    return tables;
}

SampleTable BuildFillLightTable(double slider) {
    return Tabulate(kMax16 + 1, [&](int sample) { return FillLightValue(sample, slider); });
}

SampleTable BuildContrastTable(int slider) {
    return Tabulate(kMax16 + 1, [&](int sample) { return ContrastValue(sample, slider); });
}

SampleTable BuildSelectiveFillLightTable() {
    return Tabulate((kMax8 + 2) * kTableColumns, [](int entry) {
        // Entry 32896 is row 128, column 128: the sample 32768 with a slider of 0.5.
        return FillLightValue(std::min(entry / kTableColumns, kMax8) << 8, entry % kTableColumns / 256.0);
    });
}

SampleTable BuildSelectiveContrastTable() {
    return Tabulate((kMax8 + 1) * kTableColumns, [](int entry) {
        // Column 128 is neutral, as 128 * 0.78125 is 100; the last column reaches 99.21875.
        return ContrastValue(entry / kTableColumns << 8, -100 + 0.78125 * (entry % kTableColumns));
    });
}

ChannelTables BuildCrossProcessCurves(int max) {
    const auto table = [max](auto curve) {
        return Tabulate(max + 1, [&](int i) { return NearestSample(curve(static_cast<double>(i) / max) * max, max); });
    };
    // Red may reach 1.1 and relies on the limit in NearestSample, green follows a sine, and blue
    // is squeezed into 0.1..0.9, so black gains blue and white loses it.
    return {table([](double tone) { return std::pow(tone, 1.3) * 1.1; }),
            table([](double tone) { return (std::sin((tone - 0.5) * std::numbers::pi) + 1.0) * 0.5; }),
            table([](double tone) { return tone * 0.8 + 0.1; })};
}

double FastPow(double base, double exponent) {
    // The high word of a double is nearly a logarithm, and this is the one that stands best for 1.
    constexpr double kHighWordOfOne = 1072632447;
    if (exponent == 0) return 1.0;
    const auto highWord = static_cast<double>(std::bit_cast<std::int64_t>(base) >> 32);
    // Scaling the distance from 1 stands in for multiplying a logarithm. For 4 to the power 0.5,
    // the distance 2157953 is halved, and the result reads back as about 1.971 instead of 2.
    const std::int64_t raised = platform::Saturate(exponent * (highWord - kHighWordOfOne) + kHighWordOfOne);
    return std::bit_cast<double>(raised << 32);
}

}  // namespace ovk

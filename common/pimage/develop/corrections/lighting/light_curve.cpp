/*
 * Builds gain curves that brighten and darken, either directly from sliders and equaliser points
 * or automatically from joint histograms. SetHistograms turns each histogram into a table of clip
 * masses, so that trying a gain costs one lookup per level. FindAutoAmplitude searches such a
 * table for the scale at which a curve clips the wanted share, and FitToHistogram applies it under
 * the tuning limit. The automatic builders need SetHistograms first and return their curve to the
 * caller, while the slider and equaliser builders write m_brighten and m_darken.
 */
#include "common/pimage/develop/corrections/lighting/light_curve.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/pimage/develop/corrections/lighting/tuning_value.h"
#include "platform/numeric.h"

namespace ovk {
namespace {

constexpr int kLastLevel = kCurveLevels - 1;
constexpr double kBrightenClipFraction = 0.001;
constexpr double kDarkenClipFraction = 0.01;
constexpr int kSearchSteps = 20;

CLCELightCurve::Tuning ReadTuning() {
    const auto read = [](std::wstring_view key, int fallback, int least = 0) -> double {
        return TuningValue{L"LCE", key, fallback, least}.Read();
    };
    // The lower bounds of 1 and 2 concern divisors: a sigma divides in Gaussian, and Envelope
    // divides by MOGNumCurves - 1.
    return {.MaxBrighteningFac = read(L"MaxBrighteningFac", 6),
            .MaxDarkeningFac = read(L"MaxDarkeningFac", 3),
            .ModifyCurveSigma = read(L"ModifyCurveSigma", 40),
            .MaxAutoBrightnessAddAmp = read(L"100MaxAutoBrightnessAddAmp", 150) * 0.01,
            .MaxAutoDarknessAddAmp = read(L"100MaxAutoDarknessAddAmp", 120) * 0.01,
            .FTGBrightenSigma = read(L"FTGBrightenSigma", 60),
            .FTGDarkenSigma = read(L"FTGDarkenSigma", 60),
            .FTGBrightenOffsetDelta = read(L"FTGBrightenOffsetDelta", 60),
            .FTGDarkenOffsetDelta = read(L"FTGDarkenOffsetDelta", 70),
            .MOGBrightenSigma = read(L"MOGBrightenSigma", 60, 1),
            .MOGDarkenSigma = read(L"MOGDarkenSigma", 70, 1),
            .MOGNumCurves = TuningValue{L"LCE", L"MOGNumCurves", 15, 2, kCurveLevels}.Read(),
            .AutoBrightenPercentile = read(L"AutoBrightenPercentile", 50),
            .AutoDarkenPercentile = read(L"AutoDarkenPercentile", 50),
            .BrightenLevelPercent = read(L"BrightenLevelPercent", 70),
            .DarkenLevelPercent = read(L"DarkenLevelPercent", 70)};
}

// At least 1, also for NaN.
double ScaledGain(double gain, double amount) {
    // 1.0 has to come first, because std::max returns its first argument when the other is NaN.
    return std::max(1.0, (gain - 1) * amount + 1);
}

// Summing a row twice, from its clipping end, weights each count by its distance from the threshold.
std::vector<std::uint64_t> ClipMasses(std::span<const std::uint32_t> histogram, bool fromTop) {
    std::vector<std::uint64_t> masses(histogram.begin(), histogram.end());
    for (std::size_t start = 0; start < masses.size(); start += kCurveLevels) {
        const auto row = std::span(masses).subspan(start, kCurveLevels);
        for (int pass = 0; pass < 2; ++pass) {
            // From the top, 2 pixels at 254 and 3 at 255 give 5 at 254 after the first pass and 8
            // after the second, which is 2 x 1 + 3 x 2. A pixel on the threshold itself counts
            // once.
            if (fromTop) {
                std::partial_sum(row.rbegin(), row.rend(), row.rbegin());
            } else {
                std::partial_sum(row.begin(), row.end(), row.begin());
            }
        }
    }
    return masses;
}

// A table that was not loaded gives 0, and a threshold outside 0 to 255 adds nothing for its
// level.
template <class Threshold>
std::uint64_t ClipMass(std::span<const std::uint64_t> masses, const GainCurve& curve, double amplitude,
                       Threshold threshold) {
    std::uint64_t mass = 0;
    for (int level = 0; level < kCurveLevels && !masses.empty(); ++level) {
        const int value = threshold(ScaledGain(curve[level], amplitude));
        if (value >= 0 && value < kCurveLevels) mass += masses[level * kCurveLevels + value];
    }
    return mass;
}

}  // namespace

double CLCELightCurve::Gaussian::operator()(double x) const {
    // Testing for the centre first avoids 0 / 0 when sigma is 0; the shape is then a spike or a
    // hard step.
    if (x == centre || (x < centre ? flatBelow : flatAbove)) return 1.0;
    return std::exp(-(x - centre) * (x - centre) / (2 * sigma * sigma));
}

CLCELightCurve::CLCELightCurve() : m_tuning(ReadTuning()) {}

void CLCELightCurve::BuildSimpleCurves(double shadows, double midtones, double highlights) {
    constexpr double kSigma = 50;
    const Gaussian zones[] = {{30, kSigma, true, false}, {90, kSigma}, {150, kSigma, false, true}};
    // A negative slider also yields a positive amount, so no gain falls below 1: midtones at -0.4
    // add 0.1 to the brightening curve and 0.2 to the darkening one at level 90.
    const auto bySign = [](double slider, double raised, double lowered) {
        return slider * (slider > 0 ? raised : -lowered);
    };
    const double brightening[] = {bySign(shadows, 5, 0.05), bySign(midtones, 3, 0.25), bySign(highlights, 2, 0.25)};
    const double darkening[] = {bySign(shadows, 0, 0.1), bySign(midtones, 0.1, 0.5), bySign(highlights, 0.1, 1)};

    m_brighten = m_darken = UnitGainCurve();
    for (std::size_t zone = 0; zone < std::size(zones); ++zone) {
        for (int level = 0; level < kCurveLevels; ++level) {
            m_brighten[level] += brightening[zone] * zones[zone](level);
            m_darken[level] += darkening[zone] * zones[zone](level);
        }
    }
}

void CLCELightCurve::BuildEqualiserCurves(std::span<const double> brightening, std::span<const double> darkening) {
    m_brighten = m_darken = UnitGainCurve();
    const auto points = static_cast<int>(std::min(brightening.size(), darkening.size()));
    for (int point = 0; point < points; ++point) {
        // Five points sit 63.75 levels apart with a sigma of 30; a lone point sits at 127.5,
        // without dividing by zero.
        const double position = points == 1 ? 0.5 : static_cast<double>(point) / (points - 1);
        const GainCurve band = BuildGaussianBand(position * kLastLevel, 150.0 / points);
        for (int level = 0; level < kCurveLevels; ++level) {
            // The floor applies after each point, so their order matters: a negative point can
            // only take back what earlier points added.
            m_brighten[level] = std::max(1.0, m_brighten[level] + (band[level] - 1) * 2.5 * brightening[point]);
            m_darken[level] = std::max(1.0, m_darken[level] + (band[level] - 1) * 0.5 * darkening[point]);
        }
    }
}

void CLCELightCurve::SetHistograms(std::span<const std::uint32_t> brightening,
                                   std::span<const std::uint32_t> darkening) {
    const auto kept = [](std::span<const std::uint32_t> histogram, const std::vector<std::uint32_t>& counts) {
        return histogram.size() == kJointHistogramSize && std::ranges::equal(histogram, counts);
    };
    if (kept(brightening, m_brightenCounts) && kept(darkening, m_darkenCounts)) return;

    const auto load = [&](std::span<const std::uint32_t> histogram, std::vector<std::uint32_t>& counts,
                          std::vector<std::uint64_t>& masses, bool fromTop) {
        if (histogram.size() != kJointHistogramSize) return;
        counts.assign(histogram.begin(), histogram.end());
        masses = ClipMasses(histogram, fromTop);
        // Both sides share m_total, so the histogram loaded last sets the pixel count of which
        // FindAutoAmplitude takes a fraction.
        m_total = std::accumulate(histogram.begin(), histogram.end(), std::uint64_t{0});
    };
    load(brightening, m_brightenCounts, m_brightenMass, true);
    load(darkening, m_darkenCounts, m_darkenMass, false);
}

std::uint64_t CLCELightCurve::BrightenClipMass(const GainCurve& curve, double amplitude) const {
    return ClipMass(m_brightenMass, curve, amplitude, [&](double gain) {
        constexpr double kInverseLog50 = 0.25562221863533147;
        // The lowest value that counts as clipped. A gain of 3 gives 86, since 257.5 / 3 is 85.8;
        // the perceptual formula gives 167 for the same gain, so fewer pixels count.
        if (!m_perceptual) return platform::SaturateCeil(257.5 / gain);
        return platform::SaturateRound(
            255 * std::cbrt(std::log(1 + 54.00430622663161 / (gain * gain * gain)) * kInverseLog50));
    });
}

std::uint64_t CLCELightCurve::DarkenClipMass(const GainCurve& curve, double amplitude) const {
    // The highest value that counts as clipped: 255 - (255 - v) x gain reaches -0.5 at v = 255 -
    // 255.5 / gain. A gain of 2 gives 127.
    return ClipMass(m_darkenMass, curve, amplitude, [](double gain) { return platform::Saturate(255 - 255.5 / gain); });
}

double CLCELightCurve::FindAutoAmplitude(const GainCurve& curve, double fraction, bool darken) const {
    // At least 1, since a target of 0 would match a curve that clips nothing and end the search at
    // amplitude 1.
    const auto target =
        std::max<std::uint64_t>(platform::SaturateRound<std::uint64_t>(static_cast<double>(m_total) * fraction), 1);
    const double largest = std::ranges::max(curve);
    // With bounds this close, the scaled gains at either bound differ by less than 1 / 255, even
    // at the curve's peak.
    const double tolerance = largest > 0 ? 1.0 / kLastLevel / largest : HUGE_VAL;
    constexpr double kUnknown = -1;
    double amplitude = 1;
    double low = kUnknown;
    double high = kUnknown;
    for (int step = 0; step < kSearchSteps; ++step) {
        if (low != kUnknown && high != kUnknown && high - low < tolerance) break;
        const std::uint64_t mass = darken ? DarkenClipMass(curve, amplitude) : BrightenClipMass(curve, amplitude);
        if (mass == target) break;
        (mass < target ? low : high) = amplitude;
        // Clip mass does not fall as the amplitude grows, so the bounds can close in. The
        // amplitude grows by half until one clips too much, then the middle is tried, with 0 for
        // an unknown lower bound: 1, 1.5, 2.25, 1.875.
        amplitude = high == kUnknown ? 1.5 * low : (std::max(low, 0.0) + high) / 2;
    }
    return amplitude;
}

GainCurve CLCELightCurve::FitToHistogram(const GainCurve& curve, double amplitude, bool darken) const {
    const double found = FindAutoAmplitude(curve, darken ? kDarkenClipFraction : kBrightenClipFraction, darken);
    return ScaleCurve(curve, amplitude * found, darken ? m_tuning.MaxDarkeningFac : m_tuning.MaxBrighteningFac);
}

template <class Band>
GainCurve CLCELightCurve::Envelope(double spread, Band band) const {
    GainCurve envelope = UnitGainCurve();
    // The bands lie at even steps from 0 to `spread`: 15 bands over 0.7 are 0.05 apart.
    for (int index = 0; index < m_tuning.MOGNumCurves; ++index) {
        std::ranges::transform(envelope, band(index * spread / (m_tuning.MOGNumCurves - 1)), envelope.begin(),
                               [](double a, double b) { return std::max(a, b); });
    }
    return envelope;
}

bool CLCELightCurve::BuildAutoBrightenCurve(double spread, double sigma, double amplitude, GainCurve& out) const {
    if (m_brightenMass.empty()) return false;
    const auto band = [&](double level) {
        // With a delta of 60 the centre moves from 255 at level 0 down to -60 at level 1, where
        // only the bell's tail is left and the darkest levels gain most.
        const double centre = kLastLevel - level * (m_tuning.FTGBrightenOffsetDelta + kLastLevel);
        return FitToHistogram(BuildGaussianLevels({.centre = centre, .sigma = sigma, .flatBelow = true}, 1), 1, false);
    };
    // Each band was fitted alone, but their maximum can clip more than any of them, so it is
    // fitted again.
    out = FitToHistogram(Envelope(spread, band), amplitude, false);
    return true;
}

bool CLCELightCurve::BuildDarkenBand(double level, double sigma, GainCurve& out) const {
    if (m_darkenMass.empty()) return false;
    // Mirrors the brightening bands: with a delta of 70 the centre runs from 0 to 325, where the
    // brightest levels gain most.
    const double centre = (m_tuning.FTGDarkenOffsetDelta + kLastLevel) * level;
    out = FitToHistogram(BuildGaussianLevels({.centre = centre, .sigma = sigma, .flatAbove = true}, 1), 1, true);
    return true;
}

bool CLCELightCurve::BuildAutoDarkenCurve(double spread, double sigma, double amplitude, GainCurve& out) const {
    if (m_darkenMass.empty()) return false;
    const auto band = [&](double level) {
        GainCurve curve;
        // The check above ensures that this call fills `curve`, which starts uninitialised.
        BuildDarkenBand(level, sigma, curve);
        return curve;
    };
    out = FitToHistogram(Envelope(spread, band), amplitude, true);
    return true;
}

GainCurve CLCELightCurve::ScaleCurve(const GainCurve& curve, double amount, double maxFactor) {
    // A limit below 1 would undercut the floor of ScaledGain, so it counts as none.
    const double limit = maxFactor >= 1 ? maxFactor : HUGE_VAL;
    GainCurve scaled;
    std::ranges::transform(curve, scaled.begin(),
                           [&](double gain) { return std::min(ScaledGain(gain, amount), limit); });
    return scaled;
}

GainCurve CLCELightCurve::BuildGaussianBand(double centre, double sigma) {
    return BuildGaussianLevels({centre, sigma}, 1);
}

GainCurve CLCELightCurve::BuildGaussianLevels(const Gaussian& shape, double offset) {
    GainCurve curve;
    for (int level = 0; level < kCurveLevels; ++level) curve[level] = offset + shape(level);
    return curve;
}

void CLCELightCurve::BuildGaussianCurve(const Gaussian& shape, double offset, double amplitude, std::span<double> out) {
    // At least 1, so that a single entry is evaluated at 0 instead of dividing by zero.
    const double last = std::max(static_cast<double>(out.size()) - 1, 1.0);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = offset + amplitude * shape(static_cast<double>(i) / last);
}

}  // namespace ovk

#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace ovk {

inline constexpr int kCurveLevels = 256;

// A gain for each local level.
using GainCurve = std::array<double, kCurveLevels>;

constexpr GainCurve UnitGainCurve() {
    GainCurve curve{};
    curve.fill(1.0);
    return curve;
}

// Pixel counts at [local level x 256 + pixel value].
inline constexpr std::size_t kJointHistogramSize = kCurveLevels * kCurveLevels;

// The two gain curves of the lighting adjustment, one that brightens and one that darkens, and the ways to build them.
class CLCELightCurve {
public:
    // Section "LCE" of the tuning file, read at construction. Those without a comment are only kept for the owner.
    struct Tuning {
        double MaxBrighteningFac;  // The upper limits of automatic gains.
        double MaxDarkeningFac;
        double ModifyCurveSigma;
        double MaxAutoBrightnessAddAmp;
        double MaxAutoDarknessAddAmp;
        double FTGBrightenSigma;
        double FTGDarkenSigma;
        double FTGBrightenOffsetDelta;  // How far beyond the levels the automatic bands' centres spread.
        double FTGDarkenOffsetDelta;
        double MOGBrightenSigma;  // The widths to ask of the automatic curves.
        double MOGDarkenSigma;
        int MOGNumCurves;  // The bands of an automatic curve.
        double AutoBrightenPercentile;
        double AutoDarkenPercentile;
        double BrightenLevelPercent;
        double DarkenLevelPercent;
    };

    // A bell of height 1, or a step with one of its flanks.
    struct Gaussian {
        double centre;
        double sigma;
        bool flatBelow = false;
        bool flatAbove = false;

        double operator()(double x) const;
    };

    CLCELightCurve();

    const Tuning& GetTuning() const { return m_tuning; }
    // Whether a gain is taken to clip where it does after the local tone table, and not linearly.
    void SetPerceptualThresholds(bool perceptual) { m_perceptual = perceptual; }

    const GainCurve& GetBrightenCurve() const { return m_brighten; }
    const GainCurve& GetDarkenCurve() const { return m_darken; }
    void SetBrightenCurve(const GainCurve& curve) { m_brighten = curve; }
    void SetDarkenCurve(const GainCurve& curve) { m_darken = curve; }
    void ResetBrightenCurve() { m_brighten = UnitGainCurve(); }
    void ResetDarkenCurve() { m_darken = UnitGainCurve(); }

    // Each of these writes both curves. Sliders and points run from -1 to 1; the equaliser has a band for each point.
    void BuildSimpleCurves(double shadows, double midtones, double highlights);
    void BuildEqualiserCurves(std::span<const double> brightening, std::span<const double> darkening);

    // Loads the joint histograms that are given; one that has not kJointHistogramSize counts is left as it was. When
    // both are given and equal to those loaded last, nothing is done.
    void SetHistograms(std::span<const std::uint32_t> brightening, std::span<const std::uint32_t> darkening);

    // The strongest curves that clip 0.1 % of the pixels to white, or 1 % to black, times `amplitude`. `spread`, from
    // 0 to 1, is how far their bands reach from one end. False, with `out` untouched, without that histogram.
    bool BuildAutoBrightenCurve(double spread, double sigma, double amplitude, GainCurve& out) const;
    bool BuildAutoDarkenCurve(double spread, double sigma, double amplitude, GainCurve& out) const;
    bool BuildDarkenBand(double level, double sigma, GainCurve& out) const;

    // By how much to scale a curve so that its clip mass is `fraction` of the pixels.
    double FindAutoAmplitude(const GainCurve& curve, double fraction, bool darken) const;
    // The pixels that the scaled curve clips, each counted once for every level that it lies beyond the threshold.
    std::uint64_t BrightenClipMass(const GainCurve& curve, double amplitude) const;
    std::uint64_t DarkenClipMass(const GainCurve& curve, double amplitude) const;

    // Scales gains about 1 and keeps them at 1 or more, and at most `maxFactor` if that is at least 1.
    static GainCurve ScaleCurve(const GainCurve& curve, double amount, double maxFactor);

    // 1 + bell and offset + shape over the levels.
    static GainCurve BuildGaussianBand(double centre, double sigma);
    static GainCurve BuildGaussianLevels(const Gaussian& shape, double offset);
    // offset + amplitude x shape, with the entries spread from 0 to 1.
    static void BuildGaussianCurve(const Gaussian& shape, double offset, double amplitude, std::span<double> out);

private:
    GainCurve FitToHistogram(const GainCurve& curve, double amplitude, bool darken) const;
    template <class Band>
    GainCurve Envelope(double spread, Band band) const;

    Tuning m_tuning;
    GainCurve m_brighten = UnitGainCurve();
    GainCurve m_darken = UnitGainCurve();
    bool m_perceptual = false;
    std::uint64_t m_total = 0;
    // The histograms last loaded, and the clip mass of each level's row at each threshold; empty until loaded.
    std::vector<std::uint32_t> m_brightenCounts;
    std::vector<std::uint32_t> m_darkenCounts;
    std::vector<std::uint64_t> m_brightenMass;
    std::vector<std::uint64_t> m_darkenMass;
};

}  // namespace ovk

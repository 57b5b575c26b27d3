/*
 * Rebuilds the light curves of CLCELightCurve from plain formulas and compares the two sets level
 * by level. The slider and equaliser helpers return a brightening and a darkening curve as a pair,
 * which their tests hold against the getters within 1e-12. The automatic curves need more: a
 * reference object takes the same joint histograms as the tested one, and its amplitude search is
 * compared alone before the finished curves. A fault in the search thus shows apart from one in
 * the bands. Curve entries are gains, where 1 means no change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/pimage/develop/corrections/lighting/light_curve.h"

namespace ovk::test {
namespace {

// The cases run from -1 to 1, and a slider at 0 adds nothing to either curve.
struct Sliders {
    double shadows;
    double midtones;
    double highlights;
};

double Raised(double x) {
    return std::max(x, 0.0);
}

double Lowered(double x) {
    return std::min(x, 0.0);
}

// Three zones: flat up to 30 then falling, a bell at 90, rising to 150 then flat.
std::pair<GainCurve, GainCurve> SimpleCurves(Sliders s) {
    // Raised and Lowered split a slider by sign, so just one of the two terms in a weight can
    // differ from 0. Shadows of 0.4 give b1 = 2 and d1 = 0, while -0.7 gives b1 = 0.035 and d1 =
    // 0.07. No weight can be negative, which is why the sums below need no floor at 1.
    const double b1 = 5 * Raised(s.shadows) - 0.05 * Lowered(s.shadows);
    const double b2 = 3 * Raised(s.midtones) - 0.25 * Lowered(s.midtones);
    const double b3 = 2 * Raised(s.highlights) - 0.25 * Lowered(s.highlights);
    const double d1 = -0.1 * Lowered(s.shadows);
    const double d2 = 0.1 * Raised(s.midtones) - 0.5 * Lowered(s.midtones);
    const double d3 = 0.1 * Raised(s.highlights) - Lowered(s.highlights);
    GainCurve brighten, darken;
    for (int i = 0; i < 256; ++i) {
        // The fall starts at exp(0) = 1, so the curve has no jump at 30; by level 130 the weight
        // is down to exp(-2), about 0.135.
        const double w1 = i < 30 ? 1 : std::exp(-0.0002 * (i - 30) * (i - 30));
        const double w2 = std::exp(-(i - 90.0) * (i - 90.0) / 5000);
        const double w3 = i <= 150 ? std::exp(-0.0002 * (i - 150) * (i - 150)) : 1;
        // The zone weights overlap and are not normalised, so neighbouring sliders add up between
        // their zones.
        brighten[i] = b1 * w1 + 1 + b2 * w2 + b3 * w3;
        darken[i] = d1 * w1 + 1 + d2 * w2 + d3 * w3;
    }
    return {brighten, darken};
}

TEST(LightCurve, SimpleCurvesFollowTheirThreeZonesAtEveryLevel) {
    const Sliders cases[] = {{0, 1, 0}, {0, -1, 0}, {0.4, -0.6, 0.8}, {-0.7, 0.3, -0.5}, {1, 1, 1}, {-1, -1, -1}};
    for (const Sliders& sliders : cases) {
        CLCELightCurve light;
        light.BuildSimpleCurves(sliders.shadows, sliders.midtones, sliders.highlights);
        const auto [brighten, darken] = SimpleCurves(sliders);
        for (int i = 0; i < 256; ++i) {
            ASSERT_NEAR(light.GetBrightenCurve()[i], brighten[i], 1e-12)
                << sliders.shadows << " " << sliders.midtones << " " << sliders.highlights << " at " << i;
            ASSERT_NEAR(light.GetDarkenCurve()[i], darken[i], 1e-12)
                << sliders.shadows << " " << sliders.midtones << " " << sliders.highlights << " at " << i;
        }
    }
}

// Each point is a bell of width 150 / n at an even share of the levels, added with its own weight and floored at 1.
std::pair<GainCurve, GainCurve> EqualiserCurves(const std::vector<double>& up, const std::vector<double>& down) {
    GainCurve brighten, darken;
    brighten.fill(1);
    darken.fill(1);
    // The number of points comes from the brightening list alone, so the darkening list must be at
    // least as long.
    const auto n = static_cast<int>(up.size());
    const double sigma = 150.0 / n;
    for (int point = 0; point < n; ++point) {
        // A single point would divide by n - 1 = 0, so it sits in the middle instead. Five points
        // land on 0, 63.75, 127.5, 191.25 and 255, with a sigma of 30.
        const double centre = n == 1 ? 127.5 : point * 255.0 / (n - 1);
        for (int j = 0; j < 256; ++j) {
            const double bell = std::exp(-(j - centre) * (j - centre) / (2 * sigma * sigma));
            // The floor applies after each point, not once at the end, so the order of points
            // matters. A weight of -1 on a level still at 1 leaves it at 1 instead of -1.5, and a
            // later positive point then adds its full height.
            brighten[j] = std::max(1.0, brighten[j] + bell * 2.5 * up[point]);
            darken[j] = std::max(1.0, darken[j] + bell * 0.5 * down[point]);
        }
    }
    return {brighten, darken};
}

TEST(LightCurve, EqualiserBandsNarrowWithTheirNumber) {
    // One, two, five and sixteen points give sigmas of 150, 75, 30 and 9.375.
    const std::pair<std::vector<double>, std::vector<double>> cases[] = {
        {{0.8}, {-0.4}},
        {{0.6, -0.3}, {0.2, 0.9}},
        {{0.3, -1, 0.7, 0.2, 1}, {1, 0.4, -0.2, 0.6, 0.1}},
        {{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, -0.5, 0.5, 0.25, -0.25, 0.75, 0.3},
         {0.3, 0.75, -0.25, 0.25, 0.5, -0.5, 1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1}},
    };
    for (const auto& [up, down] : cases) {
        CLCELightCurve light;
        light.BuildEqualiserCurves(up, down);
        const auto [brighten, darken] = EqualiserCurves(up, down);
        for (int i = 0; i < 256; ++i) {
            ASSERT_NEAR(light.GetBrightenCurve()[i], brighten[i], 1e-12) << up.size() << " points, at " << i;
            ASSERT_NEAR(light.GetDarkenCurve()[i], darken[i], 1e-12) << up.size() << " points, at " << i;
        }
    }
}

// The automatic curves as they are defined: bands whose centres spread from one end, each scaled until its clip mass
// meets a share of the pixels, their upper envelope scaled once more. Tuning values are the defaults.
class AutomaticShapes {
public:
    AutomaticShapes(const std::vector<std::uint32_t>& brightening, const std::vector<std::uint32_t>& darkening,
                    bool perceptual)
        : m_brightening(brightening), m_darkening(darkening), m_perceptual(perceptual) {
        // The darkening histogram is loaded last, and its total is the one kept.
        for (const std::uint32_t count : darkening) m_total += count;
    }

    // Row r of a joint histogram is a local level and column k a sample value. Each count is
    // weighted by how many steps its value lies past the clipping threshold of that row's gain,
    // with the threshold itself counting as one step. At a gain of 2 the plain brightening
    // threshold is 129, so a value of 200 weighs 72.
    std::uint64_t ClipMass(const GainCurve& curve, double amplitude, bool darken) const {
        std::uint64_t mass = 0;
        for (int r = 0; r < 256; ++r) {
            // The amplitude stretches the distance from 1, not the gain itself: a gain of 2 at
            // amplitude 0.5 becomes 1.5.
            const double g = std::max(1.0, (curve[r] - 1) * amplitude + 1);
            if (darken) {
                // The cast truncates toward zero, so a gain of 1 turns -0.5 into 0 and pixels of
                // value 0 have mass even without darkening. A gain of 2 gives 127.
                const int t = static_cast<int>(255 - 255.5 / g);
                for (int k = 0; k <= t && k < 256; ++k) mass += std::uint64_t{m_darkening[r * 256 + k]} * (t - k + 1);
            } else {
                // The perceptual threshold goes through a cube root of a logarithm and moves down
                // more slowly as the gain grows: at a gain of 2 it is 206, against 129 for the
                // plain one.
                const int t =
                    m_perceptual
                        ? static_cast<int>(std::trunc(
                              255 * std::cbrt(std::log(1 + 54.00430622663161 / (g * g * g)) * 0.25562221863533147) +
                              0.5))
                        : static_cast<int>(std::ceil(257.5 / g));
                // Starting at the threshold keeps the step count positive; a negative one would
                // wrap in the unsigned product.
                for (int k = std::max(t, 0); k < 256; ++k)
                    mass += std::uint64_t{m_brightening[r * 256 + k]} * (k - t + 1);
            }
        }
        return mass;
    }

    // Searches the amplitude whose clip mass meets the target. It starts at 1, grows by half or
    // halves until the target is bracketed, then bisects for at most 20 steps in all. If the mass
    // never reaches the target, as with a unit curve and no clipped values, it ends at 1.5 to the
    // power 20, about 3325.
    double FindAmplitude(const GainCurve& curve, double fraction, bool darken) const {
        // The floor of 1 keeps a small or empty histogram from asking for a mass of 0.
        const double target = std::max(1.0, std::trunc(static_cast<double>(m_total) * fraction + 0.5));
        const double tolerance = (1 / 255.0) / std::max(0.0, *std::ranges::max_element(curve));
        // A negative bound means that side has not been found yet.
        double a = 1, low = -1, high = -1;
        for (int step = 0; step < 20; ++step) {
            const auto m = static_cast<double>(ClipMass(curve, a, darken));
            // At this point a is already the midpoint of the final bracket, so leaving the loop
            // returns it.
            if (low >= 0 && high >= 0 && high - low < tolerance) break;
            double next;
            if (m < target) {
                low = a;
                next = high >= 0 ? (high + low) / 2 : 1.5 * low;
            } else if (m == target) {
                return a;
            } else {
                high = a;
                next = low >= 0 ? low / 2 + a / 2 : a / 2;
            }
            a = std::max(next, 0.0);
        }
        return a;
    }

    static GainCurve Scale(const GainCurve& curve, double amount, double maxFactor) {
        GainCurve scaled;
        for (int i = 0; i < 256; ++i) {
            const double v = (curve[i] - 1) * amount + 1;
            // The negated comparison also sends NaN to 1. A cap below 1 means no cap; with a cap
            // of 6, a gain of 2 scaled by 7 gives 8 and is cut to 6.
            scaled[i] = !(v >= 1) ? 1.0 : maxFactor >= 1 ? std::min(v, maxFactor) : v;
        }
        return scaled;
    }

    GainCurve Brighten(double spread, double sigma, double amplitude) const {
        return Automatic(spread, amplitude, false, [&](double level) {
            // The centre moves from 255 at level 0 to -60 at level 1. Past the dark end no entry
            // is flat any more and just the tail of the bell remains, 1.61 at entry 0 for a sigma
            // of 60.
            const double c = 255 - level * (60 + 255);
            GainCurve band;
            for (int i = 0; i < 256; ++i)
                band[i] = i < c ? 2.0 : 1 + std::exp(-(i - c) * (i - c) / (2 * sigma * sigma));
            return Scale(band, FindAmplitude(band, 0.001, false), 6);
        });
    }

    GainCurve Darken(double spread, double sigma, double amplitude) const {
        return Automatic(spread, amplitude, true, [&](double level) {
            // Mirrors the brightening bands: the centre moves from 0 up to 325, and the flat part
            // lies above it.
            const double c = (70 + 255) * level;
            GainCurve band;
            for (int i = 0; i < 256; ++i)
                band[i] = i > c ? 2.0 : 1 + std::exp(-(i - c) * (i - c) / (2 * sigma * sigma));
            return Scale(band, FindAmplitude(band, 0.01, true), 3);
        });
    }

private:
    template <class Band>
    GainCurve Automatic(double spread, double amplitude, bool darken, Band band) const {
        constexpr int kBands = 15;
        GainCurve out;
        out.fill(1.0);
        for (int k = 0; k < kBands; ++k) {
            // The levels run evenly from 0 to spread inclusive; a spread of 0 makes all the bands
            // coincide.
            const GainCurve shape = band(k * spread / (kBands - 1));
            for (int i = 0; i < 256; ++i) out[i] = std::max(out[i], shape[i]);
        }
        const double fraction = darken ? 0.01 : 0.001;
        // The envelope can clip more than a single band does, so it gets a search of its own. The
        // caller's amplitude multiplies that result: 1 stays at the target, and 1.3 goes beyond it
        // unless the cap holds.
        return Scale(out, amplitude * FindAmplitude(out, fraction, darken), darken ? 3 : 6);
    }

    // Held by reference, so both histograms must outlive this object.
    const std::vector<std::uint32_t>& m_brightening;
    const std::vector<std::uint32_t>& m_darkening;
    bool m_perceptual;
    std::uint64_t m_total = 0;
};

// Counts spread over every third row, at values from `low` up to below `top` that start from the row's own and wrap.
std::vector<std::uint32_t> SpreadCounts(int low, int top, int seed) {
    // The remainder keeps each value inside its own row. With low 0, top 256 and seed 5, row 3 and
    // j = 1 give value 87 and a count of 2.
    std::vector<std::uint32_t> counts(kJointHistogramSize);
    for (int r = 0; r < 256; r += 3) {
        for (int j = 0; j < 4; ++j)
            counts[r * 256 + low + (r * 7 + j * 61 + seed) % (top - low)] += 1 + (r + j + seed) % 4;
    }
    return counts;
}

TEST(LightCurve, AutomaticCurvesFollowTheirBandsAndTheirSearch) {
    struct Case {
        std::pair<int, int> brighteningLevels;  // Below the clip of a gain of 2, the search grows before it halves.
        std::pair<int, int> darkeningLevels;    // Near white, the gains reach their limit.
        double spread;
        double amplitude;
        bool perceptual;
    };
    const Case cases[] = {
        {{0, 256}, {0, 256}, 1, 1, false},      {{0, 256}, {0, 256}, 0.6, 1, true},
        {{0, 100}, {0, 256}, 0.35, 0.8, false}, {{0, 120}, {0, 60}, 1, 1.3, true},
        {{0, 256}, {0, 200}, 0.0, 1, false},    {{0, 20}, {236, 256}, 0.8, 1, false},
        {{0, 20}, {236, 256}, 0.5, 1.2, true},
    };
    // Counts the cases where both expected curves touch their caps, so the test fails if the
    // inputs ever stop exercising them. The exact comparison holds because std::min returns the
    // cap itself.
    int reachesLimits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        const std::vector<std::uint32_t> brightening =
            SpreadCounts(c.brighteningLevels.first, c.brighteningLevels.second, 5);
        const std::vector<std::uint32_t> darkening =
            SpreadCounts(c.darkeningLevels.first, c.darkeningLevels.second, 11);
        CLCELightCurve light;
        light.SetPerceptualThresholds(c.perceptual);
        light.SetHistograms(brightening, darkening);
        const AutomaticShapes reference(brightening, darkening, c.perceptual);

        for (const bool darken : {false, true}) {
            // The unit curve does not respond to the amplitude, so its search runs on bounds
            // alone, while the Gaussian band can settle on a real crossing.
            for (const GainCurve& curve : {UnitGainCurve(), CLCELightCurve::BuildGaussianBand(140, 50)}) {
                const double fraction = darken ? 0.01 : 0.001;
                EXPECT_NEAR(light.FindAutoAmplitude(curve, fraction, darken),
                            reference.FindAmplitude(curve, fraction, darken), 1e-9)
                    << darken;
            }
        }
        GainCurve brighten, darken;
        ASSERT_TRUE(light.BuildAutoBrightenCurve(c.spread, 60, c.amplitude, brighten));
        ASSERT_TRUE(light.BuildAutoDarkenCurve(c.spread, 70, c.amplitude, darken));
        const GainCurve expectedBrighten = reference.Brighten(c.spread, 60, c.amplitude);
        const GainCurve expectedDarken = reference.Darken(c.spread, 70, c.amplitude);
        reachesLimits += std::ranges::max(expectedBrighten) == 6 && std::ranges::max(expectedDarken) == 3;
        for (int i = 0; i < 256; ++i) {
            ASSERT_NEAR(brighten[i], expectedBrighten[i], 1e-9) << i;
            ASSERT_NEAR(darken[i], expectedDarken[i], 1e-9) << i;
        }
    }
    EXPECT_GT(reachesLimits, 0);
}

}  // namespace
}  // namespace ovk::test

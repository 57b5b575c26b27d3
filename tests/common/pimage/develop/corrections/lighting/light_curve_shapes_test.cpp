#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/pimage/develop/corrections/lighting/light_curve.h"

namespace ovk::test {
namespace {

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
    const double b1 = 5 * Raised(s.shadows) - 0.05 * Lowered(s.shadows);
    const double b2 = 3 * Raised(s.midtones) - 0.25 * Lowered(s.midtones);
    const double b3 = 2 * Raised(s.highlights) - 0.25 * Lowered(s.highlights);
    const double d1 = -0.1 * Lowered(s.shadows);
    const double d2 = 0.1 * Raised(s.midtones) - 0.5 * Lowered(s.midtones);
    const double d3 = 0.1 * Raised(s.highlights) - Lowered(s.highlights);
    GainCurve brighten, darken;
    for (int i = 0; i < 256; ++i) {
        const double w1 = i < 30 ? 1 : std::exp(-0.0002 * (i - 30) * (i - 30));
        const double w2 = std::exp(-(i - 90.0) * (i - 90.0) / 5000);
        const double w3 = i <= 150 ? std::exp(-0.0002 * (i - 150) * (i - 150)) : 1;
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
    const auto n = static_cast<int>(up.size());
    const double sigma = 150.0 / n;
    for (int point = 0; point < n; ++point) {
        const double centre = n == 1 ? 127.5 : point * 255.0 / (n - 1);
        for (int j = 0; j < 256; ++j) {
            const double bell = std::exp(-(j - centre) * (j - centre) / (2 * sigma * sigma));
            brighten[j] = std::max(1.0, brighten[j] + bell * 2.5 * up[point]);
            darken[j] = std::max(1.0, darken[j] + bell * 0.5 * down[point]);
        }
    }
    return {brighten, darken};
}

TEST(LightCurve, EqualiserBandsNarrowWithTheirNumber) {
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

}  // namespace
}  // namespace ovk::test

/*
 * Checks the shading of the ripple and the radial waves apart from their displacement. Each test
 * sets up a filter's parameters and hands ExpectShades a formula for the shade at a position;
 * ExpectShades switches the mapping off, runs the filter on noise and expects that shade to be
 * added equally to the three colour channels.
 */
#include <algorithm>
#include <cmath>

#include "common/pimage/filters/distort/waves.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

constexpr int kWidth = 90;
constexpr int kHeight = 70;

// With neither axis mapped every pixel stays in place and only takes its shade; rows count from the bottom.
template <class Filter, class Shade>
void ExpectShades(typename Filter::Params params, const Shade& shade) {
    params.m_mapX = params.m_mapY = false;
    const CDIBPtr src = NoiseImage(kWidth, kHeight, PixelFormat::BGR24);
    const CDIBPtr result = Filter().Run(src, params);
    ASSERT_TRUE(result);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int added = shade(x, y);
            // The formulas take y from the bottom while PixelAt is given the flipped row, so y = 0
            // reads row 69 of 70.
            const Rgba in = PixelAt(src, x, kHeight - 1 - y);
            // The sum saturates instead of wrapping: 250 + 20 gives 255.
            const Rgba expected{std::clamp(in[0] + added, 0, 255), std::clamp(in[1] + added, 0, 255),
                                std::clamp(in[2] + added, 0, 255), 255};
            ASSERT_EQ(PixelAt(result, x, kHeight - 1 - y), expected) << x << ", " << y << " shade " << added;
        }
    }
}

TEST(Waves, RippleShadesByTheTruncatedSineOfTheDistance) {
    const double diagonal = std::sqrt(kWidth * kWidth + kHeight * kHeight);
    for (const auto& [wavelength, shading] : {std::pair{7, 50}, {40, 100}, {2, 170}}) {
        CRippleParams params;
        params.m_centerX = 300;
        params.m_centerY = 650;
        params.m_wavelength = wavelength;
        params.m_shading = shading;
        const double cx = 300 * 0.001 * kWidth;
        const double cy = 650 * 0.001 * kHeight;
        const double length = wavelength * diagonal * 0.0004;
        // Shading above 100 counts as 100, which the case with 170 exercises.
        const double strength = std::min(shading, 100);
        ExpectShades<CRipple>(params, [&](int x, int y) {
            const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            // Truncation is toward zero for both signs. With wavelength 40 and shading 100, length
            // is 1.824; at (27, 45), half a pixel from the centre, the sine is 0.2707 and the
            // shade -27.
            return static_cast<int>(std::trunc(-strength * std::sin(d / length)));
        });
    }
}

TEST(Waves, RadialWavesShadeByTheTruncatedSineOfTheAngleTimesTheDistance) {
    const float diagonal = std::sqrt(static_cast<float>(kWidth * kWidth + kHeight * kHeight));
    for (const auto& [wavelength, shading] : {std::pair{493, 90}, {480, 300}, {497, -60}}) {
        CRadialWavesParams params;
        params.m_centerX = 600;
        params.m_centerY = 350;
        params.m_wavelength = wavelength;
        params.m_shading = shading;
        const float cx = 600 * 0.001f * kWidth;
        const float cy = 350 * 0.001f * kHeight;
        // A larger wavelength means fewer lobes round the centre: 493 gives 7 and 497 gives 3.
        const auto lobes = static_cast<float>(500 - wavelength);
        ExpectShades<CRadialWaves>(params, [&](int x, int y) {
            const double dx = x - static_cast<double>(cx);
            const double dy = y - static_cast<double>(cy);
            const double d = std::sqrt(dx * dx + dy * dy);
            const float s = std::sin(lobes * std::atan2(static_cast<float>(dy), static_cast<float>(dx)));
            // Two truncations, in this order: the sine part is cut first, then its product with
            // the distance. Shading 90 and a sine of 0.5 give -45, and at distance 57 of the
            // diagonal 114.02 that becomes -22. The mix of float and double matters, because a
            // small rounding difference can change a truncated result.
            return static_cast<int>(std::trunc(std::trunc(-static_cast<float>(shading) * s) * d / diagonal));
        });
    }
}

}  // namespace
}  // namespace ovk

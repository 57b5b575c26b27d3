#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "common/pimage/develop/corrections/color/color_temperature.h"

namespace ovk {
namespace {

using Vector = std::array<double, 3>;

Vector Cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vector WithZ(double x, double y) {
    return {x, y, 1 - x - y};
}

// The bytes for a chromaticity in a system's primaries, moved into the gamut, encoded as sRGB or left linear, before
// they are cut to whole levels.
Vector SystemRgb(const CColorTemperature::ColorSystem& system, double x, double y) {
    const Vector red = WithZ(system.red.x, system.red.y);
    const Vector green = WithZ(system.green.x, system.green.y);
    const Vector blue = WithZ(system.blue.x, system.blue.y);
    const Vector white = WithZ(system.white.x, system.white.y);
    const Vector colour = WithZ(x, y);
    Vector rgb{};
    const Vector rows[] = {Cross(green, blue), Cross(blue, red), Cross(red, green)};
    for (int i = 0; i < 3; ++i) {
        const double scale = (rows[i][0] * white[0] + rows[i][1] * white[1] + rows[i][2] * white[2]) / white[1];
        rgb[i] = (rows[i][0] * colour[0] + rows[i][1] * colour[1] + rows[i][2] * colour[2]) / scale;
    }
    const double least = std::min({rgb[0], rgb[1], rgb[2]});
    for (double& v : rgb) {
        if (least < 0) v -= least;
        if (system.gamma != 0) v = v > 0.00304 ? 1.055 * std::pow(v, 1 / 2.4) - 0.055 : 12.92 * v;
    }
    const double largest = std::max({rgb[0], rgb[1], rgb[2]});
    return {rgb[0] / largest * 255, rgb[1] / largest * 255, rgb[2] / largest * 255};
}

TEST(ColorTemperature, GivesThePlanckianColourInTheSystemsPrimaries) {
    const CColorTemperature::ColorSystem cie;
    // Narrower primaries, in which the reddest black bodies lie outside the gamut.
    const CColorTemperature::ColorSystem linear{
        {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0.3290}, CColorTemperature::kGammaNone};
    // Published chromaticities of the Planckian locus for the 2-degree observer.
    const struct {
        const CColorTemperature::ColorSystem& system;
        int kelvin;
        double x;
        double y;
    } cases[] = {
        {cie, 2856, 0.44757, 0.40745},  {cie, 4000, 0.3805, 0.3768},    {cie, 5000, 0.3451, 0.3516},
        {cie, 6500, 0.3135, 0.3236},    {cie, 10000, 0.2807, 0.2884},   {linear, 1500, 0.5857, 0.3931},
        {linear, 2000, 0.5267, 0.4133}, {linear, 6500, 0.3135, 0.3236},
    };
    for (const auto& [system, kelvin, x, y] : cases) {
        const COLORREF got = CColorTemperature(system).ToRGB(kelvin);
        const std::array<int, 3> bytes{GetRValue(got), GetGValue(got), GetBValue(got)};
        const Vector expected = SystemRgb(system, x, y);
        for (int c = 0; c < 3; ++c) {
            // The published chromaticities differ from the observer's sums by a tenth of a level at most, so a level
            // is certain away from whole numbers; there it is cut, not rounded.
            const double fraction = expected[c] - std::floor(expected[c]);
            if (fraction > 0.15 && fraction < 0.85) {
                EXPECT_EQ(bytes[c], static_cast<int>(expected[c])) << kelvin << " K, channel " << c;
            } else {
                EXPECT_NEAR(bytes[c], static_cast<int>(expected[c]), 1) << kelvin << " K, channel " << c;
            }
        }
    }
}

}  // namespace
}  // namespace ovk

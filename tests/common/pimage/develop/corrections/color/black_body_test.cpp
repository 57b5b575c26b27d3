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

// The bytes for a chromaticity with the CIE primaries, a D50 white and the sRGB encoding.
std::array<int, 3> CieRgb(double x, double y) {
    const Vector red = WithZ(0.7355, 0.2645);
    const Vector green = WithZ(0.2658, 0.7243);
    const Vector blue = WithZ(0.1669, 0.0085);
    const Vector white = WithZ(0.3457, 0.3585);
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
        v = v > 0.00304 ? 1.055 * std::pow(v, 1 / 2.4) - 0.055 : 12.92 * v;
    }
    const double largest = std::max({rgb[0], rgb[1], rgb[2]});
    return {static_cast<int>(rgb[0] / largest * 255), static_cast<int>(rgb[1] / largest * 255),
            static_cast<int>(rgb[2] / largest * 255)};
}

TEST(ColorTemperature, GivesThePlanckianColourInTheCiePrimaries) {
    // Published chromaticities of the Planckian locus for the 2-degree observer.
    const struct {
        int kelvin;
        double x;
        double y;
    } cases[] = {
        {2856, 0.44757, 0.40745}, {4000, 0.3805, 0.3768},  {5000, 0.3451, 0.3516},
        {6500, 0.3135, 0.3236},   {10000, 0.2807, 0.2884},
    };
    const CColorTemperature body;
    for (const auto& [kelvin, x, y] : cases) {
        const COLORREF got = body.ToRGB(kelvin);
        const std::array<int, 3> expected = CieRgb(x, y);
        EXPECT_NEAR(GetRValue(got), expected[0], 1) << kelvin << " K";
        EXPECT_NEAR(GetGValue(got), expected[1], 1) << kelvin << " K";
        EXPECT_NEAR(GetBValue(got), expected[2], 1) << kelvin << " K";
    }
}

}  // namespace
}  // namespace ovk

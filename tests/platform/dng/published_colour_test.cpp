// The colour temperatures of the camera model against their published tables.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/dng/camera_profile.h"
#include "platform/dng/temperature.h"

namespace {

// Mired is a million divided by kelvin, so 500 mired is 2000 K and a higher mired value means a
// warmer, lower temperature. The slope is negative in all the published rows, and grows steeper
// toward the warm end.
struct Isotherm {
    double mired;
    double u;
    double v;
    double slope;  // dv / du along the line of equal correlated temperature.
};

// Robertson (1968), as published: reciprocal megakelvin, CIE 1960 u and v of the black body, and the isotherm's slope.
constexpr Isotherm kRobertson[] = {
    {0, 0.18006, 0.26352, -0.24341},   {10, 0.18066, 0.26589, -0.25479},  {20, 0.18133, 0.26846, -0.26876},
    {30, 0.18208, 0.27119, -0.28539},  {40, 0.18293, 0.27407, -0.30470},  {50, 0.18388, 0.27709, -0.32675},
    {60, 0.18494, 0.28021, -0.35156},  {70, 0.18611, 0.28342, -0.37915},  {80, 0.18740, 0.28668, -0.40955},
    {90, 0.18880, 0.28997, -0.44278},  {100, 0.19032, 0.29326, -0.47888}, {125, 0.19462, 0.30141, -0.58204},
    {150, 0.19962, 0.30921, -0.70471}, {175, 0.20525, 0.31647, -0.84901}, {200, 0.21142, 0.32312, -1.0182},
    {225, 0.21807, 0.32909, -1.2168},  {250, 0.22511, 0.33439, -1.4512},  {275, 0.23247, 0.33904, -1.7298},
    {300, 0.24010, 0.34308, -2.0637},  {325, 0.24792, 0.34655, -2.4681},  {350, 0.25591, 0.34951, -2.9641},
    {375, 0.26400, 0.35200, -3.5814},  {400, 0.27218, 0.35407, -4.3633},  {425, 0.28039, 0.35577, -5.3762},
    {450, 0.28863, 0.35714, -6.7262},  {475, 0.29685, 0.35823, -8.5955},  {500, 0.30505, 0.35907, -11.324},
    {525, 0.31320, 0.35968, -15.628},  {550, 0.32129, 0.36011, -23.325},  {575, 0.32931, 0.36038, -40.770},
    {600, 0.33724, 0.36051, -116.45},
};

// A chromaticity in the CIE 1960 diagram, kept as a type of its own so that it can't be passed
// where x and y are expected.
struct UV {
    double u;
    double v;
};

// The standard projection from CIE x and y. For x = y = 1/3 the denominator is 19/3, which gives u
// = 4/19 (0.2105) and v = 6/19 (0.3158).
UV UVOf(dng_xy_coord xy) {
    const double denominator = -2 * xy.x + 12 * xy.y + 3;
    return {4 * xy.x / denominator, 6 * xy.y / denominator};
}

// Undoes UVOf. From u = 4/19 and v = 6/19 the denominator is 36/19, which brings back x = y = 1/3.
dng_xy_coord XYOf(UV uv) {
    const double denominator = 2 * uv.u - 8 * uv.v + 4;
    return {3 * uv.u / denominator, 2 * uv.v / denominator};
}

// The unit vector along an isotherm of slope dv / du, on its side of higher v.
UV TowardGreen(double slope) {
    // Dividing (1, slope) by its length makes it a unit vector, and a negative slope has both
    // signs turned so that v still rises. A slope of -0.75 has length 1.25 and gives (-0.8, 0.6).
    const double length = std::hypot(1.0, slope);
    return slope < 0 ? UV{-1 / length, -slope / length} : UV{1 / length, slope / length};
}

// The table's first row has 0 mired, which is an infinite temperature. The camera model has to
// accept it and return that row's u and v.
double Kelvin(double mired) {
    return mired == 0 ? INFINITY : 1e6 / mired;
}

TEST(PublishedColour, EveryIsothermMeetsTheLocusWhereRobertsonPutsIt) {
    for (const Isotherm& line : kRobertson) {
        const UV locus = UVOf(dng_temperature(Kelvin(line.mired), 0).Get_xy_coord());
        EXPECT_NEAR(locus.u, line.u, 1e-9) << line.mired;
        EXPECT_NEAR(locus.v, line.v, 1e-9) << line.mired;
        // The way back from a chromaticity to a temperature is checked from 10 mired on, because
        // the first row has no finite temperature to compare with. The tolerance is relative: at
        // 10 mired, or 100000 K, it is 0.1 K.
        if (line.mired > 0) {
            const double kelvin = dng_temperature(XYOf({line.u, line.v})).Temperature();
            EXPECT_NEAR(kelvin, 1e6 / line.mired, 1e-6 * kelvin) << line.mired;
        }
    }
}

// Three checks fix the tinted point completely: its distance from the locus, the line it lies on,
// and the side it is on.
TEST(PublishedColour, ATintMovesAlongTheIsothermTowardGreen) {
    for (const Isotherm& line : kRobertson) {
        for (const double tint : {-60.0, 25.0}) {
            const UV point = UVOf(dng_temperature(Kelvin(line.mired), tint).Get_xy_coord());
            const double du = point.u - line.u;
            const double dv = point.v - line.v;
            // A tint of 3000 is a distance of 1 in u and v, so -60 moves the point by 0.02 and 25
            // by about 0.0083.
            EXPECT_NEAR(std::hypot(du, dv), std::abs(tint) / 3000, 1e-9) << line.mired;
            EXPECT_NEAR(dv - line.slope * du, 0, 1e-9) << line.mired << ", " << tint;
            // Distance and slope hold for both directions along the line, so the sign is checked
            // apart: a positive tint raises v, a negative one lowers it.
            EXPECT_EQ(dv > 0, tint > 0) << line.mired << ", " << tint;
        }
    }
}

TEST(PublishedColour, BetweenIsothermsTheLocusRunsStraightInMired) {
    // Stops one row early because each step takes a row and its successor, 30 pairs from 31 rows.
    for (std::size_t i = 0; i + 1 < std::size(kRobertson); ++i) {
        const Isotherm& low = kRobertson[i];
        const Isotherm& high = kRobertson[i + 1];
        for (const double share : {0.25, 0.5}) {
            // The share is taken in mired, not in kelvin. Halfway between 100 and 125 is 112.5
            // mired, or about 8889 K, whereas the middle of 10000 K and 8000 K would be 9000 K.
            const double mired = low.mired + share * (high.mired - low.mired);
            const UV locus = UVOf(dng_temperature(1e6 / mired, 0).Get_xy_coord());
            EXPECT_NEAR(locus.u, low.u + share * (high.u - low.u), 1e-9) << mired;
            EXPECT_NEAR(locus.v, low.v + share * (high.v - low.v), 1e-9) << mired;

            // A tint leaves the locus along the isotherms' green directions mixed by the same share.
            const UV greenLow = TowardGreen(low.slope);
            const UV greenHigh = TowardGreen(high.slope);
            // Unit vectors that differ in direction mix to one shorter than 1. It therefore has to
            // be divided by its length before the tint scales it, or the tinted point would fall
            // short.
            const UV mixed = {greenLow.u + share * (greenHigh.u - greenLow.u),
                              greenLow.v + share * (greenHigh.v - greenLow.v)};
            const double length = std::hypot(mixed.u, mixed.v);
            const double tint = 40;
            const UV tinted = UVOf(dng_temperature(1e6 / mired, tint).Get_xy_coord());
            EXPECT_NEAR(tinted.u, locus.u + mixed.u / length * tint / 3000, 1e-9) << mired;
            EXPECT_NEAR(tinted.v, locus.v + mixed.v / length * tint / 3000, 1e-9) << mired;
        }
    }
}

TEST(PublishedColour, LightSourcesHaveTheTemperaturesOfTheirIlluminants) {
    // The EXIF light-source codes: the CIE illuminants by their correlated temperatures, the fluorescent classes by
    // the middle of their ranges, and the general lights by the illuminant that stands for them.
    const std::pair<std::uint32_t, double> published[] = {
        {1, 5503},
        {2, 4150},
        {3, 2856},
        {4, 5503},
        {9, 5503},
        {10, 6504},
        {11, 7504},
        {12, (5700 + 7100) / 2.0},
        {13, (4600 + 5500) / 2.0},
        {14, (3800 + 4500) / 2.0},
        {15, (3250 + 3800) / 2.0},
        {16, (2600 + 3250) / 2.0},
        {17, 2856},
        {18, 4874},
        {19, 6774},
        {20, 5503},
        {21, 6504},
        {22, 7504},
        {23, 5003},
        {24, 3200},
    };
    // Compared exactly, without a tolerance, so the model must hold the very same numbers. For the
    // fluorescent classes that is the plain mean of the two limits, such as 6400 for 5700 and
    // 7100.
    for (const auto& [code, kelvin] : published) {
        const platform::CameraCalibration calibration{.illuminant = code};
        EXPECT_EQ(calibration.Kelvin(), kelvin) << code;
    }
    // These codes lie just outside the table's runs (0, 5, 8 and 25) or far beyond them (255).
    // They must give no temperature at all instead of a default one.
    for (const std::uint32_t code : {0u, 5u, 8u, 25u, 255u}) {
        EXPECT_FALSE(platform::CameraCalibration{.illuminant = code}.Kelvin()) << code;
    }
}

}  // namespace

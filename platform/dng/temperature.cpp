/*
 * Converts a white between xy and temperature with tint, by way of CIE 1960 uv. Both directions
 * rely on AxisAt, which interpolates an isotherm for any mired value, a million divided by the
 * temperature in kelvin. The constructor searches for the isotherm through the point and measures
 * the tint along it; Get_xy_coord starts from the stored temperature and walks the tint along the
 * same axis.
 */
#include "platform/dng/temperature.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double kTintPerUnit = 3000;
constexpr double kMiredsPerInverseKelvin = 1e6;

struct UV {
    double u;
    double v;
};

// A point of the black-body locus, and the slope of the line of equal correlated temperature through it.
struct Isotherm {
    double mired;
    UV locus;
    double slope;
};

// A. R. Robertson, "Computation of Correlated Color Temperature and Distribution Temperature", JOSA 58 (1968).
constexpr Isotherm kIsotherms[] = {
    {0, {0.18006, 0.26352}, -0.24341},   {10, {0.18066, 0.26589}, -0.25479},  {20, {0.18133, 0.26846}, -0.26876},
    {30, {0.18208, 0.27119}, -0.28539},  {40, {0.18293, 0.27407}, -0.30470},  {50, {0.18388, 0.27709}, -0.32675},
    {60, {0.18494, 0.28021}, -0.35156},  {70, {0.18611, 0.28342}, -0.37915},  {80, {0.18740, 0.28668}, -0.40955},
    {90, {0.18880, 0.28997}, -0.44278},  {100, {0.19032, 0.29326}, -0.47888}, {125, {0.19462, 0.30141}, -0.58204},
    {150, {0.19962, 0.30921}, -0.70471}, {175, {0.20525, 0.31647}, -0.84901}, {200, {0.21142, 0.32312}, -1.0182},
    {225, {0.21807, 0.32909}, -1.2168},  {250, {0.22511, 0.33439}, -1.4512},  {275, {0.23247, 0.33904}, -1.7298},
    {300, {0.24010, 0.34308}, -2.0637},  {325, {0.24792, 0.34655}, -2.4681},  {350, {0.25591, 0.34951}, -2.9641},
    {375, {0.26400, 0.35200}, -3.5814},  {400, {0.27218, 0.35407}, -4.3633},  {425, {0.28039, 0.35577}, -5.3762},
    {450, {0.28863, 0.35714}, -6.7262},  {475, {0.29685, 0.35823}, -8.5955},  {500, {0.30505, 0.35907}, -11.324},
    {525, {0.31320, 0.35968}, -15.628},  {550, {0.32129, 0.36011}, -23.325},  {575, {0.32931, 0.36038}, -40.770},
    {600, {0.33724, 0.36051}, -116.45},
};
// Above zero, because the constructor divides by the mired value it finds.
constexpr double kLowestMired = 1;
constexpr double kHighestMired = std::end(kIsotherms)[-1].mired;

UV Normalized(UV direction) {
    const double length = std::hypot(direction.u, direction.v);
    return {direction.u / length, direction.v / length};
}

UV Mix(UV from, UV to, double share) {
    return {std::lerp(from.u, to.u, share), std::lerp(from.v, to.v, share)};
}

// An isotherm as its point on the locus and the unit vector towards green.
struct Axis {
    UV origin;
    UV green;

    double Along(UV point) const { return (point.u - origin.u) * green.u + (point.v - origin.v) * green.v; }
    // Positive on the side of lower temperatures.
    double Across(UV point) const { return (point.u - origin.u) * green.v - (point.v - origin.v) * green.u; }
};

Axis AxisAt(double mired) {
    // The search leaves out the first and the last entry, so `above` always has a predecessor and
    // is itself a real entry even when nothing matches. For 110 mired it finds 125, `below` is 100
    // and the share is 0.4.
    const auto* above = std::lower_bound(std::begin(kIsotherms) + 1, std::end(kIsotherms) - 1, mired,
                                         [](const Isotherm& line, double value) { return line.mired < value; });
    const auto* below = above - 1;
    const double share = (mired - below->mired) / (above->mired - below->mired);
    // Directions are mixed rather than slopes, which grow steeply towards the end of the table.
    // The outer normalization restores unit length, so that Along() gives a true distance.
    return {Mix(below->locus, above->locus, share),
            Normalized(Mix(Normalized({-1, -below->slope}), Normalized({-1, -above->slope}), share))};
}

// Bisects for the isotherm through `point`, so that both conversions are exact inverses.
double MiredThrough(UV point) {
    constexpr int kHalvings = 48;
    double low = kLowestMired;
    double high = kHighestMired;
    for (int halving = 0; halving < kHalvings; ++halving) {
        // A point on the lower-temperature side needs more mireds, so `low` moves up. After 48
        // halvings the 599 mired range has shrunk to about 2e-12.
        const double middle = (low + high) / 2;
        (AxisAt(middle).Across(point) > 0 ? low : high) = middle;
    }
    return (low + high) / 2;
}

}  // namespace

dng_temperature::dng_temperature(dng_xy_coord white) {
    const dng_vector xyz = XYtoXYZ(white);
    const double denominator = xyz[0] + 15 * xyz[1] + 3 * xyz[2];
    // D50 lands at about u = 0.2092, v = 0.3254.
    const UV point{4 * xyz[0] / denominator, 6 * xyz[1] / denominator};
    const double mired = MiredThrough(point);
    m_kelvin = kMiredsPerInverseKelvin / mired;
    // A point 0.01 from the locus towards green gets a tint of 30.
    m_tint = AxisAt(mired).Along(point) * kTintPerUnit;
}

dng_xy_coord dng_temperature::Get_xy_coord() const {
    // A temperature of zero or less is treated as the warmest one in the table.
    const double mired = m_kelvin > 0 ? kMiredsPerInverseKelvin / m_kelvin : kHighestMired;
    const Axis axis = AxisAt(std::min(mired, kHighestMired));
    const double u = axis.origin.u + axis.green.u * m_tint / kTintPerUnit;
    const double v = axis.origin.v + axis.green.v * m_tint / kTintPerUnit;
    // Inverts the constructor's projection: u = 0.2092, v = 0.3254 gives a denominator of about
    // 1.815 and returns x = 0.3457, y = 0.3585.
    const double denominator = 2 * u - 8 * v + 4;
    return {3 * u / denominator, 2 * v / denominator};
}

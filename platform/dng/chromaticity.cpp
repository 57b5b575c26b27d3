/*
 * Converts between chromaticities and XYZ, and builds the white adaptation used by the colour
 * model and the RGB spaces. Bounds on coordinates, sums and cone responses keep the divisors
 * positive.
 */
#include "platform/dng/chromaticity.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSmallestCoordinate = 1e-6;
// No real pair of whites scales a cone response further than this.
constexpr double kLargestConeGain = 10;

double Positive(double coordinate) {
    // NaN fails the comparison and so becomes the smallest coordinate too.
    return coordinate > kSmallestCoordinate ? std::min(coordinate, 1.0) : kSmallestCoordinate;
}

}  // namespace

dng_vector XYtoXYZ(dng_xy_coord xy) {
    const double x = Positive(xy.x);
    const double y = Positive(xy.y);
    // D50 gives about 0.9643, 1 and 0.8251.
    return {x / y, 1.0, Positive(1 - x - y) / y};
}

dng_xy_coord XYZtoXY(const dng_vector& xyz) {
    const double sum = xyz[0] + xyz[1] + xyz[2];
    return sum > 0 && std::isfinite(sum) ? dng_xy_coord{xyz[0] / sum, xyz[1] / sum} : kD50White;
}

dng_matrix MapWhiteMatrix(dng_xy_coord from, dng_xy_coord to) {
    const dng_matrix toCones{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}};
    const dng_vector source = toCones * XYtoXYZ(from);
    const dng_vector target = toCones * XYtoXYZ(to);
    dng_vector gains(source.Count());
    for (int cone = 0; cone < gains.Count(); ++cone) {
        const double gain = source[cone] > 0 ? target[cone] / source[cone] : kLargestConeGain;
        gains[cone] = std::clamp(gain, 1 / kLargestConeGain, kLargestConeGain);
    }
    // Applied from the right: XYZ to cone responses, a gain for each cone, then back to XYZ.
    return *Invert(toCones) * gains.AsDiagonal() * toCones;
}

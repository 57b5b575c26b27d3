/*
 * Evaluates the resampling kernels at one signed distance in pixels. Apart from the box they work
 * on its absolute value, and each of those falls to 0 at its support.
 */
#include "common/pimage/filters/resample/kernels.h"

#include <cmath>
#include <numbers>

namespace ovk {
namespace {

double Sinc(double angle) {
    // The limit at 0, where the quotient would be 0 / 0.
    return angle == 0 ? 1 : std::sin(angle) / angle;
}

}  // namespace

double BoxKernel(double x) {
    // Leaving out -0.5 gives a point midway between two pixels to one of them, not both.
    return x > -0.5 && x <= 0.5 ? 1 : 0;
}

double TriangleKernel(double x) {
    x = std::abs(x);
    return x < 1 ? 1 - x : 0;
}

double HermiteKernel(double x) {
    x = std::abs(x);
    return x < 1 ? (2 * x - 3) * x * x + 1 : 0;
}

double BellKernel(double x) {
    x = std::abs(x);
    if (x < 0.5) return 0.75 - x * x;
    return x < 1.5 ? 0.5 * (x - 1.5) * (x - 1.5) : 0;
}

double BSplineKernel(double x) {
    x = std::abs(x);
    if (x < 1) return 0.5 * x * x * x - x * x + 2.0 / 3;
    return x < 2 ? (2 - x) * (2 - x) * (2 - x) / 6 : 0;
}

double Lanczos3Kernel(double x) {
    x = std::abs(x);
    return x < 3 ? Sinc(std::numbers::pi * x) * Sinc(std::numbers::pi * x / 3) : 0;
}

double MitchellKernel(double x) {
    x = std::abs(x);
    const double square = x * x;
    if (x < 1) return 7.0 / 6 * square * x - 2 * square + 8.0 / 9;
    return x < 2 ? 2 * square - 7.0 / 18 * square * x - 10.0 / 3 * x + 16.0 / 9 : 0;
}

}  // namespace ovk

/*
 * Turns four slider values into pixel offsets, builds one homography for each from the displaced
 * corners, and sends every corner through the four in turn: horizontal tilt, vertical tilt,
 * horizontal shear, vertical shear. The effects are therefore chained, not added up.
 */
#include "common/pimage/develop/settings/perspective_corners.h"

#include <algorithm>
#include <cmath>

#include "common/pimage/image/homography.h"

namespace ovk {
namespace {

// Fractions of a side for each step of a slider.
constexpr double kTiltPerStep = 0.004;
constexpr double kShearPerStep = 0.002;

// The product is formed in 64 bits so that it cannot overflow an int. A side of 1000 with the
// slider at 50 gives 200 pixels of tilt or 100 of shear.
double SliderPixels(int side, int slider, double perStep) {
    return static_cast<double>(std::int64_t{side} * slider) * perStep;
}

// A tilt shortens one of two opposite sides, chosen by its sign, and lengthens both a little to make up for it.
struct Tilt {
    explicit Tilt(double pixels)
        : positive(std::max(pixels, 0.0)), negative(std::min(pixels, 0.0)), spread(std::abs(pixels * (1.0 / 12.0))) {}

    double positive;
    double negative;
    double spread;
};

}  // namespace

void ApplyPerspectiveToCorners(std::span<double, 4> x, std::span<double, 4> y, SIZE image, int horizontal, int vertical,
                               int trapezoidH, int trapezoidV) {
    const Tilt yaw(SliderPixels(image.cy, horizontal, kTiltPerStep));
    const Tilt pitch(SliderPixels(image.cx, vertical, kTiltPerStep));
    const double shearX = SliderPixels(image.cx, trapezoidH, kShearPerStep);
    const double shearY = SliderPixels(image.cy, trapezoidV, kShearPerStep);

    // With 200 pixels of tilt the spread is 16.7, so a right side of 1000 shrinks to 633.3 and the
    // left grows to 1033.3. A negative tilt swaps the two.
    const std::array yawedY{y[0] - yaw.negative - yaw.spread, y[1] + yaw.positive - yaw.spread,
                            y[2] - yaw.positive + yaw.spread, y[3] + yaw.negative + yaw.spread};
    const std::array pitchedX{x[0] - pitch.negative - pitch.spread, x[1] + pitch.negative + pitch.spread,
                              x[2] - pitch.positive + pitch.spread, x[3] + pitch.positive - pitch.spread};
    const std::array shearedX{x[0] + shearX, x[1] + shearX, x[2] - shearX, x[3] - shearX};
    const std::array shearedY{y[0] - shearY, y[1] + shearY, y[2] + shearY, y[3] - shearY};

    // All four maps start from the incoming corners, so they must be built before the loop
    // overwrites `x` and `y`.
    const Homography maps[] = {{image, x, yawedY}, {image, pitchedX, y}, {image, shearedX, y}, {image, x, shearedY}};
    for (const Homography& map : maps) {
        for (std::size_t corner = 0; corner < x.size(); ++corner) map.Map(x[corner], y[corner]);
    }
}

}  // namespace ovk

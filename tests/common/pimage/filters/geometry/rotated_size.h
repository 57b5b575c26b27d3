// The size of the frame that holds an image turned by a free angle, written out for the rotation tests: the angle
// folded into the first quarter, the degree as ten digits, and the sides truncated toward zero.
#pragma once

#include <cmath>

#include "common/pimage/filters/geometry/free_angle_rotate.h"

namespace ovk::test {

inline SIZE PlainRotatedSize(SIZE size, double angle) {
    double a = angle < 0 ? angle + 360 : angle;
    if (a > 90 && a < 180) {
        a = 180 - a;
    } else if (a >= 270) {
        a = 360 - a;
    }
    const double r = a * 0.017453292519943295;
    const double w = size.cx;
    const double h = size.cy;
    return {std::abs(static_cast<LONG>(w * std::cos(r) + h * std::sin(r))),
            std::abs(static_cast<LONG>(w * std::sin(r) + h * std::cos(r)))};
}

}  // namespace ovk::test

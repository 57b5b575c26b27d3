// A bright spot to send through a warp, and the way to find it again. Points are top-down.
#pragma once

#include <cmath>

#include "tests/support/test_images.h"

namespace ovk::test {

inline CDIBPtr MarkerImage(SIZE size, POINT marker, PixelFormat format = PixelFormat::BGR24) {
    return PaintImage(size.cx, size.cy, format, [&](int x, int y) {
        const double value = std::exp(-(std::pow(x - marker.x, 2) + std::pow(y - marker.y, 2)) / 6.0);
        return UnitColor{value, value, value, 1.0};
    });
}

// How far the centre of gravity of one colour (green by default) is from `expected`; NaN if the colour is absent.
inline double MarkerDistance(const CDIBPtr& image, POINT expected, int channel = 1) {
    double mass = 0.0;
    double momentX = 0.0;
    double momentY = 0.0;
    for (int y = 0; image && y < image->GetHeight(); ++y) {
        for (int x = 0; x < image->GetWidth(); ++x) {
            const double value = PixelAt(image, x, y)[channel];
            mass += value;
            momentX += value * x;
            momentY += value * y;
        }
    }
    return std::hypot(momentX / mass - expected.x, momentY / mass - expected.y);
}

}  // namespace ovk::test

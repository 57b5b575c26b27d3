/*
 * Compares the rotated sizes and points of the free-angle rotation with formulas written out in
 * double precision, and demands exact equality, so a different rounding or pivot fails.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/pimage/filters/geometry/free_angle_rotate.h"
#include "tests/common/pimage/filters/geometry/rotated_size.h"

namespace ovk {
namespace {

using test::PlainRotatedSize;

POINT PlainRotatedPoint(SIZE size, double angle, POINT point) {
    // Turns the angle into its opposite: 33 becomes 327 and -40 becomes 40.
    const double a = angle > 0 ? 360 - angle : -angle;
    const double r = a * 0.017453292519943295;
    const SIZE rotated = PlainRotatedSize(size, a);
    // The pivot uses integer halves rounded up, 51 for a width of 101 and 45 for 90.
    const double dx = point.x - (size.cx + 1) / 2;
    const double dy = point.y - (size.cy + 1) / 2;
    // Adding 0.5 and truncating rounds positive values to the nearest; a negative -1.2 becomes 0.
    return {static_cast<LONG>(dx * std::cos(r) + dy * std::sin(r) + (rotated.cx + 1) / 2 + 0.5),
            static_cast<LONG>(dy * std::cos(r) - dx * std::sin(r) + (rotated.cy + 1) / 2 + 0.5)};
}

TEST(Rotation, PointsAndSizesFollowTheirFormulasExactly) {
    for (const SIZE size : {SIZE{90, 60}, SIZE{101, 37}, SIZE{64, 64}, SIZE{3001, 1999}}) {
        for (const double angle : {12.5, 33.0, -40.0, 135.0, 200.0, 300.0, -170.0, 71.3, -255.5}) {
            EXPECT_EQ(CFreeAngleRotate::GetRotatedSize(size, angle), PlainRotatedSize(size, angle)) << angle;
            POINT points[] = {{0, 0}, {size.cx, size.cy}, {size.cx - 1, 0}, {17, size.cy / 3}};
            POINT expected[4];
            // Must be done first, because RotatePoints overwrites its input.
            for (int i = 0; i < 4; ++i) expected[i] = PlainRotatedPoint(size, angle, points[i]);
            CFreeAngleRotate::RotatePoints(size, angle, points);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(points[i].x, expected[i].x) << size.cx << " at " << angle << " point " << i;
                EXPECT_EQ(points[i].y, expected[i].y) << size.cx << " at " << angle << " point " << i;
            }
        }
    }
}

}  // namespace
}  // namespace ovk

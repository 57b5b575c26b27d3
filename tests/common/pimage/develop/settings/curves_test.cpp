/*
 * Checks the mathematics behind the develop settings: the cubic spline with its other modes and
 * its sampling into tables, the tolerance for comparing numbers, the corner shifts of the
 * perspective sliders, and the homography with its adjoint. The natural spline is compared with a
 * second solution found by another method; the other tests use values worked out beforehand.
 */
#include <gmock/gmock.h>

#include <climits>

#include "common/pimage/develop/settings/cubic_spline.h"
#include "common/pimage/develop/settings/perspective_corners.h"
#include "common/pimage/develop/settings/tolerance.h"
#include "common/pimage/image/homography.h"

namespace ovk {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;

// The natural spline in the form of its second derivatives, which are found by relaxation.
double ReferenceSpline(const std::vector<POINT>& nodes, double x) {
    const auto width = [&](std::size_t i) { return static_cast<double>(nodes[i + 1].x - nodes[i].x); };
    const auto slope = [&](std::size_t i) { return (nodes[i + 1].y - nodes[i].y) / width(i); };
    // The first and last entry are never written and stay 0, which is what makes the spline
    // natural.
    std::vector<double> bend(nodes.size());
    // In each equation the middle coefficient is twice the sum of its neighbours' coefficients, so
    // a round at least halves the error and 100 rounds reach the limit of double.
    for (int round = 0; round < 100; ++round) {
        for (std::size_t i = 1; i + 1 < nodes.size(); ++i) {
            bend[i] = (6 * (slope(i) - slope(i - 1)) - width(i - 1) * bend[i - 1] - width(i) * bend[i + 1]) /
                      (2 * (width(i - 1) + width(i)));
        }
    }
    // There is no check for the end of the nodes, so x must not exceed the last one.
    std::size_t i = 0;
    while (x > nodes[i + 1].x) ++i;
    const double t = (x - nodes[i].x) / width(i);
    const double u = 1 - t;
    return u * nodes[i].y + t * nodes[i + 1].y +
           ((u * u * u - u) * bend[i] + (t * t * t - t) * bend[i + 1]) * width(i) * width(i) / 6;
}

TEST(CubicSpline, IsTheNaturalSpline) {
    const std::vector<POINT> nodes = {{3, 250}, {20, 90}, {21, 100}, {130, 140}, {200, -5}, {255, 30}};
    const CCubicSpline spline(nodes);
    for (double x = 3; x <= 255; x += 0.5) EXPECT_NEAR(spline.Evaluate(x), ReferenceSpline(nodes, x), 1e-9) << x;
    // Outside its nodes the spline is 0 and does not continue the curve.
    EXPECT_EQ(spline.Evaluate(2.9), 0.0);
    EXPECT_EQ(spline.Evaluate(256), 0.0);
}

TEST(CubicSpline, HasLinearAndCosineModes) {
    CCubicSpline spline(std::vector<POINT>{{0, 0}, {30, 100}, {60, 0}});
    spline.Mode = CCubicSpline::Interpolation::Linear;
    EXPECT_NEAR(spline.Evaluate(10), 100.0 / 3, 1e-9);
    spline.Mode = CCubicSpline::Interpolation::Cosine;
    // A third of the way from 100 down to 0, the cosine weight is (1 - cos(60°)) / 2 = 0.25, which
    // leaves 75; a straight line would give 66.7.
    EXPECT_NEAR(spline.Evaluate(40), 75, 1e-5);
}

TEST(CubicSpline, SamplesUpsideDownAndCopesWithBadNodes) {
    const std::pair<std::vector<POINT>, std::array<int, 4>> cases[] = {
        {{{0, 0}, {100, 100}}, {4, 3, 2, 1}},
        {{{25, 75}, {50, 25}}, {1, 1, 3, 3}},
        {{{100, 100}, {0, 50}, {0, 0}}, {4, 3, 2, 1}},
        {{}, {0, 1, 2, 3}},
        {{{5, 0}, {5, 9}}, {0, 1, 2, 3}},
    };
    for (const auto& [nodes, expected] : cases) {
        std::array<int, 4> table{};
        // The four samples lie at 0, 25, 50 and 75, and a height y becomes 4 - y / 100 * 4. With
        // nodes at 25 and 50 the outer samples take the nearest node, giving 1, 1, 3, 3. Nodes may
        // come unsorted; of two at the same x one is kept, and fewer than two distinct nodes give
        // the identity.
        CCubicSpline(nodes).SampleToTable(table, 100, 0, 100, 0);
        EXPECT_EQ(table, expected);
    }
    std::vector<POINT> many(1000);
    for (int i = 0; i < 1000; ++i) many[i].x = i;
    // Nodes beyond 256 are dropped.
    EXPECT_EQ(CCubicSpline(many).Count(), 256);
}

TEST(Tolerance, IsRelativeExceptNextToZero) {
    // A difference of 1 vanishes next to 1e9, and 1e-38 still counts as zero, but 1e-30 does not.
    EXPECT_TRUE(IsNearlyEqual(0, 1e-38) && IsNearlyEqual(1, 1.00001) && IsNearlyEqual(-1e9, -1e9 - 1));
    EXPECT_FALSE(IsNearlyEqual(1, 1.0001) || IsNearlyEqual(0, 1e-30));
}

using Quad = std::array<double, 4>;

TEST(PerspectiveCorners, EachSliderGivesItsQuadrilateral) {
    // The corners run from top left to top right, bottom right and bottom left. A shear of 10
    // moves them by side * 10 / 500, so 60 for the width and 30 for the height. With both, the top
    // left corner already lies at x = 60, which adds 60 * 60 / 3000 = 1.2 to -30 and gives -28.8.
    const Quad left = {0, 3000, 3000, 0};
    const Quad top = {0, 0, 1500, 1500};
    const std::tuple<std::array<int, 4>, Quad, Quad> cases[] = {
        {{0, 0, 0, 0}, left, top},
        {{10, 0, 0, 0}, left, {-5, 55, 1445, 1505}},
        {{-10, 0, 0, 0}, left, {55, -5, 1505, 1445}},
        {{0, 10, 0, 0}, {-10, 3010, 2890, 110}, top},
        {{0, -10, 0, 0}, {110, 2890, 3010, -10}, top},
        {{0, 0, 10, 0}, {60, 3060, 2940, -60}, top},
        {{0, 0, 0, 10}, left, {-30, 30, 1530, 1470}},
        // The second shear acts on the corners that the first has moved.
        {{0, 0, 10, 10}, {60, 3060, 2940, -60}, {-28.8, 31.2, 1528.8, 1468.8}},
        // The vertical tilt maps the corners that the horizontal one has moved; the other way round each corner
        // lands up to 9 pixels away.
        {{10, 10, 0, 0},
         {-10.434657, 3005.235227, 2894.062168, 110.368114},
         {-5.433218, 59.559667, 1449.222901, 1504.601430}},
        // All four, each map on the result of those before it.
        {{-8, 12, -6, 9},
         {-41.018609, 2976.212270, 2903.826330, 162.251369},
         {20.743546, 22.149527, 1528.887003, 1435.999475}},
        // The product of side and slider exceeds 32 bits.
        {{0, 0, 1'000'000, 0}, {6e6, 6e6 + 3000, 3000 - 6e6, -6e6}, top},
    };
    for (const auto& [sliders, expectedX, expectedY] : cases) {
        // The corners are changed in place, so each case starts from fresh copies.
        Quad x = left;
        Quad y = top;
        ApplyPerspectiveToCorners(x, y, {3000, 1500}, sliders[0], sliders[1], sliders[2], sliders[3]);
        EXPECT_THAT(x, Pointwise(DoubleNear(1e-4), expectedX));
        EXPECT_THAT(y, Pointwise(DoubleNear(1e-4), expectedY));
    }
}

TEST(Homography, AdjointUndoesTheMap) {
    const Homography map({200, 100}, Quad{10, 180, 210, -5}, Quad{5, 20, 90, 110});
    double x = 50;
    double y = 70;
    map.Map(x, y);
    const auto m = map.Adjoint();
    // The adjoint is the inverse up to a common factor, which the division by the third row
    // cancels. It takes the height flipped, as 1 - y / 100, but returns it unflipped: (50, 70)
    // comes back as 0.25 and 0.7.
    const auto row = [&](int first) { return m[first] * x / 200 + m[first + 1] * (1 - y / 100) + m[first + 2]; };
    EXPECT_THAT((std::array{row(0) / row(6), row(3) / row(6)}),
                ElementsAre(DoubleNear(0.25, 1e-12), DoubleNear(0.7, 1e-12)));
}

}  // namespace
}  // namespace ovk

/*
 * Checks CCubicSpline against a reference spline that is built from the same nodes and set to the
 * matching mode. For each node set and mode it compares single evaluations along the x axis first
 * and whole sampled tables afterwards. Equality is exact throughout, so a change in the order of
 * floating-point operations can fail the test even if the curve looks the same.
 */
#include <gmock/gmock.h>

#include <random>

#include "common/pimage/develop/settings/cubic_spline.h"
#include "tests/common/pimage/develop/settings/reference_spline.h"

namespace ovk {
namespace {

std::vector<std::vector<POINT>> NodeSets() {
    std::vector<std::vector<POINT>> sets = {
        {{0, 256}, {64, 224}, {192, 32}, {256, 0}},
        {{3, 250}, {20, 90}, {21, 100}, {130, 140}, {200, -5}, {255, 30}},
        {{0, 0}, {255, 255}},
        {{0, 0}, {30, 100}, {60, 0}},
    };
    // The fixed seed makes the nodes the same on each run, because the standard prescribes the
    // output of this generator.
    std::mt19937 random(3);
    std::vector<POINT> irregular;
    // Steps of 1 to 30 keep x strictly rising, so no two nodes share an x. The y values run from
    // -80 to 319 and so leave the range 0 to 255 on both sides.
    for (int x = -40; irregular.size() < 40; x += 1 + static_cast<int>(random() % 30)) {
        irregular.push_back({x, static_cast<int>(random() % 400) - 80});
    }
    sets.push_back(irregular);
    return sets;
}

// The reference takes its nodes as one flat array of x, y, x, y, but counts nodes and not
// integers. The nodes must be set before the coefficients are computed.
test::reference::Spline Reference(const std::vector<POINT>& nodes, int mode) {
    std::vector<int> points;
    for (const POINT& node : nodes) points.insert(points.end(), {node.x, node.y});
    test::reference::Spline spline;
    spline.SetNodes(points.data(), static_cast<int>(nodes.size()));
    spline.ComputeCoefficients();
    spline.Mode = mode;
    return spline;
}

TEST(CubicSpline, EvaluatesAndSamplesAsWrittenInEveryMode) {
    using enum CCubicSpline::Interpolation;
    const std::pair<CCubicSpline::Interpolation, int> modes[] = {{Linear, 0}, {Cosine, 1}, {Cubic, 2}};
    const struct {
        double yScale, x0, x1, yOffset;
        int n;
    } tables[] = {{256, 0, 256, 0, 256}, {100, -10, 300, 20, 77}, {255, 0, 255, 0, 1024}, {-50, 300, 0, 5, 40}};
    for (const std::vector<POINT>& nodes : NodeSets()) {
        for (const auto& [mode, code] : modes) {
            SCOPED_TRACE(testing::Message() << nodes.size() << " nodes, mode " << code);
            CCubicSpline spline(nodes);
            spline.Mode = mode;
            const auto expected = Reference(nodes, code);
            // The walk starts 2 before the first node and ends 2 after the last, which covers the
            // ends outside the curve. The step of 0.125 is exact in binary, so x gathers no
            // rounding error.
            for (double x = nodes.front().x - 2; x <= nodes.back().x + 2; x += 0.125) {
                ASSERT_EQ(spline.Evaluate(x), expected.Evaluate(x)) << x;
            }
            // The last table runs backwards from 300 to 0 with a negative scale.
            for (const auto& [yScale, x0, x1, yOffset, n] : tables) {
                std::vector<int> table(n);
                std::vector<int> expectedTable(n);
                spline.SampleToTable(table, yScale, x0, x1, yOffset);
                expected.SampleToTable(expectedTable.data(), yScale, x0, x1, yOffset, n);
                ASSERT_EQ(table, expectedTable) << "scale " << yScale << " from " << x0 << " to " << x1;
            }
        }
    }
}

}  // namespace
}  // namespace ovk

/*
 * Compares the curve tables that the settings reader builds for a local adjustment with tables
 * from an independent reference spline. CurveElements writes the nodes into a document, Parsed
 * reads it, and ReferenceTable turns the same nodes into the expected levels. The master curve is
 * then added to each channel as its deviation from the identity.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "tests/common/pimage/develop/settings/document_builder.h"
#include "tests/common/pimage/develop/settings/reference_spline.h"

namespace ovk::test {
namespace {

using Nodes = std::vector<std::pair<float, float>>;

// A curve of nodes in 0 to 1 as a table of 256 levels, by way of integer nodes on a flipped y axis.
std::array<int, 256> ReferenceTable(const Nodes& curve) {
    std::vector<int> points;
    for (const auto& [x, y] : curve) {
        // Truncation is part of the expected result: the node (0.25, 0.375) becomes 63 and 159,
        // from 63.75 and 159.375.
        points.push_back(static_cast<int>(std::trunc(255.0f * x)));
        points.push_back(static_cast<int>(std::trunc(255.0f - 255.0f * y)));
    }
    reference::Spline spline;
    spline.Mode = 2;
    spline.SetNodes(points.data(), static_cast<int>(curve.size()));
    spline.ComputeCoefficients();
    std::array<int, 256> table;
    for (int j = 0; j < 256; ++j) {
        // The factor is 255 / 256, which spreads the 256 levels over the node axis. Clamping keeps
        // the curve flat before its first and after its last node.
        const double t = std::clamp(j * 0.99609375, spline.X[0], spline.X[spline.Count - 1]);
        const double v = spline.Evaluate(t);
        // Undoes the flipped axis and rounds. On the identity curve v is 255 - t, which gives back
        // j; v = 0 gives 256, one more than the last index.
        table[j] = static_cast<int>(std::trunc(256 - v / 255 * 256 + 0.5));
    }
    return table;
}

std::wstring CurveElements(const std::wstring& channel, const Nodes& curve) {
    const std::wstring prefix = L"TuningBrushes.[5].Curves." + channel;
    // An array text starts with its number of values. The six decimals of to_wstring hold the
    // nodes of this test exactly.
    std::wstring x = std::to_wstring(curve.size());
    std::wstring y = x;
    for (const auto& [nodeX, nodeY] : curve) {
        x += L" " + std::to_wstring(nodeX);
        y += L" " + std::to_wstring(nodeY);
    }
    return Int(prefix + L"NodeCount", static_cast<int>(curve.size())) + Floats(prefix + L"NodesX", x) +
           Floats(prefix + L"NodesY", y);
}

TEST(SettingsReader, LocalCurveTablesFollowTheSplineThroughTheirNodesAndAddTheMasterCurve) {
    const Nodes master = {{0, 0}, {0.25, 0.375}, {0.75, 0.625}, {1, 1}};
    const Nodes channels[] = {
        {{0, 0.125}, {0.5, 0.5}, {1, 0.875}},
        {{0, 1}, {1, 0}},
        {{0.125, 0}, {0.375, 0.5}, {0.625, 0.3125}, {0.875, 1}},
    };
    const Parsed parsed(Int(L"TuningBrushes.Active", 1) + Int(L"TuningBrushes.[5].Enabled", 1) +
                        CurveElements(L"RGB", master) + CurveElements(L"R", channels[0]) +
                        CurveElements(L"G", channels[1]) + CurveElements(L"B", channels[2]));
    const SelectiveAdjustment& adjustment = parsed.TuningBrushes.Adjustments[5];
    const std::array<int, 256> masterTable = ReferenceTable(master);
    const std::array tables{&adjustment.RedTable, &adjustment.GreenTable, &adjustment.BlueTable};
    for (int c = 0; c < 3; ++c) {
        std::array<int, 256> expected = ReferenceTable(channels[c]);
        // An identity master has masterTable[j] equal to j and changes nothing. The sum is not
        // clamped.
        for (int j = 0; j < 256; ++j) expected[j] += masterTable[j] - j;
        EXPECT_THAT(*tables[c], testing::ElementsAreArray(expected)) << c;
    }
}

}  // namespace
}  // namespace ovk::test

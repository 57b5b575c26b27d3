#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/pimage/develop/corrections/color/tone_range_tables.h"

namespace ovk {
namespace {

// amplitude · e^(−(i − centre)² / (2 width²)) for each entry i.
std::vector<double> Bell(int size, double centre, double amplitude, double width) {
    std::vector<double> curve(size);
    for (int i = 0; i < size; ++i) curve[i] = amplitude * std::exp(-(i - centre) * (i - centre) / (2 * width * width));
    return curve;
}

// The skin dip sits at 0.054 n, the red dip at both ends (0.001 n and 0.999 n); the depths are percent, the widths
// fifths of a percent of an entry; the weak set is a third as deep.
void ExpectWeights(const CToneRangeTables::Weights& got, const CToneRangeTables::Key& key, int size, double third) {
    const std::vector<double> skin = Bell(size, 0.054 * size, key.skinDepth * 0.01 * third, key.skinWidth * 0.2);
    const std::vector<double> redLow = Bell(size, 0.001 * size, key.redDepth * 0.01 * third, key.redWidth * 0.2);
    const std::vector<double> redHigh = Bell(size, 0.999 * size, key.redDepth * 0.01 * third, key.redWidth * 0.2);
    ASSERT_EQ(got.rest.size(), static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        const double red = std::max(redLow[i], redHigh[i]);
        ASSERT_NEAR(got.skin[i], skin[i], 2e-6) << "entry " << i;
        ASSERT_NEAR(got.red[i], red, 2e-6) << "entry " << i;
        ASSERT_NEAR(got.rest[i], 1 - std::max(skin[i], red), 2e-6) << "entry " << i;
    }
}

TEST(VibranceWeights, DipAtSkinAndAtBothRedEndsByTheirKey) {
    const struct {
        CToneRangeTables::Key key;
        int size;
    } cases[] = {
        {{}, 256},
        {{20, 70, 40, 100}, 256},
        {{90, 10, 100, 30}, 1024},
        {{50, 50, 85, 85}, 37},
    };
    for (const auto& [key, size] : cases) {
        SCOPED_TRACE(testing::Message() << "size " << size << ", skin width " << key.skinWidth);
        CToneRangeTables tables;
        ASSERT_TRUE(tables.Build(key, size));
        ExpectWeights(tables.Strong(), key, size, 1);
        ExpectWeights(tables.Weak(), key, size, 1 / 3.0);
    }
}

TEST(VibranceWeights, ARebuildWithANewKeyReplacesTheTables) {
    CToneRangeTables tables;
    ASSERT_TRUE(tables.Build({}, 256));
    const CToneRangeTables::Key other{30, 60, 70, 40};
    ASSERT_TRUE(tables.Build(other, 256));
    ExpectWeights(tables.Strong(), other, 256, 1);
    ASSERT_TRUE(tables.Build(other, 64));
    ExpectWeights(tables.Weak(), other, 64, 1 / 3.0);
}

}  // namespace
}  // namespace ovk

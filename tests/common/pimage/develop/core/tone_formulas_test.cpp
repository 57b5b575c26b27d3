#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "common/pimage/develop/core/render_tables.h"
#include "common/pimage/develop/core/tone_tables.h"

namespace ovk::test {
namespace {

// The high word of a double, read as a signed integer, is scaled about that of 1.0 (1072632447 when written whole) by
// the exponent and truncated; the low word is 0.
TEST(ToneTables, FastPowScalesTheHighWordOfItsBase) {
    const std::pair<double, double> cases[] = {{2, 1.5}, {2, -3.25}, {1.7, 0.5}, {10, 2}, {0.3, 1}, {5.5, 0.75}};
    for (const auto& [base, exponent] : cases) {
        const auto high = static_cast<std::int32_t>(std::bit_cast<std::uint64_t>(base) >> 32);
        const auto raised = static_cast<std::int64_t>(std::trunc(exponent * (high - 1072632447.0) + 1072632447.0));
        const double expected = std::bit_cast<double>(static_cast<std::uint64_t>(raised) << 32);
        EXPECT_EQ(FastPow(base, exponent), expected) << base << " ^ " << exponent;
    }
}

// The linear value is mixed with ten-fold ln(1 + x) of the whole value, more of it and flatter as the amount grows
// beyond 1.
TEST(ToneTables, HighlightCompressMixesInTheRepeatedLogarithmByItsAmount) {
    const double amounts[] = {0.4, 1, 1.6, 2.5};
    const double values[] = {0, 1000.7, 30000, 65535, 250000.5};
    for (const double amount : amounts) {
        for (const double value : values) {
            double folded = (value < 200000 ? std::trunc(value) : value) / 65535;
            for (int fold = 0; fold < 10; ++fold) folded = std::log(folded + 1);
            const double half = amount * 0.5;
            double weight = 1.4 * std::min(half, 0.5);
            if (half > 0.5) {
                weight += 0.4 * (half - 0.5);
                folded /= 1 + 4 * (half - 0.5);
            }
            const double expected = ((1 - weight) * (value / 65535) + weight * folded) * 65535;
            EXPECT_NEAR(HighlightCompress(value, amount), expected, 1e-9 * 65535) << amount << " of " << value;
        }
    }
}

// Each channel's table takes a sample up to the sensor's white to 16 bits, times the channel's gain and the room made
// for highlights, and rounds half up; the exposure rows do the same for every 256th sample at 2^(16k/700 - 8).
TEST(RenderTables, ChannelTablesScaleToTheWhiteAndRoundHalfUp) {
    const ChannelScaling scalings[] = {
        {.white = 16383, .gains = {1.37, 0.81, 2.05, 1.0}, .highlightRatio = 1.0},
        {.white = 4095.5, .gains = {0.5, 1.0, 3.3, 0.25}, .highlightRatio = 0.83},
    };
    const auto scaled = [](const ChannelScaling& s, int sample, double gain) {
        const double level = std::min<double>(sample, s.white) * (65535 / s.white);
        return static_cast<int>(std::clamp(std::trunc(level * gain * s.highlightRatio + 0.5), 0.0, 65535.0));
    };
    for (const ChannelScaling& scaling : scalings) {
        CDevelopRenderTables tables;
        const CameraTables& channels = tables.ChannelTablesFor(scaling);
        const CameraTables& rows = tables.ExposureRowTables(scaling);
        for (int channel = 0; channel < 4; ++channel) {
            const double gain = scaling.gains[channel];
            for (int sample = 0; sample < 65536; ++sample) {
                ASSERT_EQ(channels[channel][sample], scaled(scaling, sample, gain)) << channel << " at " << sample;
            }
            for (const int row : {0, 211, 350, 699}) {
                const double factor = std::exp2(row * 16.0 / 700 - 8);
                for (int column = 0; column < 256; ++column) {
                    ASSERT_EQ(rows[channel][row * 256 + column], scaled(scaling, column * 256, factor * gain))
                        << channel << " in row " << row << " at " << column;
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test

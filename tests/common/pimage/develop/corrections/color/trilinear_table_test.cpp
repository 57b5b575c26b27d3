#include <gtest/gtest.h>

#include <cstdint>

#include "common/pimage/develop/corrections/color/color_table.h"

namespace ovk {
namespace {

// Along the first input the two planes are mixed linearly and rounded to the nearest level.
TEST(ColorTable, TrilinearRoundsTheMixOfItsTwoPlanes) {
    const struct {
        std::uint16_t far;
        std::uint16_t input;
    } cases[] = {{1001, 32768}, {1001, 32767}, {3, 21845}, {65535, 1}, {40000, 65534}, {777, 0}, {777, 65535}};
    for (const auto& [far, input] : cases) {
        const auto grid =
            CreateCLUTOnTable(2, 3, 1, platform::AllocateBytes(16, platform::HeapFill::Zero), kCLUTTrilinear);
        ASSERT_TRUE(grid);
        *grid->Node<std::uint16_t>({1, 0, 0}) = far;
        const std::uint16_t inputs[] = {input, 0, 0};
        std::uint16_t output;
        grid->Interpolate(inputs, &output);
        EXPECT_EQ(output, static_cast<int>(far * (input / 65535.0) + 0.5)) << far << " at " << input;
    }
}

}  // namespace
}  // namespace ovk

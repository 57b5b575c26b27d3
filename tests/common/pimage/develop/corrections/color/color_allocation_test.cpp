/*
 * Checks that processing a pixel, globally or with local amounts, asks for no memory in the three
 * colour modes. The program's `new` goes through the block function here and the platform's
 * buffers through a filter, and both raise one per-thread counter. Preparing the selective
 * adjustments must raise it first, which proves that the counting works before a count of zero
 * means anything.
 */
#include <algorithm>
#include <cstdlib>

#include "common/pimage/develop/corrections/color/advanced_color_processor.h"
#include "common/pimage/develop/settings/develop_params.h"
#include "tests/support/replaced_allocator.h"
#include "tests/support/test_images.h"

namespace {

thread_local int allocations = 0;

}  // namespace

// Every `new` of the program, counted for the thread that asks.
void* ovk::test::AllocateBlock(std::size_t size) noexcept {
    ++allocations;
    // malloc(0) may return null, which would look like a lack of memory, so an empty request takes
    // one byte.
    return std::malloc(std::max<std::size_t>(size, 1));
}

namespace ovk::test {
namespace {

TEST(ColorProcessor, AllocatesNothingForAPixel) {
    CDevelopParams recipe;
    SelectiveAdjustment& brush = recipe.TuningBrushes.Adjustments[0];
    brush.Active = 1;
    brush.Mask = CDIBFactory::GetGrayDIB(1, 1);
    brush.Hue.fill(30);
    const SelectiveWeight weight{0.5f, 0};
    const LocalColorAmounts local{.saturation = 20, .vibrance = -10, .bands = {{{&weight, 1}, {}, {}}}};

    for (const auto mode : {AdvancedColorMode::HSL, AdvancedColorMode::Color, AdvancedColorMode::BlackAndWhite}) {
        CAdvancedColorProcessorParams params;
        params.Mode = mode;
        params.Vibrance = 0.3f;
        CAdvancedColorProcessor processor;
        ASSERT_TRUE(processor.SetParams(params, true));
        allocations = 0;
        processor.PrepareSelectiveAdjustments(recipe);
        ASSERT_GT(allocations, 0) << "The count does not work";

        allocations = 0;
        // A result of false would refuse the allocation; the raised count is above zero, so the
        // filter counts and permits at once.
        const platform::ScopedAllocationFilter countBuffers([](std::size_t) { return ++allocations; });
        for (int node = 0; node < 64; ++node) {
            Triple<int> rgb{node % 4 * 21845, node / 4 % 4 * 21845, node / 16 * 21845};
            processor.ProcessPixel(rgb[0], rgb[1], rgb[2]);
            processor.ProcessPixelLocal(rgb[0], rgb[1], rgb[2], local);
            processor.ProcessPixelLocal(rgb[0], rgb[1], rgb[2], {});
        }
        EXPECT_EQ(allocations, 0);
    }
}

}  // namespace
}  // namespace ovk::test

/*
 * Resizes a 5-5-5 picture to its own size by averaging, to compare the widening of the fields with
 * integer arithmetic.
 */
#include <gtest/gtest.h>

#include "common/pimage/filters/resample/resample.h"
#include "common/pimage/image/dib_factory.h"

namespace ovk {
namespace {

// Averaging reads a 5-5-5 field c as (c x 255 + 16) / 31. Rows that are all alike keep their average at the same size.
TEST(StreamColourRead, FiveBitFieldsWidenTo8BitsRounded) {
    const CDIBPtr src = CreateDIB(32, 4, PixelFormat::RGB555);
    ASSERT_TRUE(src);
    for (int y = 0; y < 4; ++y) {
        for (int c = 0; c < 32; ++c) {
            // Each of the three fields takes all 32 values across the row, as 7 and 32 share no
            // factor, and the fields mostly differ, so swapped channels show up.
            const auto word = static_cast<WORD>(c << 10 | (31 - c) << 5 | (c * 7 % 32));
            src->GetRow(y)[2 * c] = static_cast<BYTE>(word);
            src->GetRow(y)[2 * c + 1] = static_cast<BYTE>(word >> 8);
        }
    }
    const CDIBPtr averaged = CResample::ResizeDIB(src, {32, 4}, ResizeMode::Average);
    ASSERT_TRUE(averaged);
    ASSERT_EQ(averaged->GetFormat(), PixelFormat::BGR24);
    // Adding 16 before the division rounds to nearest: field 16 gives 4096 / 31, which is 132.
    const auto widened = [](int field) { return (field * 255 + 16) / 31; };
    for (int y = 0; y < 4; ++y) {
        for (int c = 0; c < 32; ++c) {
            const BYTE* pixel = averaged->GetRow(y) + 3 * c;
            EXPECT_EQ(pixel[0], widened(c * 7 % 32)) << c;
            EXPECT_EQ(pixel[1], widened(31 - c)) << c;
            EXPECT_EQ(pixel[2], widened(c)) << c;
        }
    }
}

}  // namespace
}  // namespace ovk

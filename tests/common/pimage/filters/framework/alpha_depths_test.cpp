/*
 * Checks SetAlphaFromGrayDIB in both directions between 8 and 16 bits, feeding it every possible
 * grey level and reading back the alpha bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/pimage/filters/framework/alpha.h"
#include "common/pimage/image/dib_factory.h"

namespace ovk {
namespace {

// A 16-bit grey value becomes an 8-bit alpha divided by 257, and an 8-bit one a 16-bit alpha multiplied by 257.
TEST(AlphaDepths, EveryGreyLevelBecomesAlphaOfTheOtherDepth) {
    const CDIBPtr deepGrey = CreateDIB(256, 256, PixelFormat::Gray16);
    const CDIBPtr shallow = CreateDIB(256, 256, PixelFormat::BGRA32);
    ASSERT_TRUE(deepGrey && shallow);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // The 65536 pixels hold each 16-bit level once: row 1, column 1 holds 257.
            const auto level = static_cast<WORD>(y * 256 + x);
            std::memcpy(deepGrey->GetRow(y) + 2 * x, &level, 2);
        }
    }
    ASSERT_TRUE(SetAlphaFromGrayDIB(deepGrey, shallow));
    for (int y = 0; y < 256; ++y) {
        // The division truncates: level 256 gives 0, 257 gives 1 and 65535 gives 255.
        for (int x = 0; x < 256; ++x) ASSERT_EQ(shallow->GetRow(y)[4 * x + 3], (y * 256 + x) / 257) << x << " " << y;
    }

    const CDIBPtr grey = CreateDIB(256, 1, PixelFormat::Gray8);
    const CDIBPtr deep = CreateDIB(256, 1, PixelFormat::RGBA64);
    ASSERT_TRUE(grey && deep);
    for (int x = 0; x < 256; ++x) grey->GetRow(0)[x] = static_cast<BYTE>(x);
    ASSERT_TRUE(SetAlphaFromGrayDIB(grey, deep));
    for (int x = 0; x < 256; ++x) {
        WORD alpha;
        // Alpha is the fourth 16-bit channel, six bytes into the eight-byte pixel. Level 255 must
        // reach the full 65535.
        std::memcpy(&alpha, deep->GetRow(0) + 8 * x + 6, 2);
        ASSERT_EQ(alpha, x * 257) << x;
    }
}

}  // namespace
}  // namespace ovk

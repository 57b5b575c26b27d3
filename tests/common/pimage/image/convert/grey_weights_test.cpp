/*
 * Compares conversion to Gray8 with a reference formula from the test support code, which takes
 * red, green, blue while the pixels are stored blue first. One test uses direct colour and the
 * other a palette, so both routes must give the same truncated levels.
 */
#include <gtest/gtest.h>

#include "common/pimage/image/convert/convert.h"
#include "common/pimage/image/dib_factory.h"
#include "tests/support/reference_luma.h"

namespace ovk {
namespace {

TEST(GreyWeights, EightBitGreyIsTheIntegerSumOfEveryColour) {
    const CDIBPtr src = CreateDIB(256, 256, PixelFormat::BGR24);
    ASSERT_TRUE(src);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            BYTE* pixel = src->GetRow(y) + 3 * x;
            // Green and red cover all 65536 pairs, while blue is derived from both and wraps at
            // 256: x = 100, y = 10 gives 730, stored as 218.
            pixel[0] = static_cast<BYTE>((x * 7 + y * 3) & 255);
            pixel[1] = static_cast<BYTE>(x);
            pixel[2] = static_cast<BYTE>(y);
        }
    }
    const CDIBPtr grey = ConvertPixelFormat(src, PixelFormat::Gray8);
    ASSERT_TRUE(grey);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const BYTE* pixel = src->GetRow(y) + 3 * x;
            ASSERT_EQ(grey->GetRow(y)[x], test::reference::TruncatedLuma(pixel[2], pixel[1], pixel[0]))
                << x << " " << y;
        }
    }
}

TEST(GreyWeights, PaletteEntriesAreWeighedOnce) {
    RGBQUAD palette[256];
    for (int i = 0; i < 256; ++i) {
        // The channels run at different speeds, so swapped weights show up: entry 60 has blue 195,
        // green 44 and red 148.
        palette[i] = {static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 5 & 255), static_cast<BYTE>(i * 11 & 255), 0};
    }
    const CDIBPtr src = CDIBFactory::GetDIB({.width = 16, .height = 16, .bpp = 8, .nColors = 256, .palette = palette});
    ASSERT_TRUE(src);
    // Uses each index once, so index 35 sits in row 2, column 3.
    for (int i = 0; i < 256; ++i) src->GetRow(i / 16)[i % 16] = static_cast<BYTE>(i);
    const CDIBPtr grey = ConvertPixelFormat(src, PixelFormat::Gray8);
    ASSERT_TRUE(grey);
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD entry = palette[i];
        EXPECT_EQ(grey->GetRow(i / 16)[i % 16],
                  test::reference::TruncatedLuma(entry.rgbRed, entry.rgbGreen, entry.rgbBlue))
            << i;
    }
}

}  // namespace
}  // namespace ovk

/*
 * Checks the row helpers on small inputs with known results: unpacking, resampling and the search
 * for alpha below full.
 */
#include "common/pimage/image/row_ops.h"

#include <gmock/gmock.h>

#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

using testing::ElementsAre;

TEST(RowOps, UnpackersExpandPixelsEvenInPlace) {
    const BYTE words[] = {0xFF, 0xFF, 0x1F, 0x04};
    BYTE bgr[6];
    // The second word is 0x041F: blue 31, green 0, red 1. Each is shifted left by 3, giving 248, 0
    // and 8.
    Unpack555Row(words, bgr, 2);
    EXPECT_THAT(bgr, ElementsAre(248, 248, 248, 248, 0, 8));

    BYTE nibbles[] = {0xAB, 0xCD, 0, 99};
    // In place, pixel 1 is written over 0xCD, which must have been read by then. The 99 shows that
    // nothing past three pixels is touched.
    Unpack4bppRow(nibbles, nibbles, 3);
    EXPECT_THAT(nibbles, ElementsAre(10, 11, 12, 99));

    const RGBQUAD palette[] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    bgr[0] = 0x80;
    Unpack1bppRowToBGR(bgr, bgr, 2, palette);
    EXPECT_THAT(bgr, ElementsAre(4, 5, 6, 1, 2, 3));
    const BYTE twoThenOne = 0x21;
    Unpack4bppRowToBGR(&twoThenOne, bgr, 2, palette);
    EXPECT_THAT(bgr, ElementsAre(7, 8, 9, 4, 5, 6));
}

TEST(RowOps, ScalersStepAsDocumented) {
    const BYTE bits = 0b1011'0011;
    BYTE scaled = 0xFF;
    ResampleRow1bpp(&bits, 8, &scaled, 4);
    EXPECT_EQ(scaled, 0b0101'0000);
    ResampleRow1bpp(&bits, 2, &scaled, 4);
    EXPECT_EQ(scaled, 0b1100'0000);

    const BYTE nibbles[] = {0x12, 0x34};
    BYTE lagging[] = {0xFF, 0xFF};
    ResampleRow4bpp(nibbles, 3, lagging, 3);
    EXPECT_THAT(lagging, ElementsAre(0x11, 0x20));
    BYTE single[] = {0xFF};
    ResampleRow4bpp(nibbles, 3, single, 1);
    EXPECT_THAT(single, ElementsAre(0x10));

    BYTE pixels[24];
    for (int i = 0; i < 24; ++i) pixels[i] = static_cast<BYTE>(i);
    BYTE half[12];
    // Here and in the 4-bit scaler the source position lags by one: pixels 0, 1, 3 and 5 are taken
    // rather than 0, 2, 4 and 6.
    ResampleRow24bpp(pixels, 8, half, 4);
    EXPECT_THAT(half, ElementsAre(0, 1, 2, 3, 4, 5, 9, 10, 11, 15, 16, 17));
}

TEST(RowOps, OneTranslucentPixelEndsOpacity) {
    for (const PixelFormat format : {PixelFormat::BGRA32, PixelFormat::RGBA64}) {
        const CDIBPtr image = SceneImage(21, 40, format);
        EXPECT_TRUE(IsDIBOpaque(image));
        // Column 20 of the top row is the last pixel stored, so the search must reach the very
        // end.
        SetPixelAt(image, 20, 0, {0, 0, 0, MaxSample(image) - 1});
        EXPECT_FALSE(IsDIBOpaque(image));
    }
    EXPECT_FALSE(IsDIBOpaque(SceneImage(4, 4, PixelFormat::BGR24)));
    EXPECT_FALSE(IsDIBOpaque({}));
}

}  // namespace
}  // namespace ovk::test

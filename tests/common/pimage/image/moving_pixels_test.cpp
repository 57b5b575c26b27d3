/*
 * Checks that rotation, flipping and pasting move pixels without changing them. The parameterised
 * tests run once per format in kAllFormats: they fill an image with noise, run an operation and
 * compare through HasBits, which reads the raw bits and takes the expected value from a mapping of
 * coordinates. Formats with several pixels to a byte thus meet the same mappings as RGBA64.
 * Progress reports, refused arguments and RotatePoints have tests of their own.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>

#include "common/pimage/image/paste.h"
#include "common/pimage/image/rotate.h"
#include "platform/rect.h"
#include "tests/common/pimage/image/raw_images.h"

namespace ovk::test {
namespace {

class MovingPixels : public testing::TestWithParam<PixelFormat> {};
INSTANTIATE_TEST_SUITE_P(EveryFormat, MovingPixels, testing::ValuesIn(kAllFormats));

TEST_P(MovingPixels, TurnsAndFlipsPutEveryPixelInItsPlace) {
    for (const SIZE size : {SIZE{1, 1}, SIZE{10, 3}, SIZE{67, 131}}) {
        const CDIBPtr src = NoiseImage(size.cx, size.cy, GetParam());
        const int right = size.cx - 1;
        const int bottom = size.cy - 1;
        const CDIBPtr turned = RotateDIB(src, 90);
        ASSERT_EQ(turned->GetSize(), (SIZE{size.cy, size.cx}));
        // A quarter turn is clockwise: the source's bottom-left pixel, (0, bottom), becomes (0,
        // 0).
        EXPECT_TRUE(HasBits(turned, [&](int x, int y) { return BitsAt(src, y, bottom - x); }));
        EXPECT_TRUE(HasBits(RotateDIB(src, 180), [&](int x, int y) { return BitsAt(src, right - x, bottom - y); }));
        EXPECT_TRUE(HasBits(RotateDIB(src, 270), [&](int x, int y) { return BitsAt(src, right - y, x); }));
        EXPECT_TRUE(HasBits(FlipDIB(src, true, false), [&](int x, int y) { return BitsAt(src, right - x, y); }));
        EXPECT_TRUE(HasBits(FlipDIB(src, false, true), [&](int x, int y) { return BitsAt(src, x, bottom - y); }));
        EXPECT_TRUE(SameImage(RotateDIB(RotateDIB(src, 450), -90), src));
        EXPECT_TRUE(SameImage(RotateDIB(src, -360), src));
    }
}

TEST_P(MovingPixels, PasteClipsAtAnyOffset) {
    const CDIBPtr before = NoiseImage(19, 7, GetParam(), 1);
    const CDIBPtr src = NoiseImage(11, 9, GetParam(), 2);
    // The offsets sit on the limits: at -11 the 11-pixel source just misses the left edge, at 8 it
    // ends flush with the 19-pixel row, at 18 one column remains and at 19 none.
    for (const int left : {INT_MIN, -11, -3, 0, 5, 8, 18, 19, INT_MAX}) {
        for (const int top : {INT_MIN, -9, -1, 0, 6, 7, INT_MAX}) {
            const CDIBPtr dst = CDIBFactory::CloneDIB(before);
            PasteDIB(dst, src, {left, top});
            const auto expected = [&](int x, int y) {
                const bool covered = PtInRect(OffsetRect(src->GetRect(), left, top), {x, y});
                return covered ? BitsAt(src, x - left, y - top) : BitsAt(before, x, y);
            };
            EXPECT_TRUE(HasBits(dst, expected)) << left << ", " << top;
        }
    }
}

TEST_P(MovingPixels, OnlyWidePixelsStopAtTheRectanglesRightEdge) {
    const CDIBPtr before = NoiseImage(9, 4, GetParam(), 1);
    const CDIBPtr src = NoiseImage(9, 4, GetParam(), 2);
    const CDIBPtr dst = CDIBFactory::CloneDIB(before);
    // The empty height is ignored, as all four rows are expected to change. The right edge of 3
    // counts only for formats with alpha; the others are copied to their full width of 9.
    PasteDIBRect(dst, src, {0, 0, 3, 0});
    EXPECT_TRUE(HasBits(dst, [&](int x, int y) { return BitsAt(x >= 3 && dst->HasAlpha() ? before : src, x, y); }));
}

TEST(Paste, CopiesNothingBetweenDepths) {
    const CDIBPtr dst = NoiseImage(8, 8, PixelFormat::BGR24);
    PasteDIB(dst, NoiseImage(8, 8, PixelFormat::Gray8, 2), {});
    PasteDIB(dst, {}, {});
    EXPECT_TRUE(SameImage(dst, NoiseImage(8, 8, PixelFormat::BGR24)));

    // Nor between images of a depth without a pixel format.
    for (const int bpp : {2, 48}) {
        const CDIBPtr from = CDIBFactory::GetDIB({.width = 4, .height = 3, .bpp = bpp});
        const CDIBPtr to = CDIBFactory::GetDIB({.width = 4, .height = 3, .bpp = bpp});
        ASSERT_TRUE(from && to) << bpp;
        for (int y = 0; y < 3; ++y) {
            std::memset(from->GetRow(y), 0xAB, from->GetStride());
            std::memset(to->GetRow(y), 0x11, to->GetStride());
        }
        PasteDIB(to, from, {});
        for (int y = 0; y < 3; ++y) {
            EXPECT_TRUE(std::all_of(to->GetRow(y), to->GetRow(y) + to->GetStride(), [](BYTE b) { return b == 0x11; }))
                << bpp;
        }
    }
}

TEST(Rotate, RefusesOtherAnglesDepthsAndDestinations) {
    const CDIBPtr src = NoiseImage(4, 3, PixelFormat::BGR24);
    // -450 is refused although it is a multiple of 90, while 450, -90 and -360 are accepted above.
    for (const int angle : {45, -450, INT_MAX, INT_MIN}) EXPECT_FALSE(RotateDIB(src, angle)) << angle;
    EXPECT_FALSE(RotateDIB({}, 90));
    EXPECT_FALSE(FlipDIB(CDIBFactory::GetDIB({.width = 4, .height = 3, .bpp = 48}), true, false));
    // The destination is 4 x 3, but a quarter turn of src needs 3 x 4. The square below has a
    // fitting size and is refused for being its own source.
    EXPECT_FALSE(RotateDIBPixels(src, CreateDIBLike(*src), 90));
    const CDIBPtr square = NoiseImage(4, 4, PixelFormat::BGR24);
    EXPECT_FALSE(RotateDIBPixels(square, square, 180));
    EXPECT_TRUE(SameImage(square, NoiseImage(4, 4, PixelFormat::BGR24)));
}

TEST(Rotate, ReportsEachPercentOfItsRangeOnceAndCanBeCancelled) {
    const CDIBPtr src = NoiseImage(200, 200, PixelFormat::Gray8);
    std::vector<int> expected(50);
    std::iota(expected.begin(), expected.end(), 1);
    const auto refuse = [](int, int) { return false; };
    for (const int angle : {90, 180}) {
        std::vector<int> heard;
        const auto listen = [&](int position, int maximum) {
            heard.push_back(position);
            return maximum == 100;
        };
        // The first half of the range is heard as 1 to 50, each once, although 200 rows go by.
        // Because listen returns false for a maximum other than 100, a wrong one would cancel the
        // turn and fail the test.
        EXPECT_TRUE(RotateDIB(src, angle, Progress::To(listen).Part(0, 0.5)));
        EXPECT_EQ(heard, expected);
        EXPECT_FALSE(RotateDIB(src, angle, Progress::To(refuse)));
    }
}

TEST(Rotate, PointsFollowTheirPixels) {
    const CDIBPtr src = NoiseImage(10, 20, PixelFormat::RGBA64);
    for (const int angle : {0, 90, 180, -90}) {
        // Declared inside the loop because RotatePoints overwrites it. In this 10 x 20 image (2,
        // 7) goes to (12, 2) at 90 degrees, (7, 12) at 180 and (7, 7) at -90.
        POINT points[] = {{2, 7}};
        RotatePoints(src->GetSize(), angle, points);
        EXPECT_EQ(BitsAt(RotateDIB(src, angle), points[0].x, points[0].y), BitsAt(src, 2, 7)) << angle;
    }
}

}  // namespace
}  // namespace ovk::test

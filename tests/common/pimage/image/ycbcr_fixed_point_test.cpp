/*
 * Compares the row converters bit for bit with reference functions that spell out the fixed-point
 * sums. The 8-bit tests fix one component and run the other two through all 65536 pairs in a
 * single row; the 16-bit test takes triples from a coarse grid with the ends and the centre added,
 * and runs them through both directions. ASSERT stops at the first difference and prints its
 * inputs or index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/pimage/image/ycbcr.h"

namespace ovk {
namespace {

// The converters' 14-bit arithmetic, read term by term: the products of the coefficients with the centred chroma,
// a rounding term of 8192, an arithmetic shift by 14 and a clamp.
int Clamp(std::int64_t value, int max) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, max));
}

struct Rgb {
    int red, green, blue;
};

Rgb ReferenceRgb(std::int64_t y, std::int64_t cb, std::int64_t cr, int centre, int max) {
    // The shift rounds negative sums towards minus infinity. For y 255, cb 128 and cr 255, green
    // is 255 + ((-11700 * 127 + 8192) >> 14) = 255 - 91 = 164, and red reaches 433 before the
    // clamp.
    return {Clamp(y + ((22970 * (cr - centre) + 8192) >> 14), max),
            Clamp(y + ((-5638 * (cb - centre) - 11700 * (cr - centre) + 8192) >> 14), max),
            Clamp(y + ((29032 * (cb - centre) + 8192) >> 14), max)};
}

struct YCbCr {
    int y, cb, cr;
};

// The chroma offset is the centre times 16384 plus 8191, one below a half.
YCbCr ReferenceYCbCr(std::int64_t red, std::int64_t green, std::int64_t blue, std::int64_t centre) {
    // With 8192 instead, pure blue of 255 would give cb (8192 * 255 + 128 * 16384 + 8192) >> 14 =
    // 256, which no longer fits a byte; 8191 makes it 255.
    const std::int64_t offset = centre * 16384 + 8191;
    // The luma weights add up to 16384 and those of either chroma to 0, so grey keeps its level
    // and gets both chromas at the centre.
    return {static_cast<int>((4899 * red + 9617 * green + 1868 * blue + 8192) >> 14),
            static_cast<int>((-2765 * red - 5427 * green + 8192 * blue + offset) >> 14),
            static_cast<int>((8192 * red - 6860 * green - 1332 * blue + offset) >> 14)};
}

TEST(YCbCrFixedPoint, EightBitRgbIsTheRoundedSumOfEveryChromaPair) {
    for (const int luma : {0, 1, 77, 128, 200, 254, 255}) {
        std::vector<BYTE> y(65536, static_cast<BYTE>(luma)), cb(65536), cr(65536), bgr(4 * 65536, 9);
        for (int i = 0; i < 65536; ++i) {
            // The low byte of i is cb and the high byte cr, so 0x1234 gives 0x34 and 0x12.
            cb[i] = static_cast<BYTE>(i & 255);
            cr[i] = static_cast<BYTE>(i >> 8);
        }
        CYCbCrToRGB::ConvertRow(y.data(), cb.data(), cr.data(), bgr.data(), 65536, 4);
        for (int i = 0; i < 65536; ++i) {
            const Rgb expected = ReferenceRgb(luma, cb[i], cr[i], 128, 255);
            const BYTE* pixel = &bgr[4 * i];
            ASSERT_EQ(pixel[0], expected.blue) << luma << " " << int{cb[i]} << " " << int{cr[i]};
            ASSERT_EQ(pixel[1], expected.green) << luma << " " << int{cb[i]} << " " << int{cr[i]};
            ASSERT_EQ(pixel[2], expected.red) << luma << " " << int{cb[i]} << " " << int{cr[i]};
            ASSERT_EQ(pixel[3], 9);
        }
    }
}

TEST(YCbCrFixedPoint, EightBitYCbCrOfEveryRedAndGreenIsTheRoundedSum) {
    for (const int blue : {0, 1, 64, 127, 128, 254, 255}) {
        std::vector<BYTE> bgr(3 * 65536), y(65536), cb(65536), cr(65536);
        for (int i = 0; i < 65536; ++i) {
            bgr[3 * i] = static_cast<BYTE>(blue);
            bgr[3 * i + 1] = static_cast<BYTE>(i & 255);
            bgr[3 * i + 2] = static_cast<BYTE>(i >> 8);
        }
        CRGBToYCbCr::ConvertRow(bgr.data(), y.data(), cb.data(), cr.data(), 65536, 3);
        for (int i = 0; i < 65536; ++i) {
            const YCbCr expected = ReferenceYCbCr(i >> 8, i & 255, blue, 128);
            ASSERT_EQ(y[i], expected.y) << blue << " " << i;
            ASSERT_EQ(cb[i], expected.cb) << blue << " " << i;
            ASSERT_EQ(cr[i], expected.cr) << blue << " " << i;
        }
    }
}

TEST(YCbCrFixedPoint, SixteenBitsUseTheSameTermsAroundTheirOwnCentre) {
    std::vector<int> levels;
    for (int level = 0; level < 65536; level += 2039) levels.push_back(level);
    levels.insert(levels.end(), {1, 32767, 32768, 32769, 65534, 65535});
    // The steps give 33 levels and the list adds 6, so 39 cubed makes 59319 triples.
    const std::size_t count = levels.size() * levels.size() * levels.size();
    std::vector<WORD> a(count), b(count), c(count), rgba(4 * count, 9);
    std::size_t i = 0;
    for (const int first : levels) {
        for (const int second : levels) {
            for (const int third : levels) {
                a[i] = static_cast<WORD>(first);
                b[i] = static_cast<WORD>(second);
                c[i++] = static_cast<WORD>(third);
            }
        }
    }

    CYCbCrToRGB::ConvertRow16(a.data(), b.data(), c.data(), rgba.data(), static_cast<int>(count), 4);
    for (i = 0; i < count; ++i) {
        const Rgb expected = ReferenceRgb(a[i], b[i], c[i], 32768, 65535);
        ASSERT_EQ(rgba[4 * i], expected.red) << i;
        ASSERT_EQ(rgba[4 * i + 1], expected.green) << i;
        ASSERT_EQ(rgba[4 * i + 2], expected.blue) << i;
        // Unlike the 8-bit converter, this one sets the fourth sample, turning the 9 into 0.
        ASSERT_EQ(rgba[4 * i + 3], 0);
    }

    // The same triples now serve as red, green and blue, red first, where the 8-bit rows have blue
    // first.
    for (i = 0; i < count; ++i) {
        rgba[4 * i] = a[i];
        rgba[4 * i + 1] = b[i];
        rgba[4 * i + 2] = c[i];
    }
    std::vector<WORD> y(count), cb(count), cr(count);
    CRGBToYCbCr16::ConvertRow(rgba.data(), y.data(), cb.data(), cr.data(), static_cast<int>(count), 4);
    for (i = 0; i < count; ++i) {
        const YCbCr expected = ReferenceYCbCr(a[i], b[i], c[i], 32768);
        ASSERT_EQ(y[i], expected.y) << i;
        ASSERT_EQ(cb[i], expected.cb) << i;
        ASSERT_EQ(cr[i], expected.cr) << i;
    }
}

}  // namespace
}  // namespace ovk

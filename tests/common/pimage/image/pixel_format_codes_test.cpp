/*
 * Checks how a bitmap header's bit depth and biClrUsed determine the length of its colour table,
 * and how the table's contents decide between Gray8 and Indexed8.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/pimage/image/pixel_format.h"

namespace ovk {
namespace {

// A header with as many colour-table entries behind it as the largest count can ask for.
struct Header {
    BITMAPINFOHEADER header{};
    RGBQUAD colors[300]{};

    // Works because the colours start directly behind the header, as they do in a BITMAPINFO.
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

TEST(PixelFormatCodes, ColourCountsAreCappedAtAFullTable) {
    // A used count of 0 stands for the full table of the depth, 2, 16 or 256, and for none at 24
    // bits. Otherwise the count holds up to 256 whatever the depth, so 1000 used at 4 bits gives
    // 256, not 16.
    const struct {
        int bits;
        DWORD used;
        int count;
    } cases[] = {{1, 0, 2},     {4, 0, 16},     {8, 0, 256}, {8, 17, 17}, {8, 256, 256},
                 {8, 257, 256}, {4, 1000, 256}, {24, 0, 0},  {24, 5, 5},  {32, 300, 256}};
    for (const auto& [bits, used, count] : cases) {
        BITMAPINFOHEADER header{};
        header.biBitCount = static_cast<WORD>(bits);
        header.biClrUsed = used;
        EXPECT_EQ(GetBitmapInfoColorCount(header), count) << bits << " bits, " << used << " used";
    }
}

TEST(PixelFormatCodes, APaletteIsGreyOnlyIfEveryEntryHasEqualComponents) {
    const struct {
        const char* name;
        RGBQUAD odd;
        int at;
        DWORD used;
        PixelFormat format;
    } cases[] = {
        {"all grey", {9, 9, 9, 0}, 3, 0, PixelFormat::Gray8},
        {"blue differs", {8, 9, 9, 0}, 3, 0, PixelFormat::Indexed8},
        {"green differs", {9, 8, 9, 0}, 3, 0, PixelFormat::Indexed8},
        {"red differs", {9, 9, 8, 0}, 3, 0, PixelFormat::Indexed8},
        {"the last entry differs", {1, 2, 2, 0}, 255, 0, PixelFormat::Indexed8},
        {"past the used entries", {1, 2, 3, 0}, 20, 20, PixelFormat::Gray8},
        {"past a full table", {1, 2, 3, 0}, 256, 300, PixelFormat::Gray8},
        {"reserved differs", {9, 9, 9, 7}, 3, 0, PixelFormat::Gray8},
    };
    for (const auto& [name, odd, at, used, format] : cases) {
        Header info;
        info.header.biBitCount = 8;
        info.header.biClrUsed = used;
        for (int i = 0; i < 300; ++i) {
            const auto level = static_cast<BYTE>(i);
            info.colors[i] = {level, level, level, 0};
        }
        // Entry 3 as {9, 9, 9} breaks the ramp but stays grey. An odd entry 20 with 20 used, or
        // 256 with the cap of 256, lies behind the last one that counts.
        info.colors[at] = odd;
        EXPECT_EQ(GetPixelFormat(*info.Info()), format) << name;
        EXPECT_EQ(IsGrayPalette(info.Info()), format == PixelFormat::Gray8) << name;
    }
}

}  // namespace
}  // namespace ovk

// The records that describe a device-independent bitmap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_BITFIELDS = 3;

struct RGBTRIPLE {
    BYTE rgbtBlue = 0;
    BYTE rgbtGreen = 0;
    BYTE rgbtRed = 0;

    bool operator==(const RGBTRIPLE&) const = default;
};
static_assert(sizeof(RGBTRIPLE) == 3);

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;

    bool operator==(const RGBQUAD&) const = default;
};
static_assert(sizeof(RGBQUAD) == 4);

struct BITMAPINFOHEADER {
    DWORD biSize = sizeof(BITMAPINFOHEADER);
    LONG biWidth = 0;
    LONG biHeight = 0;  // Positive for bottom-up rows.
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = BI_RGB;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;

    bool operator==(const BITMAPINFOHEADER&) const = default;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40 && offsetof(BITMAPINFOHEADER, biBitCount) == 14 &&
              offsetof(BITMAPINFOHEADER, biClrUsed) == 32);

inline constexpr int kMaxPaletteColors = 256;

// A header with room for the largest colour table, so that no pixel value can index past it.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[kMaxPaletteColors];
};
static_assert(offsetof(BITMAPINFO, bmiColors) == sizeof(BITMAPINFOHEADER));

// The bytes of a row padded to a multiple of four, as in a packed DIB or a DIB section. The sign of `width` is ignored.
constexpr std::int64_t PackedStride(std::int64_t width, int bitCount) {
    return ((width < 0 ? -width : width) * bitCount + 31) / 32 * 4;
}

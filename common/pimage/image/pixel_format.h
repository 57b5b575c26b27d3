// The codes that name a pixel's layout, and the classification of a DIB header.
#pragma once

#include "platform/bitmap_info.h"

namespace ovk {

// A code is one kind flag, perhaps the alpha flag, plus the bits per sample. Samples are little-endian; pixels of
// less than a byte start at its most significant end.
enum class PixelFormat : int {
    Unknown = 0,
    RGB555 = 37,  // Red in bits 10-14, green in 5-9, blue in 0-4.
    BGR24 = 40,
    RGBA64 = 48,  // Has alpha, although its code lacks the flag.
    Gray1 = 65,
    Gray4 = 68,
    Gray8 = 72,  // Like Gray1 and Gray4, an index into a palette of greys.
    Gray16 = 80,
    Indexed1 = 129,
    Indexed4 = 132,
    Indexed8 = 136,
    BGRA32 = 296,
};

inline constexpr int kFormatSampleBitsMask = 0x1F;
inline constexpr int kFormatDirectColor = 0x20;
inline constexpr int kFormatGray = 0x40;
inline constexpr int kFormatIndexed = 0x80;
inline constexpr int kFormatAlpha = 0x100;

// Private values of biCompression, for layouts that GDI has no code for.
inline constexpr DWORD kMarkerGray16 = 1000;
inline constexpr DWORD kMarkerDeepColor = 1001;  // 48 and 64 bits per pixel.
inline constexpr DWORD kMarkerAligned32 = 1002;  // 32 bits per pixel in rows padded to 16 bytes.

constexpr bool IsGrayFormat(PixelFormat format) {
    return (static_cast<int>(format) & kFormatGray) != 0;
}

constexpr bool IsIndexedFormat(PixelFormat format) {
    return (static_cast<int>(format) & kFormatIndexed) != 0;
}

constexpr int BitsPerSample(PixelFormat format) {
    return static_cast<int>(format) & kFormatSampleBitsMask;
}

constexpr int BitsPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGB555:
            return 16;
        case PixelFormat::BGR24:
            return 24;
        case PixelFormat::BGRA32:
            return 32;
        case PixelFormat::RGBA64:
            return 64;
        default:
            return BitsPerSample(format);
    }
}

PixelFormat GetPixelFormat(const BITMAPINFO& info);

// Whether the image has at most 8 bits per pixel and only greys in its colour table. False for null.
bool IsGrayPalette(const BITMAPINFO* info);

// The entries of the colour table that count: 0 to 256.
int GetBitmapInfoColorCount(const BITMAPINFOHEADER& header);

}  // namespace ovk

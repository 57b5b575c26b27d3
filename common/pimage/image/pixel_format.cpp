/*
 * Classifies a DIB header by its private marker, then its depth and, up to 8 bits, its colour
 * table.
 */
#include "common/pimage/image/pixel_format.h"

#include <algorithm>

namespace ovk {

PixelFormat GetPixelFormat(const BITMAPINFO& info) {
    // Tested first, because by depth alone 16 bits would count as RGB555.
    if (info.bmiHeader.biCompression == kMarkerGray16) return PixelFormat::Gray16;
    switch (const int bits = info.bmiHeader.biBitCount) {
        case 64:
            return PixelFormat::RGBA64;
        case 32:
            return PixelFormat::BGRA32;
        case 24:
            return PixelFormat::BGR24;
        case 16:
            return PixelFormat::RGB555;
        case 8:
        case 4:
        case 1:
            // The code is the kind flag plus the depth: a grey 8-bit table gives 64 + 8 = 72,
            // Gray8.
            return static_cast<PixelFormat>((IsGrayPalette(&info) ? kFormatGray : kFormatIndexed) | bits);
        default:
            return PixelFormat::Unknown;
    }
}

bool IsGrayPalette(const BITMAPINFO* info) {
    if (!info || info->bmiHeader.biBitCount > 8) return false;
    return std::all_of(info->bmiColors, info->bmiColors + GetBitmapInfoColorCount(info->bmiHeader),
                       [](RGBQUAD color) { return color.rgbRed == color.rgbGreen && color.rgbRed == color.rgbBlue; });
}

int GetBitmapInfoColorCount(const BITMAPINFOHEADER& header) {
    // Limited while still unsigned, so a huge biClrUsed gives the maximum and not a negative
    // count. It counts at depths above 8 bits too.
    if (header.biClrUsed != 0) return static_cast<int>(std::min<DWORD>(header.biClrUsed, kMaxPaletteColors));
    return header.biBitCount <= 8 ? 1 << header.biBitCount : 0;
}

}  // namespace ovk

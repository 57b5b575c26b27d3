// In-memory GDI objects: DIB sections and palettes. All calls are thread-safe and refuse a handle that is not live.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/bitmap_info.h"

using HBITMAP = struct GdiBitmap*;
using HPALETTE = struct GdiPalette*;

struct DIBSECTION {
    BITMAPINFO info;
    std::span<BYTE> bits;  // Rows of PackedStride bytes, valid until the section is deleted.
};

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;

    bool operator==(const PALETTEENTRY&) const = default;
};

// A section of zeroed pixels. Null if there is no memory, or for a header that GDI does not know: a depth other than
// 1, 4, 8, 16, 24 or 32 bits, a compression other than BI_RGB or BI_BITFIELDS, or no pixels.
HBITMAP CreateDIBSection(const BITMAPINFO& info);
std::optional<DIBSECTION> GetDIBSection(HBITMAP bitmap);

// Null unless there are 1 to 256 entries.
HPALETTE CreatePalette(std::span<const PALETTEENTRY> entries);
std::vector<PALETTEENTRY> GetPaletteEntries(HPALETTE palette);

bool DeleteObject(HBITMAP bitmap);
bool DeleteObject(HPALETTE palette);

namespace platform {

struct GdiDeleter {
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
    void operator()(HPALETTE palette) const { DeleteObject(palette); }
};
using UniqueBitmap = std::unique_ptr<GdiBitmap, GdiDeleter>;
using UniquePalette = std::unique_ptr<GdiPalette, GdiDeleter>;

// The number of sections and palettes not yet deleted.
std::size_t LiveGdiObjectCount();

}  // namespace platform

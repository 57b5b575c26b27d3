/*
 * Keeps DIB sections and palettes in two handle tables, one per kind, where a handle is the
 * address of its object. Creation checks its input before it adds an object, lookups copy the data
 * out under the table's lock, and deletion takes the object out of the table, which destroys it.
 */
#include "platform/gdi.h"

#include <algorithm>
#include <cstdlib>

#include "platform/handle_table.h"
#include "platform/heap.h"
#include "platform/numeric.h"

struct GdiBitmap {
    platform::HeapBytes pixels;
    DIBSECTION section;
};

struct GdiPalette {
    std::vector<PALETTEENTRY> entries;
};

namespace {

using Bitmaps = platform::HandleTable<GdiBitmap>;
using Palettes = platform::HandleTable<GdiPalette>;

bool IsSectionHeader(const BITMAPINFOHEADER& header) {
    constexpr int kDepths[] = {1, 4, 8, 16, 24, 32};
    return header.biWidth > 0 && header.biHeight != 0 && std::ranges::count(kDepths, header.biBitCount) > 0 &&
           (header.biCompression == BI_RGB || header.biCompression == BI_BITFIELDS);
}

}  // namespace

HBITMAP CreateDIBSection(const BITMAPINFO& info) {
    const BITMAPINFOHEADER& header = info.bmiHeader;
    if (!IsSectionHeader(header)) return nullptr;
    // A negative height still counts rows, so -2 gives two of them. Widening to 64 bits first
    // keeps std::abs defined for the lowest 32-bit height.
    const auto size = platform::CheckedProduct<std::size_t>(PackedStride(header.biWidth, header.biBitCount),
                                                            std::abs(std::int64_t{header.biHeight}));
    auto pixels = size ? platform::AllocateBytes(*size, platform::HeapFill::Zero) : nullptr;
    if (!pixels) return nullptr;
    // The span must be taken before the buffer is moved away on the next line. The move keeps the
    // heap address, so the span stays valid.
    const DIBSECTION section{info, {pixels.get(), *size}};
    return Bitmaps::Instance().Add(std::make_unique<GdiBitmap>(GdiBitmap{std::move(pixels), section}));
}

std::optional<DIBSECTION> GetDIBSection(HBITMAP bitmap) {
    return Bitmaps::Instance().With(bitmap, [](const GdiBitmap& found) { return std::optional(found.section); });
}

HPALETTE CreatePalette(std::span<const PALETTEENTRY> entries) {
    if (entries.empty() || entries.size() > kMaxPaletteColors) return nullptr;
    return Palettes::Instance().Add(std::make_unique<GdiPalette>(GdiPalette{{entries.begin(), entries.end()}}));
}

std::vector<PALETTEENTRY> GetPaletteEntries(HPALETTE palette) {
    // An empty result can only mean a handle that is not live, since CreatePalette refuses an
    // empty list.
    return Palettes::Instance().With(palette, [](const GdiPalette& found) { return found.entries; });
}

bool DeleteObject(HBITMAP bitmap) {
    return Bitmaps::Instance().Remove(bitmap) != nullptr;
}

bool DeleteObject(HPALETTE palette) {
    return Palettes::Instance().Remove(palette) != nullptr;
}

std::size_t platform::LiveGdiObjectCount() {
    return Bitmaps::Instance().Count() + Palettes::Instance().Count();
}

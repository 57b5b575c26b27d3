/*
 * Checks a packed DIB's header before using its numbers, works out where the colour table and rows
 * lie, and copies only the header and table. The rows stay in the caller's block, which must
 * outlive the result.
 */
#include "common/pimage/image/packed_dib.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "common/pimage/image/pixel_format.h"
#include "platform/byte_reader.h"

namespace ovk {

std::optional<DIBSECTION> ParsePackedDIB(std::span<BYTE> block) {
    const platform::ByteReader reader(block);
    DIBSECTION dib;
    BITMAPINFOHEADER& header = dib.info.bmiHeader;
    if (!reader.Holds(0, sizeof header)) return std::nullopt;
    std::memcpy(&header, block.data(), sizeof header);
    if (header.biSize < sizeof header || header.biSize % sizeof(DWORD) != 0 || !IsSoundHeader(header)) {
        return std::nullopt;
    }

    const std::size_t colors = GetBitmapInfoColorCount(header);
    // Images of 16-bit colour samples have 16-bit table entries as well.
    const std::size_t entrySize = header.biBitCount == 48 || header.biBitCount == 64 ? 8 : sizeof(RGBQUAD);
    // The table follows the header's own stated size, which may exceed the struct. An 8-bit image
    // with a 40-byte header and biClrUsed 0 has its rows at 40 + 256 * 4 = 1064.
    const std::size_t pixelOffset = header.biSize + colors * entrySize;
    const std::size_t pixelBytes = PackedStride(header.biWidth, header.biBitCount) * std::abs(header.biHeight);
    // This covers the table as well, since it ends where the rows begin.
    if (!reader.Holds(pixelOffset, pixelBytes)) return std::nullopt;

    std::memcpy(dib.info.bmiColors, block.data() + header.biSize, colors * sizeof(RGBQUAD));
    // The copied table now follows a plain header, so the larger size no longer holds.
    header.biSize = sizeof header;
    dib.bits = block.subspan(pixelOffset, pixelBytes);
    return dib;
}

bool IsSoundHeader(const BITMAPINFOHEADER& header) {
    constexpr int kLargest = std::numeric_limits<int>::max();
    // Leaves room to round a row up to 16 bytes within an int.
    constexpr int kLongestRow = kLargest - 15;
    // Negative sides pass, except the lowest LONG, whose absolute value does not fit.
    const auto isSide = [](LONG side) { return side != 0 && side >= -kLargest; };
    return isSide(header.biWidth) && isSide(header.biHeight) && header.biBitCount >= 1 && header.biBitCount <= 64 &&
           (header.biCompression != kMarkerGray16 || header.biBitCount == 16) &&
           PackedStride(header.biWidth, header.biBitCount) <= kLongestRow;
}

}  // namespace ovk

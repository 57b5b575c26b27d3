#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "common/pimage/image/dib_ptr.h"
#include "common/pimage/image/pixel_format.h"
#include "platform/gdi.h"
#include "platform/global_memory.h"
#include "platform/heap.h"

namespace ovk {

class CDIBFactory;

// The flag word that travels with an image: what the develop pipeline has already done to it.
enum class DIBFlags : DWORD {
    None = 0,
    LensWarped = 0x01,
    VignetteCorrected = 0x02,
    ChromaticShifted = 0x04,
    Defringed = 0x08,
    Retouched = 0x10,
    Demosaiced = 0x20,
};

constexpr DIBFlags operator|(DIBFlags a, DIBFlags b) {
    return static_cast<DIBFlags>(static_cast<DWORD>(a) | static_cast<DWORD>(b));
}

// What a new DIB is to be. Name the fields: {.width = w, .height = h, .bpp = 16, .gray16 = true}.
struct DIBRequest {
    int width = 0;
    int height = 0;
    int bpp = 0;
    int nColors = 0;
    const RGBQUAD* palette = nullptr;  // nColors entries. Without it, 8 bits or fewer get a full grey ramp.
    void* bits = nullptr;              // Memory of another DIB to share, or from AllocateBytes to adopt.
    bool gray16 = false;               // 16 bits per pixel are one grey sample and not 5-5-5.
    DIBFlags flags = DIBFlags::None;
    bool contiguous = false;  // Never in strips, whatever the factory allows.
};

// A block of consecutive rows of a DIB that did not fit in one allocation.
struct CDIBStrip {
    int rows = 0;
    int stride = 0;
    int bytes = 0;
    platform::HeapBytes bits;
};

// An image: a bitmap header, its colour table and its rows. Made by CDIBFactory and held through CDIBPtr.
//
// Memory row 0 is the bottom of the picture. Rows are padded to 4 bytes; rows of 32-bit pixels and rows in strips
// to 16. There is no lock: threads may read together and may write different rows.
class CDIB {
public:
    // A constructor throws std::bad_alloc if memory runs out, and std::length_error if the header has no pixels,
    // is too large, or describes more bytes than its memory has.

    // No header and no pixels.
    CDIB() = default;
    // Over the request's memory, which it adopts, or over new zeroed pixels.
    CDIB(const DIBRequest& request, bool allowStrips);
    // Owns the section and uses its pixels. A 32-bit one is copied instead, and deleted if `deleteSource` is set.
    // A handle that is no section gives a DIB without header.
    CDIB(HBITMAP section, bool deleteSource);
    // The same for a packed DIB in a global block. A block that holds no whole DIB is freed if `freeSource` is set.
    CDIB(HGLOBAL packed, bool freeSource);
    // A view of the parent's memory from `byteOffset` on.
    CDIB(const DIBRequest& request, const CDIBPtr& parent, std::int64_t byteOffset);
    // Adopts memory from AllocateBytes, with the header as it stands.
    CDIB(const BITMAPINFO& header, void* bits);
    // An alias: another description of the parent's memory.
    CDIB(const BITMAPINFO& header, const CDIBPtr& parent);
    ~CDIB();
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    SIZE GetSize() const { return {m_width, m_height}; }
    RECT GetRect() const { return {0, 0, m_width, m_height}; }
    int GetBitCount() const { return m_info ? m_info->bmiHeader.biBitCount : 0; }
    const BITMAPINFO* GetBitmapInfo() const { return m_info ? &*m_info : nullptr; }
    PixelFormat GetFormat() const { return m_info ? GetPixelFormat(*m_info) : PixelFormat::Unknown; }
    int GetChannelCount() const;
    // Whether the header says that memory row 0 is the top. Operations on the rows take no notice of it.
    bool IsTopDown() const { return m_info && m_info->bmiHeader.biHeight < 0; }
    bool HasAlpha() const;
    bool Is16BitPerSample() const;
    bool IsGrayscale() const;

    int GetNumColors() const { return m_info ? GetBitmapInfoColorCount(m_info->bmiHeader) : 0; }
    // Null if the DIB has no colour table. Otherwise 256 entries, of which GetNumColors() count.
    const RGBQUAD* GetPalette() const { return GetNumColors() > 0 ? m_info->bmiColors : nullptr; }
    RGBQUAD* GetPalette() { return GetNumColors() > 0 ? m_info->bmiColors : nullptr; }

    DIBFlags GetFlags() const { return m_flags; }
    bool HasFlags(DIBFlags flags) const { return (m_flags | flags) == m_flags; }
    void AddFlags(DIBFlags flags) { m_flags = m_flags | flags; }

    int GetStride() const { return m_stride; }
    std::size_t GetImageSize() const { return static_cast<std::size_t>(m_stride) * m_height; }
    // The size with rows padded to 4 bytes only.
    std::size_t GetPackedImageSize() const;
    // Whether rows of 32-bit pixels are longer than packed ones would be.
    bool HasPaddedStride() const;
    static constexpr std::int64_t GetAlignedStride32(int width) { return AlignRow(PackedStride(width, 32)); }

    bool HasStrips() const { return !m_strips.empty(); }
    // The first memory row, if all rows are in one block; otherwise null.
    BYTE* GetBits() const { return m_bits; }
    // A memory row; null outside the image.
    BYTE* GetRow(int row) const {
        if (row < 0 || row >= m_height) return nullptr;
        return m_bits ? m_bits + std::ptrdiff_t{m_stride} * row : GetStripRow(row);
    }

    // The 8-bit colour at (x, y), y counted from the top; black outside the image and at unknown depths. A 64-bit or
    // 32-bit pixel is also stored whole through the matching pointer.
    RGBTRIPLE GetPixel(int x, int y, std::uint64_t* out64 = nullptr, DWORD* out32 = nullptr) const;

    // Writes GetPackedImageSize() bytes: all memory rows, padded to 4 bytes.
    void CopyBitsPacked(BYTE* target) const;
    // The same in a new block; null for a DIB that is not in one block, or if memory runs out.
    platform::HeapBytes CopyBitsPacked() const;
    // Null above 8 bits per pixel.
    platform::UniquePalette CreatePalette(double gamma) const;
    // A copy; null if GDI does not know the layout, as with every private marker.
    platform::UniqueBitmap CreateDIBSection() const;

    // A request for a new DIB of this size, depth and grey marker, which points at this DIB's colour table. No flags.
    DIBRequest Shape() const;

    // `src` itself unless it is in strips; then a copy in one block.
    static CDIBPtr MakeContiguous(const CDIBPtr& src);

private:
    friend class CDIBFactory;

    // What keeps the pixel memory alive; for a view or alias, its parent.
    using Owner =
        std::variant<std::monostate, platform::HeapBytes, platform::UniqueBitmap, platform::GlobalBlock, CDIBPtr>;

    static constexpr std::int64_t AlignRow(std::int64_t bytes) { return (bytes + 15) / 16 * 16; }

    void SetHeader(const BITMAPINFO& info);
    void ShareMemory(const CDIBPtr& parent, std::int64_t byteOffset);
    bool AllocateBlock();
    bool AllocateStrips();
    void FreeStrips();
    void CopyAligned32(const BYTE* packedRows);
    void DisownMemory();
    BYTE* GetStripRow(int row) const;

    std::optional<BITMAPINFO> m_info;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    BYTE* m_bits = nullptr;
    Owner m_owner;
    std::vector<CDIBStrip> m_strips;
    DIBFlags m_flags = DIBFlags::None;
    std::shared_ptr<CDIBFactory> m_factory;  // Set while the DIB is registered.
};

}  // namespace ovk

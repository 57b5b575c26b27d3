/*
 * Keeps one bitmap in memory: a checked header, the size and stride worked out from it, and rows
 * in one block or in strips. SetHeader has to run before memory is allocated, shared or copied,
 * because the stride and GetImageSize() come from it. A null m_bits is what sends GetRow to the
 * strips, so the copying functions go through GetRow and work with either layout. m_owner alone
 * decides what is freed with the image, and a view or alias holds its parent there.
 */
#include "common/pimage/image/dib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/gamma_table.h"
#include "common/pimage/image/packed_dib.h"
#include "platform/numeric.h"

namespace ovk {
namespace {

constexpr int kStripBytes = 4 << 20;
// Shallower images never go into strips, which lets MakeContiguous ask for its copy by size and
// depth alone.
constexpr int kLeastStripDepth = 48;

// The loop starts at 1, so a count of 1 never reaches the division by zero. With 16 entries the
// step is 255 / 15 = 17: entry 1 is 17, entry 2 is 34 and entry 15 is 255.
void FillGrayRamp(RGBQUAD* colors, int count) {
    for (int i = 1; i < count; ++i) {
        const auto level = static_cast<BYTE>(MulDiv(i, 255, count - 1));
        colors[i] = {level, level, level, 0};
    }
}

BITMAPINFO MakeHeader(const DIBRequest& request) {
    BITMAPINFO info;
    BITMAPINFOHEADER& header = info.bmiHeader;
    header.biWidth = request.width;
    header.biHeight = request.height;
    header.biBitCount = platform::Saturate<WORD>(request.bpp);
    if (request.gray16 && request.bpp == 16) header.biCompression = kMarkerGray16;
    if (request.bpp == 48 || request.bpp == 64) header.biCompression = kMarkerDeepColor;

    // Without a palette, nColors is ignored at 8 bits or fewer: 4 bits get 1 << 4 = 16 greys.
    // Otherwise it is clamped, because the table written below has a fixed size.
    const bool fullRamp = header.biBitCount <= 8 && !request.palette;
    const int colors = fullRamp ? 1 << header.biBitCount : std::clamp(request.nColors, 0, kMaxPaletteColors);
    header.biClrUsed = header.biClrImportant = colors;
    if (request.palette) {
        std::copy_n(request.palette, colors, info.bmiColors);
    } else {
        FillGrayRamp(info.bmiColors, colors);
    }
    return info;
}

template <class Value>
Value LoadAt(const BYTE* row, int index) {
    Value value;
    std::memcpy(&value, row + index * sizeof value, sizeof value);
    return value;
}

}  // namespace

CDIB::CDIB(const DIBRequest& request, bool allowStrips) : m_flags(request.flags) {
    SetHeader(MakeHeader(request));
    // Set on the stored header, since SetHeader has already taken its copy.
    if (request.bpp == 32) m_info->bmiHeader.biCompression = kMarkerAligned32;
    // The caller vouches that the block holds GetImageSize() bytes in this class's layout, so
    // 32-bit rows must already be padded to 16 bytes.
    if (request.bits) {
        m_bits = static_cast<BYTE*>(request.bits);
        m_owner = platform::HeapBytes(m_bits);
        return;
    }
    // One block is tried first at any depth; strips are only the fallback.
    const bool mayUseStrips = allowStrips && !request.contiguous && request.bpp >= kLeastStripDepth;
    if (!AllocateBlock() && !(mayUseStrips && AllocateStrips())) throw std::bad_alloc();
}

CDIB::CDIB(HBITMAP section, bool deleteSource) {
    const auto source = GetDIBSection(section);
    if (!source) return;
    // A local owner, so that a section handed over is still deleted if SetHeader or CopyAligned32
    // throws. A 32-bit section that the caller keeps is only read.
    platform::UniqueBitmap owner(deleteSource || source->info.bmiHeader.biBitCount != 32 ? section : nullptr);
    SetHeader(source->info);
    if (GetBitCount() == 32) {
        CopyAligned32(source->bits.data());
    } else {
        m_bits = source->bits.data();
        m_owner = std::move(owner);
    }
}

CDIB::CDIB(HGLOBAL packed, bool freeSource) {
    const auto source = ParsePackedDIB(platform::GlobalBytes(packed));
    const bool keepsBlock = source && source->info.bmiHeader.biBitCount != 32;
    // Takes the block before the early return, which is how a block that does not parse still gets
    // freed.
    platform::GlobalBlock owner(freeSource || keepsBlock ? packed : nullptr);
    if (!source) return;
    SetHeader(source->info);
    if (keepsBlock) {
        m_bits = source->bits.data();
        m_owner = std::move(owner);
    } else {
        CopyAligned32(source->bits.data());
    }
}

CDIB::CDIB(const DIBRequest& request, const CDIBPtr& parent, std::int64_t byteOffset) {
    SetHeader(MakeHeader(request));
    ShareMemory(parent, byteOffset);
}

// The block is adopted before the header is checked, so a throw from SetHeader frees it along with
// the members.
CDIB::CDIB(const BITMAPINFO& header, void* bits)
    : m_bits(static_cast<BYTE*>(bits)), m_owner(platform::HeapBytes(m_bits)) {
    SetHeader(header);
}

CDIB::CDIB(const BITMAPINFO& header, const CDIBPtr& parent) {
    SetHeader(header);
    ShareMemory(parent, 0);
}

// The entry goes before the memory does, so that a new block at the same address never meets it.
CDIB::~CDIB() {
    if (m_factory) m_factory->ForgetDIB(*this);
}

// The check precedes every assignment, so a refused header leaves no half-set state. m_height
// loses the sign, which only m_info keeps. At 32 bits the stride has the 16-byte padding whatever
// the marker says: a width of 5 takes 20 bytes and gets 32.
void CDIB::SetHeader(const BITMAPINFO& info) {
    const BITMAPINFOHEADER& header = info.bmiHeader;
    if (!IsSoundHeader(header)) throw std::length_error("The header describes no image");
    m_info = info;
    m_width = std::abs(header.biWidth);
    m_height = std::abs(header.biHeight);
    m_stride = static_cast<int>(header.biBitCount == 32 ? GetAlignedStride32(m_width)
                                                        : PackedStride(m_width, header.biBitCount));
}

// A parent in strips has no m_bits and is refused. In a parent of 1000 bytes, a view of 400 may
// start at 600, ending exactly at 1000, but not at 700.
void CDIB::ShareMemory(const CDIBPtr& parent, std::int64_t byteOffset) {
    const auto end = platform::CheckedSum(byteOffset, GetImageSize());
    if (!parent || !parent->m_bits || !end || *end > parent->GetImageSize()) {
        throw std::length_error("The view leaves its parent");
    }
    m_bits = parent->m_bits + byteOffset;
    m_owner = parent;
}

// On failure m_bits stays null, as the strips need it. Zeroed memory also gives the padding bytes
// a defined value.
bool CDIB::AllocateBlock() {
    static_assert(alignof(std::max_align_t) >= 16, "Rows of 32-bit pixels start on 16-byte boundaries");
    auto block = platform::AllocateBytes(GetImageSize(), platform::HeapFill::Zero);
    m_bits = block.get();
    m_owner = std::move(block);
    return m_bits != nullptr;
}

// The stride grows to a multiple of 16 before the rows are shared out. At 48 bits and a width of
// 10001 it goes from 60008 to 60016, so a strip takes 4194304 / 60016 = 69 rows, and 100 rows make
// strips of 69 and 31. A row longer than kStripBytes gets a strip to itself.
bool CDIB::AllocateStrips() {
    m_stride = static_cast<int>(AlignRow(m_stride));
    const int rowsPerStrip = std::max(kStripBytes / m_stride, 1);
    for (int rowsLeft = m_height; rowsLeft > 0; rowsLeft -= rowsPerStrip) {
        const int rows = std::min(rowsLeft, rowsPerStrip);
        const int bytes = rows * m_stride;
        m_strips.push_back({rows, m_stride, bytes, platform::AllocateBytes(bytes, platform::HeapFill::Zero)});
        if (!m_strips.back().bits) {
            FreeStrips();
            return false;
        }
    }
    return true;
}

void CDIB::FreeStrips() {
    m_strips.clear();
}

// Source rows follow each other without the wider padding, so one memcpy of the whole image would
// shear it. At a width of 5, rows are read at 0, 20 and 40 and written at 0, 32 and 64.
void CDIB::CopyAligned32(const BYTE* packedRows) {
    m_info->bmiHeader.biCompression = kMarkerAligned32;
    if (!AllocateBlock()) throw std::bad_alloc();
    const std::size_t rowBytes = PackedStride(m_width, 32);
    for (int y = 0; y < m_height; ++y) std::memcpy(GetRow(y), packedRows + y * rowBytes, rowBytes);
}

// Lets go of the memory without freeing it. m_bits still points there, so this is only for when
// another DIB owns the block.
void CDIB::DisownMemory() {
    const auto release = [](auto& owner) {
        if constexpr (requires { owner.release(); }) static_cast<void>(owner.release());
    };
    std::visit(release, m_owner);
}

// Only the last strip can be shorter than the first, so the first one's row count locates any row.
// With 69 rows per strip, row 100 is row 31 of strip 1.
BYTE* CDIB::GetStripRow(int row) const {
    const int rowsPerStrip = m_strips.front().rows;
    const CDIBStrip& strip = m_strips[row / rowsPerStrip];
    return strip.bits.get() + strip.stride * (row % rowsPerStrip);
}

int CDIB::GetChannelCount() const {
    if (HasAlpha()) return 4;
    const PixelFormat format = GetFormat();
    return IsGrayFormat(format) || IsIndexedFormat(format) ? 1 : 3;
}

bool CDIB::HasAlpha() const {
    return GetBitCount() == 32 || GetBitCount() == 64;
}

bool CDIB::Is16BitPerSample() const {
    return GetBitCount() > 8 && BitsPerSample(GetFormat()) == 16;
}

bool CDIB::IsGrayscale() const {
    return m_info && (m_info->bmiHeader.biCompression == kMarkerGray16 || IsGrayPalette(&*m_info));
}

std::size_t CDIB::GetPackedImageSize() const {
    return static_cast<std::size_t>(PackedStride(m_width, GetBitCount())) * m_height;
}

// True at a width of 5 (32 bytes against 20), false at a width of 4 (16 either way).
bool CDIB::HasPaddedStride() const {
    return GetBitCount() == 32 && m_stride != PackedStride(m_width, 32);
}

RGBTRIPLE CDIB::GetPixel(int x, int y, std::uint64_t* out64, DWORD* out32) const {
    if (x < 0 || x >= m_width || y < 0 || y >= m_height) return {};
    // y counts from the top and memory rows from the bottom.
    const BYTE* row = GetRow(m_height - 1 - y);
    const auto entry = [&](int index) { return LoadAt<RGBTRIPLE>(&m_info->bmiColors[index].rgbBlue, 0); };
    const auto byteAt = [](std::uint64_t bits, int shift) { return static_cast<BYTE>(bits >> shift); };
    switch (GetBitCount()) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
            return entry(row[x / 8] >> (7 - x % 8) & 1);
        case 4:
            return entry(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0xF);
        case 8:
            return entry(row[x]);
        case 15:
        case 16: {
            // Rows of 15 bits per pixel are shorter than their words.
            if (2 * x + 2 > m_stride) return {};
            const WORD pixel = LoadAt<WORD>(row, x);
            if (IsGrayscale()) return {byteAt(pixel, 8), byteAt(pixel, 8), byteAt(pixel, 8)};
            // The cast drops the bits of the higher channels. The low three bits stay 0, so a full
            // channel of 31 gives 248, not 255.
            const auto widen = [&](int shift) { return static_cast<BYTE>(pixel >> shift << 3); };
            return {widen(0), widen(5), widen(10)};
        }
        case 24:
            return LoadAt<RGBTRIPLE>(row, x);
        case 32: {
            const DWORD pixel = LoadAt<DWORD>(row, x);
            if (out32) *out32 = pixel;
            return {byteAt(pixel, 0), byteAt(pixel, 8), byteAt(pixel, 16)};
        }
        case 64: {
            const auto pixel = LoadAt<std::uint64_t>(row, x);
            if (out64) *out64 = pixel;
            // These are the high bytes of the 16-bit samples. Red lies in the lowest sample here,
            // whereas a 32-bit pixel has blue lowest.
            return {byteAt(pixel, 40), byteAt(pixel, 24), byteAt(pixel, 8)};
        }
        default:
            return {};
    }
}

void CDIB::CopyBitsPacked(BYTE* target) const {
    const std::size_t rowBytes = PackedStride(m_width, GetBitCount());
    for (int y = 0; y < m_height; ++y) std::memcpy(target + y * rowBytes, GetRow(y), rowBytes);
}

platform::HeapBytes CDIB::CopyBitsPacked() const {
    if (!m_bits) return nullptr;
    // Needs no fill, because the copy writes every byte.
    auto block = platform::AllocateBytes(GetPackedImageSize(), platform::HeapFill::Undefined);
    if (block) CopyBitsPacked(block.get());
    return block;
}

platform::UniquePalette CDIB::CreatePalette(double gamma) const {
    if (GetBitCount() > 8) return nullptr;
    CGammaTable table;
    table.Build(gamma);
    std::vector<PALETTEENTRY> entries;
    // The two entry types order their channels differently, so they are copied by name and not as
    // a block.
    for (const RGBQUAD& color : std::span(GetPalette(), GetNumColors())) {
        entries.push_back({table.t8[color.rgbRed], table.t8[color.rgbGreen], table.t8[color.rgbBlue], 0});
    }
    return platform::UniquePalette(::CreatePalette(entries));
}

platform::UniqueBitmap CDIB::CreateDIBSection() const {
    platform::UniqueBitmap bitmap(m_info ? ::CreateDIBSection(*m_info) : nullptr);
    if (const auto section = GetDIBSection(bitmap.get())) CopyBitsPacked(section->bits.data());
    return bitmap;
}

// The palette pointer is borrowed, so this DIB must outlive the request. MakeHeader copies the
// entries.
DIBRequest CDIB::Shape() const {
    return {.width = m_width,
            .height = m_height,
            .bpp = GetBitCount(),
            .nColors = GetNumColors(),
            .palette = GetPalette(),
            .gray16 = GetBitCount() == 16 && IsGrayscale()};
}

CDIBPtr CDIB::MakeContiguous(const CDIBPtr& src) {
    if (!src || !src->HasStrips()) return src;
    CDIBPtr copy = CDIBFactory::GetDIB({.width = src->m_width,
                                        .height = src->m_height,
                                        .bpp = src->GetBitCount(),
                                        .flags = src->m_flags,
                                        .contiguous = true});
    // The copy is in one block and not 32 bits deep, so its rows have exactly the packed layout
    // that CopyBitsPacked writes.
    if (copy) src->CopyBitsPacked(copy->m_bits);
    return copy;
}

}  // namespace ovk

#include "common/pimage/metadata/exif_reader.h"

#include <algorithm>
#include <new>

#include "platform/byte_reader.h"

namespace ovk {
namespace {

using namespace exif_tag;
using platform::ByteReader;

constexpr std::size_t kHeaderSize = 8;
constexpr std::uint64_t kEntrySize = 12;
constexpr std::uint64_t kValueFieldOffset = 8;
constexpr WORD kMaxEntries = 256;
constexpr WORD kMaxThumbnailEntries = 32;
constexpr DWORD kMaxThumbnailElements = 1024;
constexpr DWORD kElementLimit = 0x80000;
constexpr DWORD kMaxColorMapElements = 256;
constexpr DWORD kLeastMakerNote = 12;
constexpr WORD kJpegCompression = 6;
// Entries may all point at the same bytes, which would otherwise be copied a thousand times.
constexpr std::uint64_t kValueBytesPerBlockByte = 16;
constexpr std::array<BYTE, 8> kUnicodeMark{'U', 'N', 'I', 'C', 'O', 'D', 'E', 0};

std::optional<std::endian> ReadByteOrder(std::span<const BYTE> block) {
    if (block.size() < kHeaderSize || block[0] != block[1]) return std::nullopt;
    if (block[0] == 'M') return std::endian::big;
    if (block[0] == 'I') return std::endian::little;
    return std::nullopt;
}

// TIFF itself, and two RAW formats built on it.
bool HasKnownMagic(const ByteReader& bytes) {
    const auto lowByte = static_cast<BYTE>(*bytes.At<WORD>(2));
    return lowByte == 42 || lowByte == 82 || lowByte == 85;
}

// The XMP packet that follows the Leaf entry of the first directory, up to the end of the block.
std::optional<std::string_view> FindLeafPacket(const ByteReader& bytes, DWORD directory) {
    const std::uint64_t first = std::uint64_t{directory} + sizeof(WORD);
    const std::uint64_t tableSize = *bytes.At<WORD>(directory) * kEntrySize;
    if (!bytes.Holds(first, tableSize)) return std::nullopt;
    for (std::uint64_t entry = first; entry < first + tableSize; entry += kEntrySize) {
        if (bytes.At<WORD>(entry) != kLeafData) continue;
        const std::uint64_t start = std::min<std::uint64_t>(entry + 2 * kEntrySize, bytes.Size());
        const auto rest = *bytes.BytesAt(start, bytes.Size() - start);
        const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
        const std::size_t packet = text.substr(0, text.find('\0')).find("<x:xmpmeta");
        return packet == text.npos ? std::nullopt : std::optional(text.substr(packet));
    }
    return std::nullopt;
}

// Reverses each whole unit of `unitSize` bytes.
void SwapUnits(std::span<BYTE> bytes, std::size_t unitSize) {
    for (; bytes.size() >= unitSize; bytes = bytes.subspan(unitSize)) std::ranges::reverse(bytes.first(unitSize));
}

bool IsUnicodeComment(WORD tag, TiffType type, std::span<const BYTE> value) {
    return tag == kUserComment && type == TiffType::Undefined && value.size() >= kUnicodeMark.size() &&
           value.size() % 2 == 0 && std::ranges::equal(value.first(kUnicodeMark.size()), kUnicodeMark);
}

// Bytes and texts must lie wholly within the block; numbers that lie outside it read as zero.
std::optional<CExifTag> ReadValue(const ByteReader& bytes, WORD tag, TiffType type, DWORD count, std::uint64_t offset) {
    const std::size_t elementSize = ElementSize(type);
    const std::size_t present = std::min<std::size_t>(count, (bytes.Size() - offset) / elementSize);
    if (elementSize == 1 && present < count) return std::nullopt;

    std::vector<BYTE> value(count * elementSize);
    std::ranges::copy(*bytes.BytesAt(offset, present * elementSize), value.begin());
    if (bytes.Order() != std::endian::native) {
        if (IsUnicodeComment(tag, type, value)) {
            SwapUnits(std::span(value).subspan(kUnicodeMark.size()), sizeof(char16_t));
        } else if (elementSize > 1) {
            const bool isPair = type == TiffType::Rational || type == TiffType::SRational;
            SwapUnits(value, isPair ? sizeof(DWORD) : elementSize);
        }
    }
    CExifTag result(tag, type, 0);
    result.SetData(value);
    return result;
}

}  // namespace

// The state of one parse.
struct CExifReader::Block {
    ByteReader bytes;
    std::uint64_t valueBytesLeft;
    std::array<bool, 4> isRead{};
};

struct CExifReader::Entry {
    Entry(const ByteReader& bytes, std::uint64_t offset)
        : tag(*bytes.At<WORD>(offset)),
          type(static_cast<TiffType>(*bytes.At<WORD>(offset + 2))),
          count(*bytes.At<DWORD>(offset + 4)),
          fieldOffset(offset + kValueFieldOffset),
          field(*bytes.At<DWORD>(fieldOffset)) {}

    bool FitsThumbnailDirectory() const {
        return count <= kMaxThumbnailElements || type == TiffType::Byte || type == TiffType::Ascii;
    }

    bool IsWanted(ExifDirectory directory) const {
        if (directory == ExifDirectory::Interop && tag != 1 && tag != 2) return false;
        if (count >= kElementLimit && tag != kMakerNote && tag != kDngPrivateData) return false;
        return count != 0 && ElementSize(type) != 0;
    }

    WORD tag;
    TiffType type;
    DWORD count;
    std::uint64_t fieldOffset;
    DWORD field;  // The value itself, or its offset.
};

bool HasTiffHeader(std::span<const BYTE> block) {
    const std::optional<std::endian> order = ReadByteOrder(block);
    return order && HasKnownMagic(ByteReader(block, *order));
}

bool CExifReader::Parse(std::span<const BYTE> data, bool readIFD1) try {
    const std::optional<std::endian> order = ReadByteOrder(data);
    if (!order) return false;
    m_bigEndian = order == std::endian::big;
    Block block{ByteReader(data, *order), data.size() * kValueBytesPerBlockByte};
    const DWORD firstDirectory = *block.bytes.At<DWORD>(4);
    if (!HasKnownMagic(block.bytes) || !block.bytes.Holds(firstDirectory, sizeof(WORD))) return false;

    if (const auto packet = FindLeafPacket(block.bytes, firstDirectory)) {
        ReadLeafXMP(*packet);
        return true;
    }
    return ReadTIFF(block, firstDirectory, readIFD1);
} catch (const std::bad_alloc&) {
    return false;
}

bool CExifReader::ReadTIFF(Block& block, DWORD firstDirectory, bool readIFD1) {
    const ByteReader& bytes = block.bytes;
    m_thumbnail.bytes.clear();
    if (bytes.Size() <= kHeaderSize) return false;
    const auto end = ReadIFD(block, firstDirectory, ExifDirectory::Image, ListOf(ExifDirectory::Image));
    if (!end) return false;

    const DWORD next = readIFD1 ? bytes.At<DWORD>(*end).value_or(0) : 0;
    if (next == 0) return true;
    if (next >= bytes.Size()) return false;
    CExifTagList tags;
    if (ReadIFD(block, next, ExifDirectory::Thumbnail, tags)) ReadThumbnail(*bytes.BytesAt(0, bytes.Size()), tags);
    return true;
}

std::optional<std::uint64_t> CExifReader::ReadIFD(Block& block, DWORD offset, ExifDirectory directory,
                                                  CExifTagList& list) {
    const WORD count = std::min(block.bytes.At<WORD>(offset).value_or(0), kMaxEntries);
    const std::uint64_t first = std::uint64_t{offset} + sizeof(WORD);
    const std::uint64_t end = first + count * kEntrySize;
    const bool isThumbnail = directory == ExifDirectory::Thumbnail;
    if (end > block.bytes.Size() || (isThumbnail && count > kMaxThumbnailEntries)) return std::nullopt;

    for (std::uint64_t position = first; position < end; position += kEntrySize) {
        const Entry entry(block.bytes, position);
        if (isThumbnail && !entry.FitsThumbnailDirectory()) return std::nullopt;
        try {
            if (entry.IsWanted(directory)) ReadEntry(block, entry, directory, list);
        } catch (const std::bad_alloc&) {
            // One huge value does not cost the other tags.
        }
    }
    return end;
}

void CExifReader::ReadEntry(Block& block, Entry entry, ExifDirectory directory, CExifTagList& list) {
    if (entry.tag == kColorMap) entry.count = std::min(entry.count, kMaxColorMapElements);
    if (entry.tag == kInteropPointer) m_interopOffset = entry.field;

    const std::uint64_t size = std::uint64_t{entry.count} * ElementSize(entry.type);
    const std::uint64_t offset = size <= kInlineValueBytes ? entry.fieldOffset : entry.field;
    if (offset > block.bytes.Size() || size > block.bytes.Size()) return;

    switch (entry.tag) {
        case kExifPointer:
        case kGpsPointer:
            if (directory != ExifDirectory::Image) break;
            ReadSubDirectory(block, entry.field, entry.tag == kExifPointer ? ExifDirectory::Exif : ExifDirectory::Gps);
            return;
        case kInteropPointer:
            ReadSubDirectory(block, entry.field, ExifDirectory::Interop);
            break;
        case kLeafSubDirectory:
        case kLeafData:
            list.emplace_back(kMake, "Creo/Leaf");
            return;
        case kMakerNote:
            m_makerNoteOffset = static_cast<DWORD>(offset);
            if (entry.count < kLeastMakerNote) return;
            break;
    }

    if (size > block.valueBytesLeft) return;
    block.valueBytesLeft -= size;
    if (auto tag = ReadValue(block.bytes, entry.tag, entry.type, entry.count, offset)) list.push_back(std::move(*tag));
}

void CExifReader::ReadSubDirectory(Block& block, DWORD offset, ExifDirectory directory) {
    bool& isRead = block.isRead.at(static_cast<int>(directory));
    if (!isRead) isRead = ReadIFD(block, offset, directory, ListOf(directory)).has_value();
}

void CExifReader::ReadThumbnail(std::span<const BYTE> block, const CExifTagList& tags) {
    m_thumbnail = {};
    LONG offset = -1;
    LONG length = 0;
    for (const CExifTag& tag : tags) {
        switch (tag.GetTag()) {
            case kCompression:
                m_thumbnail.isJpeg = tag.GetShort() == kJpegCompression;
                break;
            case kXResolution:
                m_thumbnail.xResolution = tag.GetRational().value_or(ExifRational{});
                break;
            case kYResolution:
                m_thumbnail.yResolution = tag.GetRational().value_or(ExifRational{});
                break;
            case kResolutionUnit:
                m_thumbnail.resolutionUnit = tag.GetShort();
                break;
            case kThumbnailOffset:
                offset = static_cast<LONG>(tag.GetLong());
                break;
            case kThumbnailLength:
                length = static_cast<LONG>(tag.GetLong());
                break;
        }
    }
    if (m_thumbnail.isJpeg) {
        const auto jpeg = ByteReader(block).BytesAt(offset, length);
        block = offset > 0 && length > 0 && jpeg ? *jpeg : std::span<const BYTE>();
    }
    m_thumbnail.bytes.assign(block.begin(), block.end());
}

}  // namespace ovk

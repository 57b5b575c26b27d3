#include "plugin/decoder/exif_item.h"

#include <algorithm>

#include "common/pimage/metadata/exif_reader.h"
#include "platform/byte_reader.h"

namespace ovk::heic {
namespace {

constexpr std::string_view kExifName = "Exif";
constexpr std::size_t kUsualBlockStart = 10;

// Some writers store a wrong offset before the usual preamble.
std::size_t FindTiffBlock(std::span<const BYTE> data) {
    constexpr WORD kLittleEndianMark = 0x4949;
    constexpr WORD kBigEndianMark = 0x4D4D;
    const platform::ByteReader bytes(data, std::endian::big);
    const std::uint64_t stated = sizeof(DWORD) + std::uint64_t{bytes.At<DWORD>(0).value_or(0)};
    const WORD mark = bytes.At<WORD>(stated).value_or(0);
    return mark == kLittleEndianMark || mark == kBigEndianMark ? stated : std::min(kUsualBlockStart, data.size());
}

}  // namespace

bool IsExifItem(std::string_view itemType, std::span<const BYTE> data) {
    if (data.size() <= kUsualBlockStart) return false;
    return itemType == kExifName || std::ranges::equal(data.subspan(sizeof(DWORD), kExifName.size()), kExifName);
}

ExifEntryList ReadExif(std::span<const BYTE> data) {
    CExifReader reader;
    reader.Parse(data.subspan(FindTiffBlock(data)), /*readIFD1=*/false);
    ExifEntryList list;
    reader.BuildExifEntryList(list, /*reclassifyByTagNumber=*/false);
    return list;
}

}  // namespace ovk::heic

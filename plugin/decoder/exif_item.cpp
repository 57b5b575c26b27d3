/*
 * Recognises EXIF items and turns their data into a list of entries. The test and the reading
 * share one search, which looks for a TIFF header first where the data's leading offset points and
 * then after the usual preamble.
 */
#include "plugin/decoder/exif_item.h"

#include <algorithm>
#include <optional>

#include "common/pimage/metadata/exif_reader.h"
#include "platform/byte_reader.h"

namespace ovk::heic {
namespace {

constexpr std::string_view kExifName = "Exif";
constexpr std::size_t kUsualBlockStart = 10;

bool HasTiffHeaderAt(std::span<const BYTE> data, std::uint64_t offset) {
    return offset < data.size() && HasTiffHeader(data.subspan(offset));
}

// Some writers store a wrong offset before the usual preamble, and some no preamble at all.
std::optional<std::size_t> FindTiffBlock(std::span<const BYTE> data) {
    const platform::ByteReader bytes(data, std::endian::big);
    // Counted from the end of the four offset bytes: a stated 6 gives 10. In 64 bits the sum
    // cannot wrap.
    const std::uint64_t stated = sizeof(DWORD) + std::uint64_t{bytes.At<DWORD>(0).value_or(0)};
    if (HasTiffHeaderAt(data, stated)) return stated;
    if (HasTiffHeaderAt(data, kUsualBlockStart)) return kUsualBlockStart;
    return std::nullopt;
}

}  // namespace

bool IsExifItem(std::string_view itemType, std::span<const BYTE> data) {
    if (data.size() <= kUsualBlockStart) return false;
    if (std::ranges::equal(data.subspan(sizeof(DWORD), kExifName.size()), kExifName)) return true;
    return itemType == kExifName && FindTiffBlock(data);
}

ExifEntryList ReadExif(std::span<const BYTE> data) {
    CExifReader reader;
    // With no header found, parsing starts at the usual place, or at the end of data shorter than
    // that.
    reader.Parse(data.subspan(FindTiffBlock(data).value_or(std::min(kUsualBlockStart, data.size()))),
                 /*readIFD1=*/false);
    ExifEntryList list;
    reader.BuildExifEntryList(list, /*reclassifyByTagNumber=*/false);
    return list;
}

}  // namespace ovk::heic

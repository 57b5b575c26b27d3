/*
 * Prints as text what the module reports about an image: first its size, then page after page with
 * the metadata. The metadata of a page is collected in a list, and its items are written according
 * to their format. EXIF entries form a linked chain and print one line each, with the id and the
 * values. In texts, bytes outside printable ASCII appear as question marks, and long arrays are
 * cut short.
 */
#include "companions/host/image_report.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "platform/byte_reader.h"

namespace ovk::host {
namespace {

constexpr DWORD kMostElementsShown = 8;

// `offset` counts bytes, and the caller must make sure that a whole element lies there.
void WriteElement(TiffType type, const platform::ByteReader& value, std::size_t offset, std::ostream& out) {
    switch (type) {
        case TiffType::Short:
            out << *value.At<WORD>(offset);
            break;
        case TiffType::SShort:
            out << *value.At<std::int16_t>(offset);
            break;
        case TiffType::Long:
            out << *value.At<DWORD>(offset);
            break;
        case TiffType::SLong:
            out << *value.At<LONG>(offset);
            break;
        case TiffType::Rational:
            out << *value.At<DWORD>(offset) << '/' << *value.At<DWORD>(offset + sizeof(DWORD));
            break;
        case TiffType::SRational:
            out << *value.At<LONG>(offset) << '/' << *value.At<LONG>(offset + sizeof(LONG));
            break;
        case TiffType::Float:
            // The 32 bits are reinterpreted, not converted: 0x3F800000 prints as 1.
            out << std::bit_cast<float>(*value.At<DWORD>(offset));
            break;
        case TiffType::Double:
            out << std::bit_cast<double>(*value.At<std::uint64_t>(offset));
            break;
        case TiffType::SByte:
            // Made an `int` because a stream would print the byte as a character.
            out << int{*value.At<std::int8_t>(offset)};
            break;
        default:
            out << int{*value.At<BYTE>(offset)};
    }
}

void WriteEntry(const MD_ExifEntry& entry, std::ostream& out) {
    out << "    " << entry.id << ':';
    if (entry.type == TiffType::Ascii) {
        // A file's text must not be able to control the terminal.
        out << ' ';
        // The last byte is the place of the terminating zero and is left off, so a count of 6
        // prints five characters.
        for (const BYTE c : entry.Value().first(entry.count - 1))
            out << static_cast<char>(c >= ' ' && c <= '~' ? c : '?');
    } else {
        for (DWORD i = 0; i < std::min(entry.count, kMostElementsShown); ++i) {
            // The offset grows by the element's size: rationals have 8 bytes, so the third starts
            // at 16. The space is written before the call, as part of its argument.
            WriteElement(entry.type, platform::ByteReader(entry.Value()), i * ElementSize(entry.type), out << ' ');
        }
        // Of 12 values eight are printed, followed by the full count of 12.
        if (entry.count > kMostElementsShown) out << " ... (" << entry.count << " values)";
    }
    out << '\n';
}

// Items of other formats are passed over without a line.
void WriteMetadata(const MD_MetadataItem& item, std::ostream& out) {
    if (item.GetFormat() == kIccProfileFormat) {
        out << "  ICC profile: " << BlobBytes(item).size() << " bytes\n";
    } else if (item.GetFormat() == kExifMetadataFormat) {
        out << "  EXIF, by entry id:\n";
        for (auto* entry = static_cast<const MD_ExifEntry*>(item.GetData()); entry; entry = entry->next) {
            WriteEntry(*entry, out);
        }
    }
}

}  // namespace

void WriteImageReport(const PlugInClient& plugIn, DecodeImg* image, std::ostream& out) {
    IDPImageInfo info{};
    plugIn.GetImageInfo(image, &info);
    out << "Image: " << info.width << " x " << info.height << " as stored, " << info.pageCount
        << (info.pageCount == 1 ? " page\n" : " pages\n");
    for (int page = 0; std::cmp_less(page, info.pageCount); ++page) {
        // Zeroed for each page, so that `kFilled` cannot be left over from the page before.
        IDPPageInfo pageInfo{};
        plugIn.GetPageInfo(image, page, &pageInfo);
        out << "Page " << page << ": ";
        if (pageInfo.flags & IDPPageInfo::kFilled) {
            out << pageInfo.width << " x " << pageInfo.height << ", " << pageInfo.channels << " channels of "
                << pageInfo.bitsPerSample << " bits\n";
        } else {
            out << "no size stated\n";
        }
        MetadataList metadata;
        plugIn.GetMetadataList(image, page, 0, nullptr, &metadata);
        for (std::size_t i = 0; i < metadata.GetCount(); ++i) WriteMetadata(*metadata.GetItem(i), out);
    }
}

}  // namespace ovk::host

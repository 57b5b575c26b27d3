// Reads the directories of a TIFF-structured block: the body of an EXIF block.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/pimage/metadata/exif_entry.h"
#include "common/pimage/metadata/exif_tag.h"

namespace ovk {

enum class ExifDirectory { Image = 0, Exif = 1, Gps = 2, Interop = 3, Thumbnail = 1000 };

// What the thumbnail directory says.
struct ExifThumbnail {
    bool isJpeg = false;
    std::vector<BYTE> bytes;  // The JPEG file if it lies within the block; for any other kind, the whole block.
    std::optional<ExifRational> xResolution;
    std::optional<ExifRational> yResolution;
    std::optional<WORD> resolutionUnit;
};

// Never throws, never reads outside the block and keeps no pointer into it.
class CExifReader {
public:
    // Appends the block's tags to the lists; false if it is no readable TIFF block. A damaged entry or sub-directory
    // is left out. For a block from a Leaf camera back, the tags come from its XMP packet alone.
    bool Parse(std::span<const BYTE> block, bool readIFD1);

    // In the order of the block. The thumbnail directory's tags are not kept.
    const CExifTagList& GetTags(ExifDirectory directory) const { return m_lists.at(static_cast<int>(directory)); }
    const ExifThumbnail& GetThumbnail() const { return m_thumbnail; }
    bool IsBigEndian() const { return m_bigEndian; }
    DWORD GetMakerNoteOffset() const { return m_makerNoteOffset; }
    DWORD GetInteropOffset() const { return m_interopOffset; }

    // Appends the tags that the host knows, unless the list already has their id. `reclassifyByTagNumber` lets a
    // tag's number, rather than the directory it was in, say what kind of tag it is. Stops if memory runs out.
    void BuildExifEntryList(ExifEntryList& list, bool reclassifyByTagNumber) const;

private:
    struct Block;
    struct Entry;

    CExifTagList& ListOf(ExifDirectory directory) { return m_lists.at(static_cast<int>(directory)); }
    bool ReadTIFF(Block& block, DWORD firstDirectory, bool readIFD1);
    // Answers the offset just past the directory's entries; nothing if it is unreadable.
    std::optional<std::uint64_t> ReadIFD(Block& block, DWORD offset, ExifDirectory directory, CExifTagList& list);
    void ReadEntry(Block& block, Entry entry, ExifDirectory directory, CExifTagList& list);
    void ReadSubDirectory(Block& block, DWORD offset, ExifDirectory directory);
    void ReadThumbnail(std::span<const BYTE> block, const CExifTagList& tags);
    void ReadLeafXMP(std::string_view packet);

    std::array<CExifTagList, 4> m_lists;
    ExifThumbnail m_thumbnail;
    bool m_bigEndian = false;
    DWORD m_makerNoteOffset = 0;
    DWORD m_interopOffset = 0;
};

// A byte-order mark, a magic number that Parse takes and the first directory's offset: where a block may begin.
bool HasTiffHeader(std::span<const BYTE> block);

// The text of the first element `name` of an XMP packet, after `parent` if one is given; empty if there is none.
// A plain search that knows nothing of attributes.
std::string_view GetXMPElement(std::string_view packet, std::string_view name, std::string_view parent = {});

}  // namespace ovk

// Which XMP property holds the same information as a field of the host, an IPTC dataset or an EXIF entry. A key occurs
// once in its map; several keys may name one property.
#pragma once

#include <span>

#include "common/pimage/metadata/exif_tag.h"

namespace ovk {

// Null stands for none.
struct XmpProperty {
    const char* namespaceUri = nullptr;
    const char* name = nullptr;  // With its prefix, such as "dc:title".
};

struct XmpPropertyMapEntry {
    LONG key;
    DWORD entryFlag;
    XmpProperty property;
    XmpProperty alternative = {};  // A second property with the same information.
    DWORD isArray = 0;
    DWORD flagB = 0;
    DWORD flagC = 0;  // In the EXIF map: the property is a language alternative.
    DWORD flagD = 0;
};

// `id` is that of an MD_ExifEntry.
constexpr LONG ExifXmpKey(TiffType type, WORD id) {
    return static_cast<LONG>(type) << 16 | id;
}

inline constexpr WORD kIptcApplicationRecord = 2;
// For the fields that exist only in XMP.
inline constexpr WORD kIptcXmpOnlyRecord = 99;

enum class IptcKind : DWORD { Text = 0, Urgency = 1, Date = 4 };

struct IptcXmpMapEntry {
    WORD record;
    WORD dataset;
    IptcKind kind;
    DWORD isInIim;
    DWORD isStructureField;  // IptcContactXmpMap() names the structure.
    XmpProperty property;
    DWORD isArray;
    DWORD isLanguageAlternative;
};

struct IptcContactXmpEntry {
    WORD record;
    WORD dataset;
    DWORD reserved;
    XmpProperty structure;
};

// Keyed by the host's metadata id.
std::span<const XmpPropertyMapEntry> MetadataIdXmpMap();
std::span<const IptcXmpMapEntry> IptcXmpMap();
std::span<const IptcContactXmpEntry> IptcContactXmpMap();
// Keyed by ExifXmpKey.
std::span<const XmpPropertyMapEntry> ExifXmpMap();

}  // namespace ovk

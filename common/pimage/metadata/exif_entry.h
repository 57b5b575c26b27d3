// EXIF data as the host reads it: a linked list with one record per tag.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "common/pimage/metadata/exif_tag.h"

namespace ovk {

// The tags of these two directories are numbered from 0, so their ids carry a mark.
inline constexpr WORD kGpsEntryIds = 0xB000;
inline constexpr WORD kInteropEntryIds = 0xC000;

struct MD_ExifEntry {
    WORD id;
    TiffType type;
    DWORD count;  // For a text, with its terminator.
    union {
        BYTE inlineValue[sizeof(BYTE*)];
        BYTE* buffer;
    };
    MD_ExifEntry* next;

    std::size_t ValueSize() const { return std::size_t{count} * ElementSize(type); }
    bool HasBuffer() const { return ValueSize() > kInlineValueBytes; }
    std::span<const BYTE> Value() const { return {HasBuffer() ? buffer : inlineValue, ValueSize()}; }
};
static_assert(sizeof(MD_ExifEntry) == 24 && offsetof(MD_ExifEntry, buffer) == 8 && offsetof(MD_ExifEntry, next) == 16);

// Frees every entry from `head` on, which may be null.
void FreeExifEntryList(MD_ExifEntry* head);

struct ExifEntryListDeleter {
    void operator()(MD_ExifEntry* head) const { FreeExifEntryList(head); }
};
using ExifEntryList = std::unique_ptr<MD_ExifEntry, ExifEntryListDeleter>;

}  // namespace ovk

// How metadata passes between a decoder plug-in and its host. The order of the virtual functions is the binary
// interface, which is why the destructors come last.
#pragma once

#include <cstddef>

#include "platform/guid.h"

namespace ovk {

// The data is the head of a list of MD_ExifEntry, or null for an empty one.
inline constexpr GUID kExifMetadataFormat{0x51493775, 0xA5B1, 0x4CA7, {0xBB, 0x31, 0x7C, 0x46, 0x85, 0x6D, 0x35, 0xB9}};
// The data is a 32-bit byte count followed by the profile.
inline constexpr GUID kIccProfileFormat{0x5374B17D, 0xFDBE, 0x4355, {0x82, 0xCB, 0xBA, 0x0D, 0x9A, 0x85, 0xEC, 0x4F}};

class MD_MetadataItem {
public:
    virtual GUID GetFormat() const = 0;
    // Valid while the item lives.
    virtual const void* GetData() const = 0;
    // The last release destroys the item.
    virtual void Release() = 0;
    // Answers the new count.
    virtual DWORD AddRef() = 0;
    virtual ~MD_MetadataItem() = default;
};

// The host's. A plug-in only adds to it.
class MD_MetadataList {
public:
    virtual std::size_t GetCount() const = 0;
    virtual MD_MetadataItem* GetItem(std::size_t index) const = 0;
    // The list takes a reference of its own.
    virtual void Add(MD_MetadataItem* item) = 0;

protected:
    ~MD_MetadataList() = default;
};

}  // namespace ovk

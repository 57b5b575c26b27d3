// The metadata items that a decoder hands to its host.
#pragma once

#include <atomic>
#include <memory>
#include <span>

#include "common/pimage/metadata/exif_entry.h"
#include "common/pimage/metadata/metadata_interface.h"
#include "platform/heap.h"

namespace ovk {

// Lives on the heap, and starts with its creator's reference.
class CMetadataItem : public MD_MetadataItem {
public:
    GUID GetFormat() const final { return m_format; }
    void Release() final;
    DWORD AddRef() final { return ++m_references; }

protected:
    explicit CMetadataItem(const GUID& format) : m_format(format) {}

private:
    GUID m_format;
    std::atomic<DWORD> m_references = 1;
};

class CExifMetadataItem final : public CMetadataItem {
public:
    explicit CExifMetadataItem(ExifEntryList list) : CMetadataItem(kExifMetadataFormat), m_list(std::move(list)) {}

    const void* GetData() const override { return m_list.get(); }

private:
    ExifEntryList m_list;
};

class CBlobMetadataItem final : public CMetadataItem {
public:
    CBlobMetadataItem(const GUID& format, std::span<const BYTE> bytes);

    // A 32-bit count and that many bytes; null if there was no memory for them.
    const void* GetData() const override { return m_blob.get(); }

private:
    platform::HeapBytes m_blob;
};

struct MetadataItemReleaser {
    void operator()(MD_MetadataItem* item) const { item->Release(); }
};
// One reference to an item.
using MetadataItemPtr = std::unique_ptr<MD_MetadataItem, MetadataItemReleaser>;

template <class Item, class... Arguments>
MetadataItemPtr MakeMetadataItem(Arguments&&... arguments) {
    return MetadataItemPtr(std::make_unique<Item>(std::forward<Arguments>(arguments)...).release());
}

// No list, or an empty one, requests every format.
bool IsMetadataFormatRequested(const GUID& format, int count, const GUID* requested);

}  // namespace ovk

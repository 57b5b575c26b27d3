#pragma once

#include <map>
#include <memory>
#include <span>
#include <vector>

#include "isobmff/container.h"
#include "plugin/decoder/item.h"
#include "plugin/decoder/item_reader.h"

namespace ovk::heic {

// A parsed file: its own copy of the bytes, a record for each item, and the items that are pages. Never changes.
class ItemCatalog {
public:
    // Throws std::runtime_error or std::length_error for a file that is malformed or has no page.
    explicit ItemCatalog(std::span<const BYTE> bytes);
    ItemCatalog(const ItemCatalog&) = delete;
    ItemCatalog& operator=(const ItemCatalog&) = delete;

    const std::map<ItemId, Item>& Items() const { return m_items; }
    const ItemStore& Store() const { return m_store; }
    // The primary item comes first, then the other displayable items by ascending ID.
    std::size_t PageCount() const { return m_pages.size(); }

    // Null if there is none.
    const Item* FindItem(ItemId id) const;
    const Item* FindPage(int page) const;

private:
    class Builder;

    ISOBMFF::SharedBytes m_bytes;
    std::shared_ptr<ISOBMFF::File> m_boxes;
    ItemStore m_store;
    std::map<const ISOBMFF::Box*, std::vector<BYTE>> m_profiles;  // By colour box, which many items may share.
    std::map<ItemId, Item> m_items;
    std::vector<const Item*> m_pages;
};

}  // namespace ovk::heic

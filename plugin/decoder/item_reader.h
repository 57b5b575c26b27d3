#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "isobmff/item_location.h"
#include "plugin/decoder/item.h"

namespace ovk::heic {

// Where the bytes of a file's items are.
struct ItemStore {
    const ISOBMFF::ILOC* locations = nullptr;
    std::span<const BYTE> file;
    std::span<const BYTE> inlineData;  // The payload of the "idat" box.
};

// Joins the extents of items. Extents may repeat bytes and point into other items, so a reader has a budget in
// proportion to the file: make one for each task.
class ItemReader {
public:
    explicit ItemReader(const ItemStore& store) : m_store(store) {}

    // Valid while the reader lives; empty for an item without a location. Throws std::runtime_error if the extents
    // are unsound or the budget is spent.
    std::span<const BYTE> ReadItemData(ItemId id) { return Read(id, 0); }
    // The bytes copied so far, and one more for each extent.
    std::uint64_t Cost() const { return m_cost; }

private:
    std::span<const BYTE> Read(ItemId id, int depth);
    std::span<const BYTE> ReadExtent(const ISOBMFF::ILOC::Item& location, const ISOBMFF::ILOC::Item::Extent& extent,
                                     int depth);

    const ItemStore& m_store;
    std::uint64_t m_cost = 0;
    std::map<ItemId, std::vector<BYTE>> m_items;
};

}  // namespace ovk::heic

/*
 * Gathers an item's bytes by joining its extents, which lie in the file, in the inline data or in
 * another item. Read and ReadExtent call each other for that last case, with a depth that bounds
 * the nesting. Finished items are kept in m_items, and m_cost grows over the reader's whole life.
 */
#include "plugin/decoder/item_reader.h"

#include <stdexcept>

#include "platform/byte_reader.h"
#include "platform/numeric.h"

namespace ovk::heic {
namespace {

enum ConstructionMethod { kFromFile = 0, kFromInlineData = 1, kFromItem = 2 };

// A cycle of items ends here too.
constexpr int kMaxDepth = 16;
// For a file of 1000 bytes, the cost may reach 4000.
constexpr std::uint64_t kBudgetPerFileByte = 4;

}  // namespace

std::span<const BYTE> ItemReader::Read(ItemId id, int depth) {
    // A map does not move its entries, so spans handed out earlier stay valid while more items are
    // added.
    if (const auto known = m_items.find(id); known != m_items.end()) return known->second;
    if (depth > kMaxDepth) throw std::runtime_error("Item data is nested too deeply");
    const auto location = m_store.locations->GetItem(id);
    if (!location) return {};

    std::vector<BYTE> data;
    for (const auto& extent : location->GetExtents()) {
        const std::span<const BYTE> bytes = ReadExtent(*location, *extent, depth);
        // The extra one makes empty extents cost something too, so a long list of them also meets
        // the limit.
        m_cost += bytes.size() + 1;
        if (m_cost > m_store.file.size() * kBudgetPerFileByte) throw std::runtime_error("Item data is too large");
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    return m_items[id] = std::move(data);
}

std::span<const BYTE> ItemReader::ReadExtent(const ISOBMFF::ILOC::Item& location,
                                             const ISOBMFF::ILOC::Item::Extent& extent, int depth) {
    std::span<const BYTE> source;
    switch (location.GetConstructionMethod()) {
        case kFromFile:
            source = m_store.file;
            break;
        case kFromInlineData:
            source = m_store.inlineData;
            break;
        case kFromItem:
            // An index that is no valid ItemId leaves the source empty, so an extent with a length
            // fails the range check below.
            if (std::in_range<ItemId>(extent.GetIndex()))
                source = Read(static_cast<ItemId>(extent.GetIndex()), depth + 1);
            break;
        default:
            throw std::runtime_error("Invalid construction method");
    }
    if (extent.GetLength() == 0) return {};
    // A sum that overflows is treated like a range outside the source. Base 100, offset 20 and
    // length 10 give bytes 120 to 129.
    const auto start = platform::CheckedSum(location.GetBaseOffset(), extent.GetOffset());
    const auto bytes = start ? platform::ByteReader(source).BytesAt(*start, extent.GetLength()) : std::nullopt;
    if (!bytes) throw std::runtime_error("Item extent is out of range");
    return *bytes;
}

}  // namespace ovk::heic

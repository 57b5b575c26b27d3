// The lists of records that boxes hold.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "isobmff/binary_stream.h"

namespace ISOBMFF {

template <class Record>
using Records = std::vector<std::shared_ptr<Record>>;

// Constructs `count` records from the stream. The count comes from the file, so nothing is reserved for it: memory
// grows only as bytes are consumed.
template <class Record, class... Context>
Records<Record> ReadRecords(std::uint32_t count, BinaryStream& stream, const Context&... context) {
    Records<Record> records;
    while (records.size() < count) records.push_back(std::make_shared<Record>(stream, context...));
    return records;
}

// Finds the first record that was added for an item. A tree, because a file could choose IDs that collide in a hash.
template <class Record>
class ItemIndex {
public:
    ItemIndex() = default;
    explicit ItemIndex(const Records<Record>& records) {
        for (const auto& record : records) Add(record);
    }

    void Add(const std::shared_ptr<Record>& record) {
        // IDs usually ascend, which the hint makes cheap.
        m_records.try_emplace(m_records.end(), record->GetItemID(), record);
    }

    std::shared_ptr<Record> Find(std::uint32_t itemID) const {
        const auto found = m_records.find(itemID);
        return found == m_records.end() ? nullptr : found->second;
    }

private:
    std::map<std::uint32_t, std::shared_ptr<Record>> m_records;
};

}  // namespace ISOBMFF

#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>

namespace platform {

// The gate for outside bytes: reads at any offset of a block that it does not own, and answers nothing rather than
// leave it.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes, std::endian order = std::endian::little)
        : m_bytes(bytes), m_order(order) {}

    std::size_t Size() const { return m_bytes.size(); }
    std::endian Order() const { return m_order; }

    bool Holds(std::uint64_t offset, std::uint64_t count) const {
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }

    std::optional<std::span<const std::uint8_t>> BytesAt(std::uint64_t offset, std::uint64_t count) const {
        if (!Holds(offset, count)) return std::nullopt;
        return m_bytes.subspan(offset, count);
    }

    template <std::integral Value>
    std::optional<Value> At(std::uint64_t offset) const {
        if (!Holds(offset, sizeof(Value))) return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(Value); ++i) {
            value = value << 8 | m_bytes[offset + (m_order == std::endian::big ? i : sizeof(Value) - 1 - i)];
        }
        return static_cast<Value>(value);
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::endian m_order;
};

}  // namespace platform

#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "platform/heap.h"

namespace ISOBMFF {

// A run of bytes in a buffer that never changes and lives as long as any run of it. Copying one copies no bytes.
class SharedBytes {
public:
    SharedBytes() = default;
    explicit SharedBytes(std::vector<std::uint8_t> bytes) {
        auto buffer = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
        m_view = *buffer;
        m_buffer = std::move(buffer);
    }

    // For a whole file, this is faster than filling a vector. Throws std::bad_alloc.
    static SharedBytes CopyOf(std::span<const std::uint8_t> bytes) {
        platform::HeapBytes buffer = platform::AllocateBytes(bytes.size(), platform::HeapFill::Undefined);
        if (!buffer) throw std::bad_alloc();
        std::ranges::copy(bytes, buffer.get());
        SharedBytes copy;
        copy.m_view = {buffer.get(), bytes.size()};
        copy.m_buffer = std::move(buffer);
        return copy;
    }

    std::span<const std::uint8_t> View() const { return m_view; }
    std::vector<std::uint8_t> ToVector() const { return {m_view.begin(), m_view.end()}; }

    // Removes the first `count` bytes, which must be there, and returns them.
    SharedBytes TakeFront(std::size_t count) {
        SharedBytes front = *this;
        front.m_view = m_view.first(count);
        DropFront(count);
        return front;
    }

    void DropFront(std::size_t count) { m_view = m_view.subspan(count); }

private:
    std::shared_ptr<const void> m_buffer;
    std::span<const std::uint8_t> m_view;
};

}  // namespace ISOBMFF

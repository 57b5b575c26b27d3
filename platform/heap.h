// Large allocations that may fail: pixel buffers and memory blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

namespace platform {

struct HeapDeleter {
    void operator()(void* bytes) const { std::free(bytes); }
};
using HeapBytes = std::unique_ptr<std::uint8_t[], HeapDeleter>;

enum class HeapFill { Undefined, Zero };

// Aligned for any scalar type. Null if there is no memory.
HeapBytes AllocateBytes(std::size_t size, HeapFill fill);

// While the object lives, AllocateBytes fails whenever `allows` answers false for the size. For tests and fuzzers;
// create and destroy it while no other thread allocates.
class ScopedAllocationFilter {
public:
    explicit ScopedAllocationFilter(std::function<bool(std::size_t size)> allows);
    ~ScopedAllocationFilter();
    ScopedAllocationFilter(const ScopedAllocationFilter&) = delete;
    ScopedAllocationFilter& operator=(const ScopedAllocationFilter&) = delete;

private:
    std::function<bool(std::size_t)> m_allows;
    const std::function<bool(std::size_t)>* m_previous;
};

}  // namespace platform

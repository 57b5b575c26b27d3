#include "platform/heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace platform {
namespace {

// No machine has this much, and some allocators abort instead of refusing such a request.
constexpr std::size_t kLargestAllocation = std::size_t{1} << 39;
constexpr std::size_t kHugePageSize = 2 << 20;

std::atomic<const std::function<bool(std::size_t)>*> allocationFilter = nullptr;

// Faulting a large image in by 4 KB pages costs more than most passes over it.
void AdviseHugePages(void* bytes, std::size_t size) {
    const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (std::align(pageSize, pageSize, bytes, size)) madvise(bytes, size - size % pageSize, MADV_HUGEPAGE);
}

// Only whole, aligned huge pages can be had. Zeros come from calloc, which need not touch the memory.
void* Allocate(std::size_t size, HeapFill fill) {
    if (fill == HeapFill::Zero) return std::calloc(size, 1);
    if (size < kHugePageSize) return std::malloc(size);
    void* bytes = nullptr;
    return posix_memalign(&bytes, kHugePageSize, size) == 0 ? bytes : nullptr;
}

}  // namespace

HeapBytes AllocateBytes(std::size_t size, HeapFill fill) {
    const auto* allows = allocationFilter.load();
    if (size > kLargestAllocation || (allows && !(*allows)(size))) return nullptr;

    size = std::max<std::size_t>(size, 1);
    HeapBytes bytes(static_cast<std::uint8_t*>(Allocate(size, fill)));
    if (bytes && size >= kHugePageSize) AdviseHugePages(bytes.get(), size);
    return bytes;
}

ScopedAllocationFilter::ScopedAllocationFilter(std::function<bool(std::size_t)> allows)
    : m_allows(std::move(allows)), m_previous(allocationFilter.exchange(&m_allows)) {}

ScopedAllocationFilter::~ScopedAllocationFilter() {
    allocationFilter = m_previous;
}

}  // namespace platform

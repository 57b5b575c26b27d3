#include "platform/global_memory.h"

#include <mutex>
#include <unordered_map>

#include "platform/heap.h"
#include "platform/never_destroyed.h"

namespace {

struct Block {
    platform::HeapBytes bytes;
    std::size_t size = 0;
    bool moveable = false;
    int locks = 0;
};

struct BlockTable {
    std::mutex mutex;
    std::unordered_map<HGLOBAL, Block> blocks;
};

BlockTable& Table() {
    static platform::NeverDestroyed<BlockTable> table;
    return *table;
}

// What `action` makes of the block, or a zero value if there is no such block.
template <class Action>
auto WithBlock(HGLOBAL handle, Action action) {
    const std::scoped_lock lock(Table().mutex);
    const auto found = Table().blocks.find(handle);
    return found != Table().blocks.end() ? action(found->second) : decltype(action(found->second)){};
}

}  // namespace

HGLOBAL GlobalAlloc(unsigned flags, std::size_t size) {
    using platform::HeapFill;
    auto bytes = platform::AllocateBytes(size, flags & GMEM_ZEROINIT ? HeapFill::Zero : HeapFill::Undefined);
    const HGLOBAL handle = bytes.get();
    if (!handle) return nullptr;
    const std::scoped_lock lock(Table().mutex);
    Table().blocks.emplace(handle, Block{std::move(bytes), size, (flags & GMEM_MOVEABLE) != 0});
    return handle;
}

void* GlobalLock(HGLOBAL handle) {
    return WithBlock(handle, [](Block& block) -> void* {
        if (block.moveable) ++block.locks;
        return block.bytes.get();
    });
}

int GlobalUnlock(HGLOBAL handle) {
    return WithBlock(handle, [](Block& block) { return block.locks > 0 && --block.locks > 0; });
}

std::size_t GlobalSize(HGLOBAL handle) {
    return WithBlock(handle, [](const Block& block) { return block.size; });
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    std::unique_lock lock(Table().mutex);
    const auto node = Table().blocks.extract(handle);
    lock.unlock();
    return node ? nullptr : handle;
}

std::size_t platform::LiveGlobalBlockCount() {
    const std::scoped_lock lock(Table().mutex);
    return Table().blocks.size();
}

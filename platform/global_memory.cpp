/*
 * Provides global memory blocks from the heap, registered in a handle table under the address of
 * their bytes. The table's Block owns those bytes, so removing the entry is what frees them, while
 * locking, unlocking and sizing look the block up under the table's lock.
 */
#include "platform/global_memory.h"

#include "platform/handle_table.h"
#include "platform/heap.h"

namespace {

struct Block {
    platform::HeapBytes bytes;
    std::size_t size = 0;
    bool moveable = false;
    int locks = 0;
};

platform::HandleTable<Block>& Blocks() {
    return platform::HandleTable<Block>::Instance();
}

}  // namespace

HGLOBAL GlobalAlloc(unsigned flags, std::size_t size) {
    using platform::HeapFill;
    auto bytes = platform::AllocateBytes(size, flags & GMEM_ZEROINIT ? HeapFill::Zero : HeapFill::Undefined);
    const HGLOBAL handle = bytes.get();
    if (!handle) return nullptr;
    Blocks().Add(handle, std::make_unique<Block>(Block{std::move(bytes), size, (flags & GMEM_MOVEABLE) != 0}));
    return handle;
}

void* GlobalLock(HGLOBAL handle) {
    return Blocks().With(handle, [](Block& block) -> void* {
        if (block.moveable) ++block.locks;
        return block.bytes.get();
    });
}

int GlobalUnlock(HGLOBAL handle) {
    // After two locks of a moveable block, the first unlock gives 1 and the second 0. Further
    // calls stay at 0, as do fixed blocks, whose locks are not counted.
    return Blocks().With(handle, [](Block& block) { return block.locks > 0 && --block.locks > 0; });
}

std::size_t GlobalSize(HGLOBAL handle) {
    return Blocks().With(handle, [](const Block& block) { return block.size; });
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    return Blocks().Remove(handle) ? nullptr : handle;
}

std::size_t platform::LiveGlobalBlockCount() {
    return Blocks().Count();
}

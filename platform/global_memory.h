// Global memory blocks, which one module allocates and another may read or free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// Blocks never move, so a handle is the address of the block's bytes.
using HGLOBAL = void*;

inline constexpr unsigned GMEM_FIXED = 0x0000;
inline constexpr unsigned GMEM_MOVEABLE = 0x0002;
inline constexpr unsigned GMEM_ZEROINIT = 0x0040;
inline constexpr unsigned GPTR = GMEM_FIXED | GMEM_ZEROINIT;
inline constexpr unsigned GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// All of these are thread-safe and refuse a handle that is not a live block.
extern "C" {
// Null if there is no memory.
HGLOBAL GlobalAlloc(unsigned flags, std::size_t size);
// The block's bytes, or null.
void* GlobalLock(HGLOBAL block);
// Non-zero while a moveable block is still locked.
int GlobalUnlock(HGLOBAL block);
// The size asked for, or 0.
std::size_t GlobalSize(HGLOBAL block);
// Null on success, otherwise the handle.
HGLOBAL GlobalFree(HGLOBAL block);
}

namespace platform {

struct GlobalBlockDeleter {
    void operator()(HGLOBAL block) const { GlobalFree(block); }
};
using GlobalBlock = std::unique_ptr<void, GlobalBlockDeleter>;

// All the bytes of a block; empty if the handle is not a live block.
inline std::span<std::uint8_t> GlobalBytes(HGLOBAL block) {
    return {static_cast<std::uint8_t*>(block), GlobalSize(block)};
}

// The number of blocks not yet freed.
std::size_t LiveGlobalBlockCount();

}  // namespace platform

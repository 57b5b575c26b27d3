#include "tests/support/replaced_allocator.h"

#include <cstdlib>
#include <new>

// These replace the program's own. The forms without exceptions are replaced as well, so that every block that
// reaches these `delete`s came from `malloc` (a sanitizer checks that each block goes back the way it came).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return ovk::test::AllocateBlock(size);
}

void* operator new(std::size_t size) {
    if (void* bytes = ovk::test::AllocateBlock(size)) return bytes;
    throw std::bad_alloc();
}

// Once inlined, these look to the compiler like a `free` of what `new` gave.
[[gnu::noinline]] void operator delete(void* bytes) noexcept {
    std::free(bytes);
}

[[gnu::noinline]] void operator delete(void* bytes, std::size_t) noexcept {
    std::free(bytes);
}

[[gnu::noinline]] void operator delete(void* bytes, const std::nothrow_t&) noexcept {
    std::free(bytes);
}

#pragma once

#include <cstddef>

namespace ovk::test {

// A program that links palimar_replaced_allocator has every `new` of its own and of the modules that it loads, with
// or without exceptions, take its block from this function, which the program defines; every `delete` gives the
// block to `std::free`, so the function must take it from `std::malloc`. Returns null when there is no block.
void* AllocateBlock(std::size_t size) noexcept;

}  // namespace ovk::test

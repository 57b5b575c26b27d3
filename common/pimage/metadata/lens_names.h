// The marketing names of lenses, by the lens-type number that a camera records. Several lenses may share a number,
// and the rows are not strictly sorted. Only the Samsung table is complete.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace ovk {

template <class Id>
struct BasicLensNameEntry {
    Id id;
    std::wstring_view name;
};
using LensNameEntry = BasicLensNameEntry<std::uint16_t>;
using NikonLensNameEntry = BasicLensNameEntry<std::uint64_t>;

// The id's high byte is the lens family.
std::span<const LensNameEntry> PentaxLensNames();
std::span<const LensNameEntry> MinoltaSonyLensNames();
std::span<const LensNameEntry> SamsungNXLensNames();
// The id is eight bytes of lens data, the first most significant.
std::span<const NikonLensNameEntry> NikonLensNames();
std::span<const LensNameEntry> CanonLensNames();

}  // namespace ovk

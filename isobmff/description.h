// The text forms that descriptions share.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "isobmff/displayable_object.h"

namespace ISOBMFF {

// A key with a text, or with a number that is shown in decimal.
struct Property {
    Property(const char* name, std::string text) : key(name), value(std::move(text)) {}
    Property(const char* name, std::unsigned_integral auto number) : key(name), value(std::to_string(number)) {}

    const char* key;
    std::string value;
};

// `inherited`, then `own`.
Properties ListProperties(std::initializer_list<Property> own, Properties inherited = {});

// "0x" and upper-case digits, as many as the type can need.
std::string Hex(std::uint64_t value, std::size_t byteCount);
std::string Hex(std::unsigned_integral auto value) {
    return Hex(value, sizeof(value));
}

// As in "0A FF 00".
std::string HexBytes(std::span<const std::uint8_t> bytes);
std::string YesOrNo(bool value);
// Separated by ", ".
std::string Join(std::span<const std::string> texts);
std::string Indent(std::size_t level);

// The descriptions of `children` in braces, starting on a new line; nothing if there are none.
void WriteChildren(const DisplayableObjects& children, std::ostream& out, std::size_t level);

template <class Record>
DisplayableObjects AsDisplayable(const std::vector<std::shared_ptr<Record>>& records) {
    return {records.begin(), records.end()};
}

}  // namespace ISOBMFF

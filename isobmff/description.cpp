/*
 * Builds the pieces of text from which descriptions are put together: property lists, hex, joined
 * names and indented blocks. WriteChildren calls back into each child, which may write a block of
 * its own one level deeper.
 */
#include "isobmff/description.h"

#include <ostream>

namespace ISOBMFF {
namespace {

constexpr std::size_t kSpacesPerLevel = 4;

void AppendHex(std::string& text, std::uint8_t byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
}

}  // namespace

Properties ListProperties(std::initializer_list<Property> own, Properties inherited) {
    for (const Property& property : own) inherited.emplace_back(property.key, property.value);
    return inherited;
}

// Works from the highest byte down: 0x1234 with a count of 2 appends 12, then 34. Bytes above the
// count are cut off.
std::string Hex(std::uint64_t value, std::size_t byteCount) {
    std::string text = "0x";
    while (byteCount-- > 0) AppendHex(text, static_cast<std::uint8_t>(value >> 8 * byteCount));
    return text;
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) text += ' ';
        AppendHex(text, byte);
    }
    return text;
}

std::string YesOrNo(bool value) {
    return value ? "yes" : "no";
}

std::string Join(std::span<const std::string> texts) {
    std::string joined;
    const char* separator = "";
    // The exchange yields "" once and ", " from then on, so an empty first text still gets its
    // separator: "" and "a" give ", a".
    for (const std::string& text : texts) joined.append(std::exchange(separator, ", ")).append(text);
    return joined;
}

std::string Indent(std::size_t level) {
    return std::string(level * kSpacesPerLevel, ' ');
}

void WriteChildren(const DisplayableObjects& children, std::ostream& out, std::size_t level) {
    if (children.empty()) return;
    const std::string indent = Indent(level);
    out << std::endl << indent << '{' << std::endl;
    for (const auto& child : children) {
        // A description has no line break at its end, so one is added after each child.
        child->WriteDescription(out, level + 1);
        out << std::endl;
    }
    out << indent << '}';
}

}  // namespace ISOBMFF

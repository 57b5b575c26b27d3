/*
 * Indexes a parsed document by element type and id, and answers typed lookups from that index.
 * Parse builds it, so a lookup made earlier finds nothing, and each later Parse replaces it. The
 * getters reach a node through ElementsOfType and convert its text with ParseNumber, ReadArray or
 * a plain copy. The index points at the parser's own nodes, which is why it has to be rebuilt with
 * them.
 */
#include "common/pimage/develop/settings/settings_document.h"

#include <set>

#include "common/pimage/develop/settings/number_text.h"

namespace ovk {
namespace {

constexpr std::wstring_view kIntType = L"int";
constexpr std::wstring_view kStringType = L"string";

const CXMLNode* FindParameters(const CXMLNode* root) {
    // After a declaration, the declaration is the root.
    const CXMLNode* command = !root || root->name == L"command" ? root : root->FindChild(L"command");
    return command ? command->FindChild(L"parameters") : nullptr;
}

// Presence decides the result, not the text: an element whose text is no number still gives true,
// with whatever ParseNumber makes of it.
template <class Number>
bool ReadNumber(const CXMLNode* node, Number& value) {
    if (node) value = ParseNumber<Number>(node->text);
    return node != nullptr;
}

template <class Number>
std::optional<ValueArray<Number>> ReadArray(const CXMLNode* node, int capacity) {
    if (!node) return std::nullopt;
    const std::wstring_view text = node->text;
    ValueArray<Number> array{.declaredCount = ParseNumber<int>(text)};
    // A declared count below zero makes this negative, so the loop never runs and the array stays
    // empty.
    const int wanted = std::min(array.declaredCount, capacity);

    // Every space yields the number that follows it, so a run of spaces repeats a value, which is converted once.
    Number value{};
    std::size_t valueStart = 0;
    for (std::size_t space = text.find(L' '); space != text.npos && std::ssize(array.values) < wanted;
         space = text.find(L' ', space + 1)) {
        // Spaces of a run that was already skipped lie before valueStart and reuse the value. In
        // "2  7" the space at 1 moves valueStart to 3 and reads 7, the space at 2 repeats it, and
        // the result is 7, 7.
        if (space >= valueStart) {
            // After a space at the end of the text nothing is found, and the limit turns npos into
            // a start that substr accepts.
            valueStart = std::min(text.find_first_not_of(kWhiteSpace, space), text.size());
            value = ParseNumber<Number>(text.substr(valueStart));
        }
        array.values.push_back(value);
    }
    return array;
}

template <class Number>
std::optional<ValueArray<Number>> Store(std::optional<ValueArray<Number>> array, std::span<Number> target) {
    // The copy has no bound of its own: the array must have been read with the size of the target
    // as its capacity. Elements past the last value keep what they held.
    if (array) std::ranges::copy(array->values, target.begin());
    return array;
}

}  // namespace

bool CEITCCXMLParser::Parse(std::wstring_view text) {
    const bool parsed = CXMLParser::Parse(text);
    m_elementsByType.clear();
    if (const CXMLNode* parameters = FindParameters(Root())) {
        for (const CXMLNode* node : parameters->children) {
            if (node->name.empty()) continue;
            ElementsByKey& elements = m_elementsByType[node->name];
            for (const CXMLNode::Attribute& attribute : node->attributes) {
                // try_emplace keeps an entry that is already there, which makes the first element
                // with an id win over later duplicates.
                if (attribute.name == L"id") elements.try_emplace(attribute.value, node);
            }
        }
    }
    return parsed;
}

const CEITCCXMLParser::ElementsByKey& CEITCCXMLParser::ElementsOfType(std::wstring_view typeName) const {
    static const ElementsByKey kNone;
    const auto found = m_elementsByType.find(typeName);
    return found == m_elementsByType.end() ? kNone : found->second;
}

const CXMLNode* CEITCCXMLParser::FindParameter(std::wstring_view key, std::wstring_view typeName) const {
    const ElementsByKey& elements = ElementsOfType(typeName);
    const auto found = elements.find(key);
    return found == elements.end() ? nullptr : found->second;
}

bool CEITCCXMLParser::GetInt(std::wstring_view key, int& value) const {
    return ReadNumber(FindParameter(key, kIntType), value);
}

bool CEITCCXMLParser::GetFloat(std::wstring_view key, double& value) const {
    return ReadNumber(FindParameter(key, L"float"), value);
}

int CEITCCXMLParser::GetIntOr(std::wstring_view key, int fallback) const {
    // GetInt writes to the parameter itself, so a missing key leaves the caller's fallback in it.
    GetInt(key, fallback);
    return fallback;
}

bool CEITCCXMLParser::HasInt(std::wstring_view key) const {
    return FindParameter(key, kIntType) != nullptr;
}

std::optional<ValueArray<double>> CEITCCXMLParser::GetFloatArray(std::wstring_view key, int capacity) const {
    return ReadArray<double>(FindParameter(key, L"float-array"), capacity);
}

std::optional<ValueArray<float>> CEITCCXMLParser::GetFloatingPointArray(std::wstring_view key, int capacity) const {
    return ReadArray<float>(FindParameter(key, L"floatingPoint-array"), capacity);
}

std::optional<ValueArray<int>> CEITCCXMLParser::GetIntArray(std::wstring_view key, int capacity) const {
    return ReadArray<int>(FindParameter(key, L"int-array"), capacity);
}

std::optional<ValueArray<double>> CEITCCXMLParser::ReadArrayInto(std::wstring_view key,
                                                                 std::span<double> target) const {
    return Store(GetFloatArray(key, static_cast<int>(target.size())), target);
}

std::optional<ValueArray<int>> CEITCCXMLParser::ReadArrayInto(std::wstring_view key, std::span<int> target) const {
    return Store(GetIntArray(key, static_cast<int>(target.size())), target);
}

bool CEITCCXMLParser::GetString(std::wstring_view key, std::wstring& value) const {
    const CXMLNode* node = FindParameter(key, kStringType);
    if (node && !node->text.empty()) value = node->text.substr(0, kMaxStringLength);
    return node != nullptr;
}

std::optional<std::wstring> CEITCCXMLParser::GetStringCopy(std::wstring_view key) const {
    const CXMLNode* node = FindParameter(key, kStringType);
    if (!node || node->text.empty()) return std::nullopt;
    return node->text;
}

std::vector<std::wstring> CEITCCXMLParser::GetNumberedStrings(const std::wstring& prefix, int count) const {
    const std::wstring opening = prefix + L"[";
    std::map<int, const CXMLNode*> numbered;
    const ElementsByKey& strings = ElementsOfType(kStringType);
    for (auto entry = strings.lower_bound(opening); entry != strings.end(); ++entry) {
        if (!entry->first.starts_with(opening)) break;
        const std::wstring_view rest = entry->first.substr(opening.size());
        const int number = ParseNumber<int>(rest);
        // Only the plain spelling counts: "07]" gives 7, which is written back as "7]" and
        // differs. The int key of the map then puts 2 before 10, which the text order of the ids
        // would not.
        if (number >= 0 && number < count && rest == std::to_wstring(number) + L"]") numbered[number] = entry->second;
    }
    std::vector<std::wstring> texts;
    std::set<const CXMLNode*> taken;
    for (const auto& [number, node] : numbered) {
        // Missing numbers and empty texts leave no gap, so a position in the result need not be
        // the number in the key.
        if (!node->text.empty() && taken.insert(node).second) texts.push_back(node->text);
    }
    return texts;
}

}  // namespace ovk

#include "common/pimage/develop/settings/xml_parser.h"

#include <algorithm>

namespace ovk {
namespace {

constexpr std::wstring_view kBlanks = L" \r\n\t";
constexpr std::size_t kNone = std::wstring_view::npos;

std::wstring_view Trim(std::wstring_view text, std::wstring_view characters = kBlanks) {
    const std::size_t first = text.find_first_not_of(characters);
    return first == kNone ? std::wstring_view() : text.substr(first, text.find_last_not_of(characters) + 1 - first);
}

// Moves what precedes the next `delimiter` from `text` to `head`, and drops the delimiter. False if there is none.
bool TakeUntil(std::wstring_view& text, wchar_t delimiter, std::wstring_view& head) {
    const std::size_t end = text.find(delimiter);
    if (end == kNone) return false;
    head = text.substr(0, end);
    text.remove_prefix(end + 1);
    return true;
}

std::wstring DecodeEntities(std::wstring_view text) {
    struct Entity {
        std::wstring_view rest;
        wchar_t character;
    };
    // The last row is an ampersand that begins no entity.
    static constexpr Entity kEntities[] = {{L"amp;", L'&'}, {L"lt;", L'<'}, {L"gt;", L'>'}, {L"", L'&'}};

    std::wstring decoded;
    for (std::wstring_view plain; TakeUntil(text, L'&', plain);) {
        const Entity& entity =
            *std::ranges::find_if(kEntities, [&](const Entity& e) { return text.starts_with(e.rest); });
        decoded.append(plain).push_back(entity.character);
        text.remove_prefix(entity.rest.size());
    }
    decoded.append(text);
    return decoded;
}

bool ReadNameAndAttributes(std::wstring_view tag, CXMLNode& node) {
    if (tag.find(L'=') == kNone) {
        node.name = tag;
        return true;
    }
    if (const std::size_t blank = tag.find_first_of(kBlanks); blank != kNone) {
        node.name = tag.substr(0, blank);
        tag.remove_prefix(blank + 1);
    }
    for (std::wstring_view name, skipped, value; TakeUntil(tag, L'=', name);) {
        if (!TakeUntil(tag, L'"', skipped) || !TakeUntil(tag, L'"', value)) return false;
        node.attributes.push_back({std::wstring(Trim(name)), std::wstring(value)});
    }
    return true;
}

struct TreeBuilder {
    std::deque<CXMLNode> nodes;
    std::vector<CXMLNode*> open;

    bool AddText(std::wstring_view text) {
        text = Trim(text);
        if (text.empty()) return true;
        if (open.empty()) return false;
        open.back()->text = DecodeEntities(text);
        return true;
    }

    bool AddTag(std::wstring_view tag) {
        if (tag.empty()) return false;
        const bool isDeclaration = tag.starts_with(L'?');
        if (isDeclaration) tag = Trim(tag, L"?");
        if (tag.starts_with(L'/')) {
            if (open.empty()) return false;
            open.pop_back();
            return true;
        }
        const bool selfClosing = tag.ends_with(L'/');
        if (selfClosing) tag = Trim(tag.substr(0, tag.size() - 1));

        CXMLNode& node = nodes.emplace_back();
        node.isDeclaration = isDeclaration;
        if (!open.empty()) open.back()->children.push_back(&node);
        if (!selfClosing) open.push_back(&node);
        return ReadNameAndAttributes(tag, node);
    }
};

}  // namespace

const CXMLNode* CXMLNode::FindChild(std::wstring_view childName) const {
    const auto child = std::ranges::find(children, childName, &CXMLNode::name);
    return child == children.end() ? nullptr : *child;
}

bool CXMLParser::Parse(std::wstring_view text) {
    text = text.substr(0, text.find(L'\0'));
    TreeBuilder tree;
    for (std::wstring_view content, tag; TakeUntil(text, L'<', content);) {
        if (!tree.AddText(content) || !TakeUntil(text, L'>', tag) || !tree.AddTag(tag)) return false;
    }
    m_nodes.swap(tree.nodes);
    return !m_nodes.empty();
}

}  // namespace ovk

// The reader that stored settings were written against. It is not a conforming XML parser:
//  - a declaration, a comment or a DOCTYPE is an ordinary element, which stays open;
//  - a closing tag closes the open element, whatever its name, and elements may stay open at the end;
//  - attribute values need double quotes, and only text knows the entities &amp;, &lt; and &gt;.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace ovk {

struct CXMLNode {
    struct Attribute {
        std::wstring name;
        std::wstring value;
    };

    std::vector<Attribute> attributes;
    std::vector<const CXMLNode*> children;  // Owned by the parser.
    std::wstring name;                      // Empty if the tag has attributes but no blank.
    std::wstring text;                      // The last run of text that is not blank, trimmed.
    bool isDeclaration = false;

    // The first of that name, or null.
    const CXMLNode* FindChild(std::wstring_view childName) const;
};

class CXMLParser {
public:
    CXMLParser() = default;
    CXMLParser(const CXMLParser&) = delete;
    CXMLParser& operator=(const CXMLParser&) = delete;
    virtual ~CXMLParser() = default;

    // Reads up to the first NUL. A malformed text fails and keeps the previous tree; a text without elements fails and
    // leaves none.
    virtual bool Parse(std::wstring_view text);

    // The first element, or null. The tree is valid until the next Parse.
    const CXMLNode* Root() const { return m_nodes.empty() ? nullptr : &m_nodes.front(); }

private:
    // Side by side, so that no depth of nesting can exhaust the stack when they are freed.
    std::deque<CXMLNode> m_nodes;
};

}  // namespace ovk

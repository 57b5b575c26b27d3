/*
 * Writes an object as a heading with its properties in braces, and a container as the block of its
 * records. ToString runs the virtual WriteDescription at level 0, so an override decides what else
 * appears.
 */
#include "isobmff/displayable_object.h"

#include <algorithm>
#include <sstream>

#include "isobmff/description.h"

namespace ISOBMFF {

void DisplayableObject::WriteDescription(std::ostream& out, std::size_t level) const {
    const std::string indent = Indent(level);
    out << indent << "[ " << GetName() << " ]";

    const Properties properties = GetDisplayableProperties();
    if (properties.empty()) return;
    // Values line up in a column: beside "Version", the shorter "Flags" gets two more spaces after
    // its colon.
    std::size_t longestKey = 0;
    for (const auto& [key, value] : properties) longestKey = std::max(longestKey, key.size());

    out << std::endl << indent << '{';
    for (const auto& [key, value] : properties) {
        out << std::endl << indent << "    - " << key << ": " << std::string(longestKey - key.size(), ' ') << value;
    }
    out << std::endl << indent << '}';
}

std::string DisplayableObject::ToString() const {
    std::ostringstream text;
    WriteDescription(text, 0);
    return text.str();
}

void DisplayableObjectContainer::WriteDescription(std::ostream& out, std::size_t level) const {
    WriteChildren(GetDisplayableObjects(), out, level);
}

void DisplayableObjectContainer::WriteWithRecords(const DisplayableObject& self, std::ostream& out,
                                                  std::size_t level) const {
    // Both calls name their class and so bypass virtual dispatch; an override can call this
    // function without ending up in itself again.
    self.DisplayableObject::WriteDescription(out, level);
    DisplayableObjectContainer::WriteDescription(out, level);
}

}  // namespace ISOBMFF

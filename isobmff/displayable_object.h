// How boxes and their records describe themselves as indented text.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ISOBMFF {

// Keys and values, in display order.
using Properties = std::vector<std::pair<std::string, std::string>>;

class DisplayableObject {
public:
    virtual ~DisplayableObject() = default;
    virtual Properties GetDisplayableProperties() const = 0;
    virtual std::string GetName() const = 0;
    // The heading, then the properties in braces if there are any. Does not end with a line break.
    virtual void WriteDescription(std::ostream& out, std::size_t level) const;
    virtual std::string ToString() const;
};

using DisplayableObjects = std::vector<std::shared_ptr<DisplayableObject>>;

// Something that owns displayable records.
class DisplayableObjectContainer {
public:
    virtual ~DisplayableObjectContainer() = default;
    virtual DisplayableObjects GetDisplayableObjects() const = 0;
    // The records in braces, one level deeper; nothing if there are none.
    virtual void WriteDescription(std::ostream& out, std::size_t level) const;

protected:
    // The whole description of `self`, which is this object: its properties, then its records.
    void WriteWithRecords(const DisplayableObject& self, std::ostream& out, std::size_t level) const;
};

}  // namespace ISOBMFF

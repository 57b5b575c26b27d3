// The lists of the plug-in manager and the image loader.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace ovk {

// A list of pointers, none of them null. It owns its elements if `Pointer` does.
template <class Element, class Pointer = Element*>
class Table {
public:
    // Ignores null.
    void Add(Pointer element) {
        if (element) m_elements.push_back(std::move(element));
    }
    void RemoveAll() { m_elements.clear(); }

    int Count() const { return static_cast<int>(m_elements.size()); }
    // Null outside the table.
    Element* operator[](int index) const { return index >= 0 && index < Count() ? &*m_elements[index] : nullptr; }
    auto begin() const { return m_elements.begin(); }
    auto end() const { return m_elements.end(); }

protected:
    std::vector<Pointer> m_elements;
};

// A table that can be kept in the order of `Element::ComesBefore`.
template <class Element, class Pointer = Element*>
class STable : public Table<Element, Pointer> {
public:
    // Places the element after all that it does not come before, and answers its index.
    int InsertSorted(Pointer element) {
        auto& elements = this->m_elements;
        auto place = elements.end();
        while (place != elements.begin() && element->ComesBefore(**std::prev(place))) --place;
        place = elements.insert(place, std::move(element));
        return static_cast<int>(place - elements.begin());
    }
};

}  // namespace ovk

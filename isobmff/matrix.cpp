#include "isobmff/matrix.h"

#include <ostream>

#include "isobmff/description.h"
#include "isobmff/impl_object_definition.h"

namespace ISOBMFF {

struct Matrix::IMPL {
    Values values{};
};

Matrix::Matrix(const Values& values) {
    Impl(*this).values = values;
}

Properties Matrix::GetDisplayableProperties() const {
    const auto& [a, b, u, c, d, v, x, y, w] = Impl(*this).values;
    return ListProperties({{"a", a}, {"b", b}, {"u", u}, {"c", c}, {"d", d}, {"v", v}, {"x", x}, {"y", y}, {"w", w}});
}

void Matrix::WriteDescription(std::ostream& out, std::size_t level) const {
    std::vector<std::string> terms;
    for (const auto& [key, value] : GetDisplayableProperties()) terms.push_back(key + " = " + value);
    out << Indent(level) << "{ " << Join(terms) << " }";
}

}  // namespace ISOBMFF

template class ovk::ImplObject<ISOBMFF::Matrix>;

#pragma once

#include <array>
#include <cstdint>

#include "isobmff/displayable_object.h"
#include "isobmff/impl_object.h"

ISOBMFF_WRAPPED_CLASS(Matrix);

namespace ISOBMFF {

// The transformation { a b u / c d v / x y w } of a movie or track, as raw fixed-point values: 2.30 for u, v and w,
// 16.16 for the others. It describes itself on one line.
class Matrix : public ovk::ImplObject<Matrix>, public DisplayableObject {
public:
    struct IMPL;
    using Values = std::array<std::uint32_t, 9>;

    Matrix() = default;
    explicit Matrix(const Values& values);

    Properties GetDisplayableProperties() const override;
    std::string GetName() const override { return "Matrix"; }
    void WriteDescription(std::ostream& out, std::size_t level) const override;
};

}  // namespace ISOBMFF

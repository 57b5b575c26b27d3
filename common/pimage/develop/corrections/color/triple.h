// Three colour values, and the matrices between such triples.
#pragma once

#include <array>

namespace ovk {

// Small constexpr vector arithmetic on plain arrays, in which Transform takes a matrix as rows and
// gets each result from Dot.
template <class Real>
using Triple = std::array<Real, 3>;

// Three rows.
template <class Real>
using TripleMatrix = Triple<Triple<Real>>;

template <class Real>
constexpr Real Dot(const Triple<Real>& a, const Triple<Real>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Follows the right-hand rule: (1, 0, 0) and (0, 1, 0) give (0, 0, 1).
template <class Real>
constexpr Triple<Real> Cross(const Triple<Real>& a, const Triple<Real>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

template <class Real>
constexpr Triple<Real> Transform(const TripleMatrix<Real>& matrix, const Triple<Real>& triple) {
    return {Dot(matrix[0], triple), Dot(matrix[1], triple), Dot(matrix[2], triple)};
}

// The result's element type is whatever the function returns, so a map can also convert.
template <class Real, class Function>
constexpr auto Map(const Triple<Real>& triple, Function function) {
    return std::array{function(triple[0]), function(triple[1]), function(triple[2])};
}

}  // namespace ovk

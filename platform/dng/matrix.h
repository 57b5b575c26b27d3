// Small matrices and vectors of doubles, for colour with up to four channels.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <stdexcept>

inline constexpr int kMaxColorPlanes = 4;

// Thrown when sizes are out of range or do not agree: a mistake of the caller, never the result of bad values.
class dng_exception : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Indexed as matrix[row][column]. Empty (0 x 0) by default.
class dng_matrix {
public:
    using Row = std::array<double, kMaxColorPlanes>;

    dng_matrix() = default;
    // All zeros; each size is 1..4.
    dng_matrix(int rows, int columns);
    dng_matrix(std::initializer_list<std::initializer_list<double>> rows);

    void Clear() { *this = dng_matrix(); }
    int Rows() const { return m_rows; }
    int Cols() const { return m_columns; }
    bool IsEmpty() const { return m_rows == 0; }
    bool NotEmpty() const { return !IsEmpty(); }

    Row& operator[](int row) { return m_entries[row]; }
    const Row& operator[](int row) const { return m_entries[row]; }

    bool operator==(const dng_matrix&) const = default;

private:
    int m_rows = 0;
    int m_columns = 0;
    std::array<Row, kMaxColorPlanes> m_entries{};
};

// A column vector. Empty by default.
class dng_vector {
public:
    dng_vector() = default;
    // `count` zeros, 1..4.
    explicit dng_vector(int count);
    dng_vector(std::initializer_list<double> entries);

    int Count() const { return m_count; }
    double& operator[](int index) { return m_entries[index]; }
    double operator[](int index) const { return m_entries[index]; }

    // Both are 0 for an empty vector.
    double MinEntry() const;
    double MaxEntry() const;
    dng_matrix AsDiagonal() const;

    bool operator==(const dng_vector&) const = default;

private:
    int m_count = 0;
    std::array<double, kMaxColorPlanes> m_entries{};
};

dng_matrix operator*(const dng_matrix& left, const dng_matrix& right);
dng_vector operator*(const dng_matrix& matrix, const dng_vector& vector);
dng_matrix operator*(double factor, const dng_matrix& matrix);
dng_matrix operator+(const dng_matrix& left, const dng_matrix& right);
dng_matrix Transpose(const dng_matrix& matrix);

// The inverse, or the least-squares pseudo-inverse of a matrix that is not square. Nothing if the matrix is empty,
// singular or not finite.
std::optional<dng_matrix> Invert(const dng_matrix& matrix);

namespace platform {

// The diagonal matrix that turns `from` into `to`, entry by entry.
dng_matrix DiagonalMapping(const dng_vector& from, const dng_vector& to);

}  // namespace platform

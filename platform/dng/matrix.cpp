/*
 * Implements matrix and vector arithmetic in fixed arrays of at most 4 x 4 entries. Most matrix
 * results are built by Tabulate from a function that computes one entry, after the sizes have been
 * compared where two operands meet. The arithmetic leaves entries outside the used size at zero,
 * which matters because the defaulted equality compares the whole arrays. Sizes that do not agree
 * throw, while values that cannot be inverted give an empty optional.
 */
#include "platform/dng/matrix.h"

#include <algorithm>
#include <cmath>

namespace {

// A pivot this much smaller than the largest entry is rounding noise.
constexpr double kSingularRatio = 1e-12;

int CheckedSize(int size) {
    if (size < 1 || size > kMaxColorPlanes) throw dng_exception("matrix or vector size out of range");
    return size;
}

void RequireEqualSizes(int first, int second) {
    if (first != second) throw dng_exception("matrix or vector sizes do not agree");
}

template <class Entry>
dng_matrix Tabulate(int rows, int columns, Entry entry) {
    // The sized constructor throws for 0, so this lets an empty matrix be scaled, transposed or
    // added to another empty one.
    if (rows == 0) return {};
    dng_matrix result(rows, columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) result[row][column] = entry(row, column);
    }
    return result;
}

std::optional<double> LargestFiniteMagnitude(const dng_matrix& matrix) {
    double largest = 0;
    for (int row = 0; row < matrix.Rows(); ++row) {
        // This walks all four entries of a row; the unused ones are zero and cannot change the
        // maximum.
        for (const double entry : matrix[row]) {
            if (!std::isfinite(entry)) return std::nullopt;
            largest = std::max(largest, std::abs(entry));
        }
    }
    return largest;
}

// Gauss-Jordan elimination with partial pivoting.
std::optional<dng_matrix> InvertSquare(dng_matrix matrix) {
    const std::optional<double> largest = LargestFiniteMagnitude(matrix);
    if (!largest) return std::nullopt;
    const int size = matrix.Rows();
    // Every row operation below is applied to both matrices. As `matrix` turns into the identity,
    // this one turns from the identity into the inverse. For {{0, 2}, {4, 0}} the first step swaps
    // the rows, and the result is {{0, 0.25}, {0.5, 0}}.
    dng_matrix inverse = Tabulate(size, size, [](int row, int column) { return row == column ? 1.0 : 0.0; });
    for (int step = 0; step < size; ++step) {
        int best = step;
        for (int row = step + 1; row < size; ++row) {
            // Only rows from `step` down are candidates, as those above already hold finished
            // pivots. Taking the largest entry limits rounding errors and avoids a zero pivot
            // where another row has a better one.
            if (std::abs(matrix[row][step]) > std::abs(matrix[best][step])) best = row;
        }
        std::swap(matrix[step], matrix[best]);
        std::swap(inverse[step], inverse[best]);
        const double pivot = matrix[step][step];
        // The limit scales with the matrix, so a uniformly small one still counts as invertible.
        // With a largest entry of 2, pivots up to 2e-12 are refused; `<=` also catches the
        // all-zero matrix, whose limit is 0.
        if (std::abs(pivot) <= *largest * kSingularRatio) return std::nullopt;
        for (int column = 0; column < size; ++column) {
            matrix[step][column] /= pivot;
            inverse[step][column] /= pivot;
        }
        for (int row = 0; row < size; ++row) {
            // Clearing the column above the pivot as well as below it makes back substitution
            // unnecessary.
            if (row == step) continue;
            // Copied first, because the loop below overwrites this very entry when it reaches
            // column `step`.
            const double factor = matrix[row][step];
            for (int column = 0; column < size; ++column) {
                matrix[row][column] -= factor * matrix[step][column];
                inverse[row][column] -= factor * inverse[step][column];
            }
        }
    }
    return inverse;
}

}  // namespace

dng_matrix::dng_matrix(int rows, int columns) : m_rows(CheckedSize(rows)), m_columns(CheckedSize(columns)) {}

// m_rows is initialized before m_columns, so an empty list throws before its first row is looked
// at.
dng_matrix::dng_matrix(std::initializer_list<std::initializer_list<double>> rows)
    : m_rows(CheckedSize(static_cast<int>(rows.size()))),
      m_columns(CheckedSize(static_cast<int>(rows.begin()->size()))) {
    auto target = m_entries.begin();
    for (const auto& row : rows) {
        // Checked before copying: a longer row would run past the end of the fixed array.
        RequireEqualSizes(static_cast<int>(row.size()), m_columns);
        std::ranges::copy(row, (target++)->begin());
    }
}

dng_vector::dng_vector(int count) : m_count(CheckedSize(count)) {}

dng_vector::dng_vector(std::initializer_list<double> entries) : dng_vector(static_cast<int>(entries.size())) {
    std::ranges::copy(entries, m_entries.begin());
}

double dng_vector::MinEntry() const {
    // An empty vector still has its zeroed first entry to look at, so the range is never empty and
    // the result can be dereferenced.
    return *std::min_element(m_entries.begin(), m_entries.begin() + std::max(m_count, 1));
}

double dng_vector::MaxEntry() const {
    return *std::max_element(m_entries.begin(), m_entries.begin() + std::max(m_count, 1));
}

dng_matrix dng_vector::AsDiagonal() const {
    return Tabulate(m_count, m_count, [this](int row, int column) { return row == column ? m_entries[row] : 0.0; });
}

dng_matrix operator*(const dng_matrix& left, const dng_matrix& right) {
    RequireEqualSizes(left.Cols(), right.Rows());
    return Tabulate(left.Rows(), right.Cols(), [&](int row, int column) {
        double sum = 0;
        for (int inner = 0; inner < left.Cols(); ++inner) sum += left[row][inner] * right[inner][column];
        return sum;
    });
}

dng_vector operator*(const dng_matrix& matrix, const dng_vector& vector) {
    RequireEqualSizes(matrix.Cols(), vector.Count());
    dng_vector result(matrix.Rows());
    for (int row = 0; row < matrix.Rows(); ++row) {
        for (int column = 0; column < matrix.Cols(); ++column) result[row] += matrix[row][column] * vector[column];
    }
    return result;
}

dng_matrix operator*(double factor, const dng_matrix& matrix) {
    return Tabulate(matrix.Rows(), matrix.Cols(), [&](int row, int column) { return factor * matrix[row][column]; });
}

dng_matrix operator+(const dng_matrix& left, const dng_matrix& right) {
    RequireEqualSizes(left.Rows(), right.Rows());
    RequireEqualSizes(left.Cols(), right.Cols());
    return Tabulate(left.Rows(), left.Cols(),
                    [&](int row, int column) { return left[row][column] + right[row][column]; });
}

dng_matrix Transpose(const dng_matrix& matrix) {
    return Tabulate(matrix.Cols(), matrix.Rows(), [&](int row, int column) { return matrix[column][row]; });
}

std::optional<dng_matrix> Invert(const dng_matrix& matrix) {
    if (matrix.IsEmpty()) return std::nullopt;
    if (matrix.Rows() == matrix.Cols()) return InvertSquare(matrix);
    const dng_matrix transposed = Transpose(matrix);
    const bool tall = matrix.Rows() > matrix.Cols();
    // The smaller of the two products is inverted, since the larger cannot have full rank. A 4 x 3
    // matrix gives a 3 x 3 product here and a 3 x 4 result; the 4 x 4 product would have rank 3 at
    // most.
    const std::optional<dng_matrix> normal = InvertSquare(tall ? transposed * matrix : matrix * transposed);
    if (!normal) return std::nullopt;
    return tall ? *normal * transposed : transposed * *normal;
}

dng_matrix platform::DiagonalMapping(const dng_vector& from, const dng_vector& to) {
    RequireEqualSizes(from.Count(), to.Count());
    // The division is unchecked, so callers must pass a `from` without zeros.
    return Tabulate(from.Count(), from.Count(),
                    [&](int row, int column) { return row == column ? to[row] / from[row] : 0.0; });
}

/*
 * Fills both lookup tables from one gamma, and rebuilds them only when it changes.
 */
#include "common/pimage/image/gamma_table.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

namespace ovk {
namespace {

template <class Table>
void FillCurve(Table& table, double exponent) {
    // With gamma 2, 8-bit level 64 gives sqrt(64 / 255) * 255 = 127.75, stored as 127.
    const double white = static_cast<double>(table.size() - 1);
    for (std::size_t level = 0; level < table.size(); ++level) {
        // A negative gamma leaves the range.
        const double value = std::min(std::pow(static_cast<double>(level) / white, exponent) * white, white);
        table[level] = platform::Saturate<typename Table::value_type>(value);
    }
}

}  // namespace

void CGammaTable::Build(double newGamma) {
    // Comes before the comparison, because an unbuilt table has gamma 0 and would pass for up to
    // date.
    if (newGamma == 0.0) newGamma = 1.0;
    if (newGamma == gamma) return;
    gamma = newGamma;
    FillCurve(t8, 1.0 / gamma);
    FillCurve(t5, 1.0 / gamma);
}

}  // namespace ovk

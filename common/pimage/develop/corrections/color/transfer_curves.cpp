/*
 * Tabulates one of six transfer curves, chosen by mode, in parallel.
 */
#include "common/pimage/develop/corrections/color/transfer_curves.h"

#include "common/pimage/image/parallel_rows.h"
#include "platform/numeric.h"

namespace ovk {

void BuildGammaTable(GammaMode mode, std::span<std::uint32_t> table) {
    // In the order of the GammaMode enumerators, since the mode is the index.
    static constexpr double (*kCurves[])(double) = {
        [](double x) { return EncodeSRGB(x); },        DecodeSRGB<double>,
        [](double x) { return std::pow(x, 1 / 1.8); }, [](double x) { return std::pow(x, 1.8); },
        [](double x) { return std::pow(x, 1 / 2.2); }, [](double x) { return std::pow(x, 2.2); },
    };
    const auto index = static_cast<std::size_t>(mode);
    if (index >= std::size(kCurves)) return;
    // As a double, so that i / size keeps its fraction: with 65536 entries, entry 32768 under
    // Decode22 is 65536 x 0.5^2.2, stored as 14263.
    const auto size = static_cast<double>(table.size());
    ParallelRows(platform::Saturate(table.size()),
                 [&](int i) { table[i] = platform::Saturate<std::uint32_t>(size * kCurves[index](i / size)); });
}

}  // namespace ovk

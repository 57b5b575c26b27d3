// The comparisons that decide whether two recipes would give the same picture.
#pragma once

#include <algorithm>
#include <cmath>

namespace ovk {

// Equal within 1e-5 of the larger magnitude.
inline bool IsNearlyEqual(double a, double b) {
    constexpr double kAbsolute = 1e-37;
    constexpr double kRelative = 1e-5;
    if (std::abs(a - b) < kAbsolute) return true;
    const double larger = std::abs(b) > std::abs(a) ? b : a;
    return std::abs((a - b) * (1.0 / larger)) <= kRelative;
}

// Two lists of the same length whose numbers are nearly equal.
bool AreNearlyEqual(const auto& a, const auto& b) {
    return std::ranges::equal(a, b, IsNearlyEqual);
}

// Two lists of the same length whose points differ by less than 0.001 in each coordinate.
bool ArePointListsEqual(const auto& a, const auto& b) {
    constexpr double kTolerance = 0.001;
    return std::ranges::equal(a, b, [](const auto& p, const auto& q) {
        return std::abs(p.x - q.x) < kTolerance && std::abs(p.y - q.y) < kTolerance;
    });
}

}  // namespace ovk

// The sharpening response read from its description, for tests of the workers that use it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace ovk::test {

// a x b / c, rounded half away from zero; -1 for a zero divisor or a quotient that does not fit.
inline std::int64_t RoundedMulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c == 0) return -1;
    const std::int64_t product = a * b;
    const std::int64_t magnitude = (std::abs(product) + std::abs(c) / 2) / std::abs(c);
    const std::int64_t quotient = (product < 0) != (c < 0) ? -magnitude : magnitude;
    return quotient == static_cast<int>(quotient) ? quotient : -1;
}

struct Settings {
    int amount;
    int threshold;
    int detail;
};

// The rising ramp ends at the threshold, the falling one a width set by the detail further on; both correct by
// MulDiv of the difference.
inline int Sharpened(int own, int blurred, Settings settings, bool deep) {
    const int max = deep ? 65535 : 255;
    const std::int64_t rise = std::int64_t{settings.threshold} * (deep ? 256 : 1);
    const double root = 1.0 - (75 - RoundedMulDiv(settings.detail, 40, 100)) * 0.01;
    const auto fall = static_cast<std::int64_t>(root * root * max);
    const std::int64_t end = rise + fall;
    const std::int64_t k1 = RoundedMulDiv(settings.threshold, 51200, settings.amount);
    const std::int64_t k2 = RoundedMulDiv(fall, 51200, settings.amount);
    const std::int64_t difference = blurred - own;
    const std::int64_t distance = std::abs(difference);
    std::int64_t correction = 0;
    if (distance > 0 && distance <= rise) {
        correction = RoundedMulDiv(difference * (deep ? 2 : 512), distance, k1);
    } else if (distance > rise && distance < end) {
        correction = RoundedMulDiv(difference * 512, end - distance, k2);
    }
    return static_cast<int>(std::clamp<std::int64_t>(own - correction, 0, max));
}

}  // namespace ovk::test

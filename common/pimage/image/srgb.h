// The sRGB curve between linear light and encoded values, both from 0 to 1.
#pragma once

#include <cmath>
#include <concepts>

namespace ovk {

inline constexpr double kSRGBLinearLimit = 0.0031308;

template <std::floating_point Real>
Real EncodeSRGB(Real linear, Real linearLimit = static_cast<Real>(kSRGBLinearLimit)) {
    if (linear <= linearLimit) return Real(12.92) * linear;
    return Real(1.055) * std::pow(linear, Real(1 / 2.4)) - Real(0.055);
}

template <std::floating_point Real>
Real DecodeSRGB(Real encoded) {
    if (encoded <= Real(0.04045)) return encoded * Real(1 / 12.92);
    return std::pow(encoded * Real(1 / 1.055) + Real(0.055 / 1.055), Real(2.4));
}

}  // namespace ovk

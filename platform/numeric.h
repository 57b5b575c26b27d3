// The gates for numbers that come from outside: checked sizes and saturating conversions.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace platform {

// The product of the factors; nothing if one is negative or the product does not fit `Result`.
template <std::integral Result = std::uint64_t>
constexpr std::optional<Result> CheckedProduct(std::integral auto... factors) {
    Result product = 1;
    const bool fits =
        ((std::cmp_greater_equal(factors, 0) && !__builtin_mul_overflow(product, factors, &product)) && ...);
    return fits ? std::optional(product) : std::nullopt;
}

// The sum of the terms; nothing if one is negative or the sum does not fit `Result`.
template <std::integral Result = std::uint64_t>
constexpr std::optional<Result> CheckedSum(std::integral auto... terms) {
    Result sum = 0;
    const bool fits = ((std::cmp_greater_equal(terms, 0) && !__builtin_add_overflow(sum, terms, &sum)) && ...);
    return fits ? std::optional(sum) : std::nullopt;
}

// `value` limited to the range of `To`.
template <std::integral To = int, std::integral From>
constexpr To Saturate(From value) {
    using Limits = std::numeric_limits<To>;
    if (std::cmp_less(value, Limits::min())) return Limits::min();
    if (std::cmp_greater(value, Limits::max())) return Limits::max();
    return static_cast<To>(value);
}

// `value` truncated toward zero and limited to the range of `To`. NaN gives 0.
template <std::integral To = int, std::floating_point From>
constexpr To Saturate(From value) {
    using Limits = std::numeric_limits<To>;
    constexpr From kLowest = static_cast<From>(Limits::min());
    constexpr From kHighest = static_cast<From>(Limits::max());
    if constexpr (std::unsigned_integral<To> && sizeof(To) < sizeof(int)) {
        // Pixel samples take this form, which has no branch and vectorises.
        const From floored = value > kLowest ? value : kLowest;
        return static_cast<To>(static_cast<int>(floored < kHighest ? floored : kHighest));
    } else {
        if (value >= kHighest) return Limits::max();
        if (value > kLowest) return static_cast<To>(value);
        return value <= kLowest ? Limits::min() : To{0};
    }
}

// `value` rounded to the nearest integer, halves away from zero, by adding one half in its own precision.
template <std::integral To = int, std::floating_point From>
constexpr To SaturateRound(From value) {
    constexpr From kHalf = 0.5;
    if constexpr (std::unsigned_integral<To>) {
        return Saturate<To>(value + kHalf);
    } else {
        return Saturate<To>(value < 0 ? value - kHalf : value + kHalf);
    }
}

// `value` rounded to the nearest integer, halves to the even one.
template <std::integral To = int, std::floating_point From>
To SaturateRoundEven(From value) {
    return Saturate<To>(std::rint(value));
}

// The largest integer not above `value`, saturated.
template <std::integral To = int, std::floating_point From>
constexpr To SaturateFloor(From value) {
    const To whole = Saturate<To>(value);
    return static_cast<From>(whole) > value && whole > std::numeric_limits<To>::min() ? static_cast<To>(whole - 1)
                                                                                      : whole;
}

// The smallest integer not below `value`, saturated.
template <std::integral To = int, std::floating_point From>
constexpr To SaturateCeil(From value) {
    const To whole = Saturate<To>(value);
    return static_cast<From>(whole) < value && whole < std::numeric_limits<To>::max() ? static_cast<To>(whole + 1)
                                                                                      : whole;
}

}  // namespace platform

// number x numerator / denominator in 64 bits, rounded half away from zero. -1 if the denominator is 0 or the result
// does not fit.
constexpr int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const std::int64_t sign = denominator < 0 ? -1 : 1;
    const std::int64_t product = std::int64_t{number} * numerator * sign;
    const std::int64_t divisor = denominator * sign;
    const std::int64_t result = (product < 0 ? product - divisor / 2 : product + divisor / 2) / divisor;
    return std::in_range<int>(result) ? static_cast<int>(result) : -1;
}

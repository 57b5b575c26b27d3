// Numbers in settings and stroke texts. Nothing here depends on the locale.
//
// Reading skips leading white space, takes what looks like a decimal number and ignores the rest; no number gives 0.
// Values beyond the type's range saturate, so a result is always finite.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ovk {

inline constexpr std::wstring_view kWhiteSpace = L" \t\n\v\f\r";

// For int, std::int64_t, float and double. A float is read as a double and then rounded.
template <class Number>
Number ParseNumber(std::wstring_view text);
template <>
std::int64_t ParseNumber(std::wstring_view text);
template <>
int ParseNumber(std::wstring_view text);
template <>
double ParseNumber(std::wstring_view text);
template <>
float ParseNumber(std::wstring_view text);

// The nearest finite float.
float NarrowToFloat(double value);

// Like printf's %f with that many decimals.
std::wstring FormatFixed(float value, int decimals);

}  // namespace ovk

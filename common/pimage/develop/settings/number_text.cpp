/*
 * Both base readers, for 64-bit integers and doubles, strip the sign first and apply it last, so
 * in between they handle magnitudes only. The int and float readers narrow their results. For a
 * double, std::from_chars does the conversion, and when it reports a value out of range,
 * IsTooLarge decides between the largest double and zero.
 */
#include "common/pimage/develop/settings/number_text.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/numeric.h"

namespace ovk {
namespace {

bool IsDigit(wchar_t character) {
    return character >= L'0' && character <= L'9';
}

// Removes white space and a sign from the front; true for a minus.
bool TakeSign(std::wstring_view& text) {
    // For text that is all white space the search gives npos, and removing more than the size is
    // undefined.
    text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
    const bool negative = text.starts_with(L'-');
    if (negative || text.starts_with(L'+')) text.remove_prefix(1);
    return negative;
}

// Whether an unsigned number that no double can hold is too large for one, and not too small.
bool IsTooLarge(std::wstring_view number) {
    const std::wstring_view digits = number.substr(0, number.find_first_of(L"eE"));
    const auto point = static_cast<std::int64_t>(std::min(digits.find(L'.'), digits.size()));
    const auto leadingDigit = static_cast<std::int64_t>(digits.find_first_not_of(L"0."));
    const int exponent = digits.size() < number.size() ? ParseNumber<int>(number.substr(digits.size() + 1)) : 0;
    // The sum roughly gives the leading digit's power of ten: 1e400 gives 1 - 0 + 400 = 401, and
    // 0.001e-400 gives 1 - 4 - 400 = -403.
    return point - leadingDigit + exponent > 0;
}

}  // namespace

template <>
std::int64_t ParseNumber(std::wstring_view text) {
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    const bool negative = TakeSign(text);
    std::int64_t value = 0;
    for (const wchar_t character : text) {
        if (!IsDigit(character)) break;
        const int digit = character - L'0';
        // Testing before multiplying avoids overflow. Once at kLargest, the value stays there
        // whatever digits follow.
        value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
    }
    return negative ? -value : value;
}

template <>
int ParseNumber(std::wstring_view text) {
    return platform::Saturate(ParseNumber<std::int64_t>(text));
}

template <>
double ParseNumber(std::wstring_view text) {
    const bool negative = TakeSign(text);
    // Keeps out "inf", "nan" and a second sign, which from_chars could accept.
    if (text.empty() || !(IsDigit(text[0]) || text[0] == L'.')) return 0.0;

    const auto end = std::ranges::find_if_not(
        text, [](wchar_t c) { return IsDigit(c) || c == L'.' || c == L'e' || c == L'E' || c == L'+' || c == L'-'; });
    const std::string ascii(text.begin(), end);
    double value = 0.0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // from_chars leaves `value` at 0 when out of range, which already suits numbers that are too
    // small.
    if (result.ec == std::errc::result_out_of_range && IsTooLarge(text.substr(0, result.ptr - ascii.data()))) {
        value = std::numeric_limits<double>::max();
    }
    return negative ? -value : value;
}

template <>
float ParseNumber(std::wstring_view text) {
    return NarrowToFloat(ParseNumber<double>(text));
}

float NarrowToFloat(double value) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Converting a double beyond float's range is undefined, so the clamp has to come first.
    return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

std::wstring FormatFixed(float value, int decimals) {
    // The largest float has 39 digits before the point; with a sign and the point that makes 38 +
    // 3 = 41.
    constexpr int kSignDigitsAndPoint = std::numeric_limits<float>::max_exponent10 + 3;
    std::string text(kSignDigitsAndPoint + decimals, '\0');
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), double{value}, std::chars_format::fixed, decimals);
    return {text.data(), result.ptr};
}

}  // namespace ovk

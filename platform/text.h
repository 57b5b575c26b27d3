// Text in its three forms: UTF-8 (the ANSI code page), wchar_t inside a module, char16_t between modules.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// In every conversion, what is not a valid sequence becomes U+FFFD.
std::wstring ToWide(std::string_view utf8);
std::wstring ToWide(std::u16string_view utf16);
std::string ToUtf8(std::wstring_view wide);
std::string ToUtf8(std::u16string_view utf16);
std::u16string ToUtf16(std::wstring_view wide);
std::u16string ToUtf16(std::string_view utf8);

// Equality that ignores the case of ASCII letters, whatever the locale.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
bool ContainsNoCase(std::wstring_view text, std::wstring_view part);
struct LessNoCase {
    bool operator()(std::string_view a, std::string_view b) const;
    bool operator()(std::wstring_view a, std::wstring_view b) const;
};

// The text of a fixed field, up to its terminator or, if it has none, its end.
template <class Char, std::size_t Size>
std::basic_string_view<Char> FieldText(const Char (&field)[Size]) {
    return {field, std::find(field, field + Size, Char{})};
}

// Stores as many whole characters as fit before a terminator, and zeroes the rest of the field.
void StoreText(std::span<char> field, std::string_view utf8);
void StoreText(std::span<char16_t> field, std::u16string_view utf16);

// printf into a buffer of `capacity` characters, terminator included; what does not fit is cut off. In a wide
// format %s and %c take wide arguments, %S and %hs take UTF-8, and the length l is 32 bits (I64 or ll for 64).
std::wstring FormatWide(std::size_t capacity, const wchar_t* format, ...);
std::wstring FormatWideList(std::size_t capacity, const wchar_t* format, std::va_list arguments);

// FormatWide for a pattern that comes from outside: each "%s" takes the next of `texts` while they last, "%%" is a
// percent sign, and everything else stands for itself.
std::wstring SubstituteTexts(std::size_t capacity, std::wstring_view pattern,
                             std::initializer_list<std::wstring_view> texts);

}  // namespace platform

/*
 * Copies and converts C strings and double-terminated lists into owned strings or caller-supplied
 * buffers. WholeList measures a list so that its inner terminators survive the copy or conversion.
 * StoreIfItFits gives both buffer functions the same all-or-nothing rule.
 */
#include "common/pimage/image/strings.h"

#include <algorithm>

#include "platform/text.h"

namespace ovk {
namespace {

template <class Char>
std::basic_string_view<Char> WholeList(const Char* list) {
    // Each step skips a string and its terminator. For "a", "b" and the closing empty string,
    // `end` stops at offset 4 and the view has 5 characters.
    const Char* end = list;
    while (*end) end += std::char_traits<Char>::length(end) + 1;
    return {list, end + 1};
}

template <class Char>
Char* StoreIfItFits(std::span<Char> target, const std::basic_string<Char>& text) {
    if (target.empty()) return nullptr;
    target.front() = Char{};
    // Equality fails too, because the terminator needs a place: a target of 4 holds 3 characters.
    if (text.size() >= target.size()) return nullptr;
    std::copy_n(text.c_str(), text.size() + 1, target.begin());
    return target.data();
}

}  // namespace

std::string DuplicateStringA(const char* text) {
    return text ? text : "";
}

std::wstring DuplicateStringW(const wchar_t* text) {
    return text ? text : L"";
}

std::wstring MultiStringAToW(const char* list) {
    return platform::ToWide(WholeList(list ? list : ""));
}

std::wstring DuplicateMultiStringW(const wchar_t* list) {
    return std::wstring(WholeList(list ? list : L""));
}

char* WideToMultiByte(std::span<char> target, const wchar_t* text) {
    return text ? StoreIfItFits(target, platform::ToUtf8(text)) : nullptr;
}

wchar_t* MultiByteToWide(std::span<wchar_t> target, const char* text) {
    return text ? StoreIfItFits(target, platform::ToWide(text)) : nullptr;
}

}  // namespace ovk

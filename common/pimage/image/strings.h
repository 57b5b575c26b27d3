// Copying and converting the C strings that other modules hand over.
#pragma once

#include <span>
#include <string>

namespace ovk {

// Null gives an empty string.
std::string DuplicateStringA(const char* text);
std::wstring DuplicateStringW(const wchar_t* text);

// A list is a run of terminated strings that ends with an empty one. The result holds every terminator, the last too.
std::wstring MultiStringAToW(const char* list);
std::wstring DuplicateMultiStringW(const wchar_t* list);

// Convert between wide text and the ANSI code page, which is UTF-8. They answer `target`'s address, or null if an
// argument is null or the text and its terminator do not fit; `target` then holds an empty string.
char* WideToMultiByte(std::span<char> target, const wchar_t* text);
wchar_t* MultiByteToWide(std::span<wchar_t> target, const char* text);

}  // namespace ovk

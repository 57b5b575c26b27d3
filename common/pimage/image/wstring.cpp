/*
 * Fills a wide string from a pointer, a string-table id or direct writes to its buffer.
 */
#include "common/pimage/image/wstring.h"

#include <algorithm>
#include <cstdint>

#include "platform/resources.h"

namespace ovk {

WString::WString(const wchar_t* textOrId) {
    const auto value = reinterpret_cast<std::uintptr_t>(textOrId);
    if (value > UINT16_MAX) {
        Assign(textOrId);
    } else if (value != 0) {
        LoadString(static_cast<unsigned>(value));
    }
}

wchar_t* WString::GetBuffer(std::size_t minLength) {
    // Never shortens the string. Writing an earlier terminator through the pointer leaves size()
    // as it was.
    resize(std::max(size(), minLength));
    return data();
}

bool WString::LoadString(unsigned id, HMODULE module) {
    const std::wstring text = ::LoadString(module ? module : platform::ProgramModule(), id);
    if (!text.empty()) assign(text);
    // An entry with empty text counts as missing.
    return !text.empty();
}

}  // namespace ovk

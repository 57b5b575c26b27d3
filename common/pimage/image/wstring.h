#pragma once

#include <string>

#include "platform/module.h"

namespace ovk {

// A wide string that can also come from a string table.
class WString : public std::wstring {
public:
    WString() = default;
    // A pointer value from 1 to 65535 is no text, but the id of one of the program's strings.
    WString(const wchar_t* textOrId);

    // Null empties the string. `text` may point into it.
    void Assign(const wchar_t* text) { assign(text ? text : L""); }
    // The characters, after a shorter string has been padded with terminators to `minLength`.
    wchar_t* GetBuffer(std::size_t minLength);
    // From the program's table if `module` is null. False, with the string unchanged, if there is no such entry.
    bool LoadString(unsigned id, HMODULE module = nullptr);
};

}  // namespace ovk

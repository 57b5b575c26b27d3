/*
 * Defines a 16-byte identifier that compares field by field in declaration order.
 */
#pragma once

#include <array>

#include "platform/types.h"

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    std::array<BYTE, 8> Data4{};

    auto operator<=>(const GUID&) const = default;
};
static_assert(sizeof(GUID) == 16);

// Stored pixels to colours and back.
#pragma once

#include "platform/d2d/surface.h"

namespace platform::d2d {

// The stored bytes need no alignment. Integer formats round, and clamp to their range.
struct TexelFormat {
    DXGI_FORMAT format;
    std::size_t bytes;
    void (*decode)(const BYTE* texels, std::span<Color> colors);
    void (*encode)(std::span<const Color> colors, BYTE* texels);
};

// Null for a format that is not supported.
const TexelFormat* FindTexelFormat(DXGI_FORMAT format);

}  // namespace platform::d2d

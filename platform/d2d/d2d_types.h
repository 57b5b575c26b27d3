// Direct2D's plain records, enumerations and error codes, as far as they are in use.
#pragma once

#include "platform/d2d/com.h"

// Each code has its top bit set, so as a signed HRESULT it is negative and FAILED answers true for
// it. A new code must keep that bit, or callers would take it for success.
inline constexpr auto D2DERR_WRONG_STATE = static_cast<HRESULT>(0x88990001);
inline constexpr auto D2DERR_INVALID_GRAPH_CONFIGURATION = static_cast<HRESULT>(0x8899001E);
inline constexpr auto D2DERR_CYCLIC_GRAPH = static_cast<HRESULT>(0x88990020);
inline constexpr auto D2DERR_BITMAP_CANNOT_DRAW = static_cast<HRESULT>(0x88990021);
inline constexpr auto D2DERR_INVALID_TARGET = static_cast<HRESULT>(0x88990024);
inline constexpr auto D2DERR_EFFECT_IS_NOT_REGISTERED = static_cast<HRESULT>(0x88990028);
inline constexpr auto D2DERR_INVALID_PROPERTY = static_cast<HRESULT>(0x88990029);
inline constexpr auto D2DERR_UNSUPPORTED_PIXEL_FORMAT = static_cast<HRESULT>(0x88982F80);

using D2D1_RECT_L = RECT;

struct D2D1_SIZE_U {
    UINT32 width = 0;
    UINT32 height = 0;

    bool operator==(const D2D1_SIZE_U&) const = default;
};

struct D2D1_VECTOR_2F {
    float x = 0.0f;
    float y = 0.0f;
};

struct D2D1_VECTOR_4F {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// Channels are named in the order they have in memory, lowest address first: a B8G8R8A8 pixel
// starts with its blue byte.
enum DXGI_FORMAT {
    DXGI_FORMAT_UNKNOWN = 0,
    DXGI_FORMAT_R32G32B32A32_FLOAT = 2,
    DXGI_FORMAT_R16G16B16A16_UNORM = 11,
    DXGI_FORMAT_R8G8B8A8_UNORM = 28,
    DXGI_FORMAT_A8_UNORM = 65,
    DXGI_FORMAT_B8G8R8A8_UNORM = 87,
};

// Premultiplied colours are already scaled by alpha, so white at half opacity is (0.5, 0.5, 0.5,
// 0.5).
enum D2D1_ALPHA_MODE { D2D1_ALPHA_MODE_PREMULTIPLIED = 1, D2D1_ALPHA_MODE_IGNORE = 3 };

struct D2D1_PIXEL_FORMAT {
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    D2D1_ALPHA_MODE alphaMode = D2D1_ALPHA_MODE_PREMULTIPLIED;
};

// These are bits of one mask and are tested with &, so they can be combined and a new option needs
// a bit of its own.
inline constexpr UINT32 D2D1_BITMAP_OPTIONS_NONE = 0;
inline constexpr UINT32 D2D1_BITMAP_OPTIONS_TARGET = 1;
inline constexpr UINT32 D2D1_BITMAP_OPTIONS_CANNOT_DRAW = 2;
inline constexpr UINT32 D2D1_BITMAP_OPTIONS_CPU_READ = 4;

struct D2D1_BITMAP_PROPERTIES1 {
    D2D1_PIXEL_FORMAT pixelFormat;
    UINT32 bitmapOptions = D2D1_BITMAP_OPTIONS_NONE;
};

struct D2D1_MAPPED_RECT {
    // The distance in bytes from one row to the next, which may exceed the bytes that the pixels
    // fill.
    std::size_t pitch = 0;
    const BYTE* bits = nullptr;
};

enum D2D1_BUFFER_PRECISION {
    D2D1_BUFFER_PRECISION_8BPC_UNORM = 1,
    D2D1_BUFFER_PRECISION_16BPC_UNORM = 3,
    D2D1_BUFFER_PRECISION_32BPC_FLOAT = 5,
};

// The effects that need no registration. A mode that is not listed here fails the drawing with E_NOTIMPL.
#pragma once

#include "platform/d2d/effect.h"

// These identifiers never leave the process, so they need only differ.
inline constexpr GUID CLSID_D2D1GaussianBlur{0xD2D1, 1};
inline constexpr GUID CLSID_D2D1Scale{0xD2D1, 2};
inline constexpr GUID CLSID_D2D1Border{0xD2D1, 3};
inline constexpr GUID CLSID_D2D1ArithmeticComposite{0xD2D1, 4};

// The output has the input's extent and does not fade towards its edges.
inline constexpr UINT32 D2D1_BORDER_MODE_HARD = 1;

// Mirrors the image at its edges. Every optimisation gives the same pixels.
inline constexpr UINT32 D2D1_GAUSSIANBLUR_PROP_STANDARD_DEVIATION = 0;  // float, in pixels
inline constexpr UINT32 D2D1_GAUSSIANBLUR_PROP_OPTIMIZATION = 1;
inline constexpr UINT32 D2D1_GAUSSIANBLUR_PROP_BORDER_MODE = 2;
inline constexpr UINT32 D2D1_GAUSSIANBLUR_OPTIMIZATION_SPEED = 0;
inline constexpr UINT32 D2D1_GAUSSIANBLUR_OPTIMIZATION_BALANCED = 1;
inline constexpr UINT32 D2D1_GAUSSIANBLUR_OPTIMIZATION_QUALITY = 2;

// Scales about the origin, by pixel centres, to the nearest whole size of at least 1. Linear is the default; the
// cubic modes are the same, and widen their kernel when they reduce.
inline constexpr UINT32 D2D1_SCALE_PROP_SCALE = 0;  // D2D1_VECTOR_2F
inline constexpr UINT32 D2D1_SCALE_PROP_INTERPOLATION_MODE = 2;
inline constexpr UINT32 D2D1_SCALE_PROP_BORDER_MODE = 3;
inline constexpr UINT32 D2D1_SCALE_INTERPOLATION_MODE_LINEAR = 1;
inline constexpr UINT32 D2D1_SCALE_INTERPOLATION_MODE_CUBIC = 2;
inline constexpr UINT32 D2D1_SCALE_INTERPOLATION_MODE_HIGH_QUALITY_CUBIC = 5;

// Extends the image without end.
inline constexpr UINT32 D2D1_BORDER_PROP_EDGE_MODE_X = 0;
inline constexpr UINT32 D2D1_BORDER_PROP_EDGE_MODE_Y = 1;
inline constexpr UINT32 D2D1_BORDER_EDGE_MODE_CLAMP = 0;

// x * a * b + y * a + z * b + w of the inputs a and b, in all four channels and without clamping.
inline constexpr UINT32 D2D1_ARITHMETICCOMPOSITE_PROP_COEFFICIENTS = 0;  // D2D1_VECTOR_4F

namespace platform::d2d {

// Null for any other class.
ComPtr<ID2D1Effect> CreateBuiltInEffect(const GUID& classId);

}  // namespace platform::d2d

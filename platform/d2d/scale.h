#pragma once

#include "platform/d2d/surface.h"

namespace platform::d2d {

enum class Interpolation {
    Linear,
    Cubic,  // Catmull-Rom, widened when it reduces.
};

// The rectangle scaled about the origin and rounded; never empty. The factors are positive and finite.
RECT ScaledRect(const RECT& rect, D2D1_VECTOR_2F scale);

// The part `wanted` of the scaled image. Only pixels of the source count, so edges keep their colour.
Surface Resample(const Surface& source, D2D1_VECTOR_2F scale, Interpolation interpolation, const RECT& wanted);

}  // namespace platform::d2d

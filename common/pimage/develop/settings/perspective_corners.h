#pragma once

#include <span>

#include "platform/types.h"

namespace ovk {

// Moves an image's corners (top left, top right, bottom right, bottom left) as the four sliders of the perspective
// section ask. Sliders so far out that they fold the image can give positions that are not finite.
void ApplyPerspectiveToCorners(std::span<double, 4> x, std::span<double, 4> y, SIZE image, int horizontal, int vertical,
                               int trapezoidH, int trapezoidV);

}  // namespace ovk

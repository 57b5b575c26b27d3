#pragma once

#include "platform/d2d/surface.h"

namespace platform::d2d {

// A Gaussian blur of the image mirrored at its edges, at a cost that does not grow with the deviation.
Surface Blur(const Surface& source, float deviation);

}  // namespace platform::d2d

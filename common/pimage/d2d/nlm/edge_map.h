#pragma once

#include "common/pimage/image/dib_ptr.h"

namespace ovk {

// An 8-bit grey image of `gain` times the Sobel gradient of the slightly blurred brightness. It is 0 on the border,
// and where the gradient does not exceed `threshold` x 255. Empty on failure.
CDIBPtr EdgeMagnitudeMap(const CDIBPtr& image, float gain, float threshold);

// A run of CGaussianBlur with its defaults.
CDIBPtr BlurPlane(const CDIBPtr& plane, float radius);

}  // namespace ovk

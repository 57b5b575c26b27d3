// Moving a 64-bit image between linear light and gamma 1.8, in which patches of RAW data are blended.
#pragma once

#include <array>

#include "common/pimage/image/dib_ptr.h"

namespace ovk {

// One for each sample of a pixel, in memory order.
using SampleGains = std::array<double, 4>;

// A new image with the source's flags: the gain, clamped, then the power. Empty unless the source has 64 bits.
CDIBPtr GammaEncodeWithGains(const CDIBPtr& src, const SampleGains& gains);

// In place: the power, then the gain, clamped. False, with nothing changed, unless the image has 64 bits.
bool GammaDecodeWithGains(const CDIBPtr& image, const SampleGains& gains);

}  // namespace ovk

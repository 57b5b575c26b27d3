#pragma once

#include "common/pimage/develop/settings/develop_params.h"

namespace ovk {

// The look of a recipe, on a developed image: skin tune, dehaze, photo effect, look-up table, added colour, gradient
// map and grain, in that order. `size` is the image's size as the viewer sees it. The source itself if no effect is on;
// a 64-bit source is made opaque. Empty if an effect fails, as the middle three do without a Direct2D device, or if it
// is cancelled; but if the grain layer cannot be enlarged, or its blend fails uncancelled, the source without any
// effect.
CDIBPtr ApplyEffects(const CDIBPtr& source, const CDevelopParams& params, SIZE size);

}  // namespace ovk

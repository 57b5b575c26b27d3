#pragma once

#include <vector>

#include "common/pimage/develop/corrections/lighting/light_curve.h"

namespace ovk {

// At [level x 256 + value], what that level's gain makes of an 8-bit value; a gain of 1 leaves it. The gain acts in a
// space that compresses highlights. `asGain` divides each entry by its value, so that it can scale a 16-bit sample.
std::vector<float> BuildLocalToneTable(const GainCurve& curve, bool asGain);

}  // namespace ovk

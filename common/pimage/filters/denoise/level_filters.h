// What the pyramid denoisers do to one level. All take planes of 8 or 16 bits, and fail on anything else or if
// cancelled. A destination has the size and depth of its source.
#pragma once

#include "common/pimage/image/dib_ptr.h"
#include "common/pimage/image/progress.h"

namespace ovk {

// Shrinks details below `threshold`, in 8-bit units, quadratically toward none, and mixes that in by `blend`.
bool CoreDetailLevel(const CDIBPtr& level, double threshold, double blend);

// Mixes in the 5 x 5 hybrid median by `weight`, from 0 to 1. `destination` may be `source`.
bool PyramidLevelMedianBlend(const CDIBPtr& source, const CDIBPtr& destination, double weight, Progress progress = {});

// The median blend, if `weight` is positive, as a plane that a pyramid may overwrite: with `inPlace` the plane itself,
// and otherwise a new one.
CDIBPtr MedianBlendedPlane(const CDIBPtr& plane, double weight, Progress progress, bool inPlace);

// Mixes in, by `blend`, the mean over a disc in which a sample weighs less the more it differs from the centre.
// `width` is that of the weights' Cauchy curve, with 1 for the whole range of an 8-bit sample. `destination` is
// another image.
bool SmoothPyramidLevel(const CDIBPtr& source, const CDIBPtr& destination, double blend, double width, int radius,
                        Progress progress = {});

}  // namespace ovk

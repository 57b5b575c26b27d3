#pragma once

#include "common/pimage/filters/framework/gaussian_blur.h"

namespace ovk {

// The blur of stamps, masks and patches: exact sums, and 64 bits on the CPU. Empty on failure or cancellation.
inline CDIBPtr TentBlur(const CDIBPtr& src, double radius, Progress progress = {}) {
    CGaussianBlurParams params;
    params.radius = static_cast<float>(radius);
    params.boxKernel = true;
    params.gpuFor64Bit = false;
    params.SetProgress(progress);
    return CGaussianBlur().Run(src, params);
}

}  // namespace ovk

// Filtered rescaling: a kernel applied along the rows, then along the columns.
#pragma once

#include <limits>

#include "common/pimage/filters/resample/kernels.h"
#include "common/pimage/image/dib.h"
#include "common/pimage/image/progress.h"

namespace ovk {

struct SeparableOptions {
    ResampleKernel kernel = kLanczos3Kernel;
    // 64-bit pixels are summed in single precision instead of integers.
    bool useFloatPath = true;
    // The destination's memory rows to write; clipped to the image.
    int firstRow = 0;
    int endRow = std::numeric_limits<int>::max();
};

// Scales all channels of `src` to the size of `dst`, which has the same depth. 8-bit samples are taken as levels,
// whatever the colour table says. Where all pixels under the kernel are equal, they are copied exactly.
//
// Reports finished columns. False if the format is none of the five layouts, memory runs out or the callback stops it.
[[nodiscard]] bool ResampleSeparable(const CDIB& src, CDIB& dst, const SeparableOptions& options, Progress progress);

}  // namespace ovk

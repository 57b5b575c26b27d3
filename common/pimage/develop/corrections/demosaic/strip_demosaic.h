// Demosaicing by linear minimum mean-square-error interpolation, in sixteen strips side by side.
#pragma once

#include <cstdint>

#include "common/pimage/develop/corrections/demosaic/mosaic.h"
#include "common/pimage/image/progress.h"

namespace ovk {

struct DemosaicRequest {
    MosaicRows pixels;
    std::uint32_t patternCode = 0;
    int medianPasses = 0;  // Of the colour differences; for Bayer codes only.
};

// Works in place, and gives the same samples on any number of processors. Reports rows, on the calling thread.
// False if it was cancelled or memory ran out; the mosaic is then partly done.
bool StripDemosaic(const DemosaicRequest& request, Progress progress);

// Fills the missing samples of the 16 outermost rows and columns from 5 x 5 means.
void BorderInterpolate(const DemosaicRequest& request);

}  // namespace ovk

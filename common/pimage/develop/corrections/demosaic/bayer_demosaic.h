// The two ways to run the Bayer passes over a mosaic. Both work in place, and answer false if the record is not
// supported, memory runs out or the run is cancelled.
#pragma once

#include "common/pimage/develop/corrections/demosaic/demosaic.h"
#include "common/pimage/develop/corrections/demosaic/mosaic.h"

namespace ovk {

// Memory rows [first, end).
struct RowBand {
    int first = 0;
    int end = 0;
};

// The record's band within `height` rows.
RowBand BandOf(const CDemosaikParams& params, int height);

bool RunPasses(MosaicRows mosaic, const CDemosaikParams& params);

// Thins the rows by the record's step, and treats a second green as green. A tall mosaic is done in two halves side by
// side, whose seam is then replaced by a strip done on its own.
bool RunTiledDemosaic(MosaicRows mosaic, const CDemosaikParams& params);

}  // namespace ovk

// Resizing that copies pixels and mixes none. Both answer an empty handle on failure.
#pragma once

#include "common/pimage/image/dib.h"
#include "common/pimage/image/progress.h"

namespace ovk {

// For 8-bit grey, to any size. Pixel i takes the one nearest to i x source size / size. Reports rows.
CDIBPtr ResampleNearestGray8(const CDIB& src, SIZE size, Progress progress);

// For every depth, to a size with no side larger than the source's. Keeps the format and the colour table.
CDIBPtr ShrinkNearest(const CDIB& src, SIZE size);

}  // namespace ovk

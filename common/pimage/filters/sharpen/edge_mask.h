// The map of edges to which the unsharp mask can be limited.
#pragma once

#include "common/pimage/filters/sharpen/sharpen_area.h"
#include "common/pimage/image/dib.h"
#include "common/pimage/image/progress.h"

namespace ovk {

struct EdgeMap {
    // Empty if the grey copy or the map could not be made, or if cancelled.
    CDIBPtr mask;
    // False if the map is missing, or was left all zero because the grey copy could not be blurred.
    bool complete = false;
    bool cancelled = false;
};

// The Sobel gradient's magnitude in the slightly blurred grey of `image`, inside a frame of zeros. It has 16 bits if
// the image's samples do, and otherwise 8.
EdgeMap MakeEdgeMask(const CDIBPtr& image, Progress progress);

struct EdgeBlend {
    int maskAmount = 0;     // In percent: the higher, the stronger an edge must be. Up to 0, everything is an edge.
    bool showMask = false;  // Writes the weight as grey instead.
};

// Takes the colours of `result` back toward those of `src` where `mask` has no edge. The mask has the result's size or
// else lies over the source; one that does not cover the area, or is no grey image, leaves the result as it is.
// False only if cancelled.
bool BlendWithMask(const CDIB& src, const CDIB& result, const CDIB& mask, const SharpenArea& area, EdgeBlend blend,
                   Progress progress);

}  // namespace ovk

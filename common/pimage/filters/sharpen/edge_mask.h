// The map of edges to which the unsharp mask can be limited.
#pragma once

#include "common/pimage/filters/sharpen/sharpen_area.h"
#include "common/pimage/image/dib.h"
#include "common/pimage/image/progress.h"

namespace ovk {

// The Sobel gradient's magnitude in the slightly blurred grey of `image`, inside a frame of zeros. It has 16 bits if
// the image's samples do, and otherwise 8. Empty on failure or cancellation.
CDIBPtr MakeEdgeMask(const CDIBPtr& image, Progress progress);

struct EdgeBlend {
    int maskAmount = 0;     // In percent: the higher, the stronger an edge must be. Up to 0, everything is an edge.
    bool showMask = false;  // Writes the weight as grey instead.
};

// Takes the colours of `result` back toward those of `src` where `mask` has no edge. The mask has the result's size or
// else lies over the source. False if it does not cover the area, or if cancelled.
bool BlendWithMask(const CDIB& src, const CDIB& result, const CDIB& mask, const SharpenArea& area, EdgeBlend blend,
                   Progress progress);

}  // namespace ovk

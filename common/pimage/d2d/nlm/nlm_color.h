#pragma once

#include <array>

#include "common/pimage/d2d/nlm/nlm_plane.h"

namespace ovk {

// Denoised Cb and Cr.
using ChromaPlanes = std::array<CDIBPtr, 2>;

// Denoises an image of 24, 32 or 64 bits as three 16-bit planes, and keeps its alpha. Those of `chromaPlanes` that
// have the image's size are taken as done, whatever they were made from; the others are replaced. If either plane's
// settings show detail, the plane whose settings do not is flat. Empty on failure or cancellation.
CDIBPtr DenoiseColor(const CDIBPtr& source, PlaneSettings luma, PlaneSettings chroma, Progress progress, bool inPlace,
                     ChromaPlanes& chromaPlanes);

}  // namespace ovk

// Conversions among 24 bits, 5-5-5 and the formats with a colour table. Each gives a new image whose header has the
// source's signs, reports rows, and is empty if cancelled or if the source has none of these formats.
#pragma once

#include "common/pimage/image/convert/convert.h"

namespace ovk {

// Picks the converter of the target; answers `src` if there is nothing to do.
CDIBPtr ConvertDIBBits(const CDIBPtr& src, PixelFormat target, Progress progress = {}, TargetPalette palette = {});

// Where colours or levels are lost, these diffuse the error.
CDIBPtr ConvertBitsToMono1(const CDIBPtr& src, Progress progress = {});
CDIBPtr ConvertBitsToIndexed1(const CDIBPtr& src, Progress progress = {});
CDIBPtr ConvertBitsToGray4(const CDIBPtr& src, Progress progress = {});
CDIBPtr ConvertBitsToIndexed4(const CDIBPtr& src, Progress progress = {}, TargetPalette palette = {});
CDIBPtr ConvertBitsToIndexed8(const CDIBPtr& src, Progress progress = {}, TargetPalette palette = {});

CDIBPtr ConvertBitsToGray8(const CDIBPtr& src, Progress progress = {});
// With an ordered dither.
CDIBPtr ConvertBitsToRGB555(const CDIBPtr& src, Progress progress = {});
// Also takes 32 bits.
CDIBPtr ConvertBitsToBGR24(const CDIBPtr& src, Progress progress = {});

enum class ReduceDither { None = 0, Ordered = 1, ErrorDiffusion = 2, MedianCut = 3 };

// To 8 bits with 2 to 256 colours: a colour cube, which needs 8 or more, or at most 236 by median cut. The colour
// table has `colors` entries: the chosen colours, then the grey ramp's. Or, with `colors` 0 and one of the first two
// dithers, to 16 bits. Empty for any other request.
CDIBPtr ReduceColors(const CDIBPtr& src, ReduceDither dither, int targetBits, int colors);

}  // namespace ovk

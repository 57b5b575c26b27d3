// The coverage of a brush stroke: a soft disc, stamped at each of its points.
#pragma once

#include <span>

#include "common/pimage/image/blend/blend_layer.h"
#include "common/pimage/image/dib.h"

namespace ovk {

inline PixelFormat MaskFormatFor(const CDIB& image) {
    return image.Is16BitPerSample() ? PixelFormat::Gray16 : PixelFormat::Gray8;
}

inline LayerBlendParams OpaqueLayerAt(POINT position) {
    return {.x = position.x, .y = position.y, .opacityPercent = 100};
}

// The last stamp that was made.
struct BrushStampCache {
    CDIBPtr stamp;
    int diameter = 0;
    int feather = 0;
};

// A grey square of side diameter + 2 x feather, with 8 or 16 bits, that holds a disc blurred by the feather. The disc
// is centred on the pixel (side / 2, side / 2) counted from the top left. Empty on failure.
CDIBPtr MakeBrushStamp(BrushStampCache& cache, int diameter, int feather, int bitsPerPixel);

// The part `window` of the mask that a stroke through `points` has on `image`. Empty on failure.
CDIBPtr PaintStrokeMask(const CDIB& image, const RECT& window, std::span<const POINT> points, int diameter,
                        int feather);

}  // namespace ovk

// Mixing a layer into an image by blend mode, opacity and masks.
//
// Either mask may be empty. A mask is grey, has the size of its image, and has 16 bits exactly when the image's
// samples have; 0 leaves a pixel alone. 1-bit and 4-bit pixels are copied wherever no mask is 0. 5-5-5 pixels can
// only be copied: in Normal mode, at 100 percent and without masks.
#pragma once

#include <optional>

#include "common/pimage/image/blend/blend_mode.h"
#include "common/pimage/image/dib_ptr.h"
#include "common/pimage/image/progress.h"

namespace ovk {

// Positions are in the destination, counted from its top.
struct LayerBlendParams {
    LayerAlphaMode alphaMode = LayerAlphaMode::ColorOnly;
    int x = 0;
    int y = 0;
    LayerBlendMode mode = LayerBlendMode::Normal;
    int opacityPercent = 0;  // 0 to 100.
    std::optional<RECT> clipRect;
    std::optional<int> screenOverlayWeight;  // 0 to 255. Used at 24 bits only.
};

// In place, after converting the layer to the destination's format. False, with nothing written, if a mask does not
// fit. A layer that misses the destination is no failure.
bool BlendLayer(const CDIBPtr& dst, const CDIBPtr& dstMask, const CDIBPtr& layer, const CDIBPtr& layerMask,
                const LayerBlendParams& params);

// The same on a copy of `base`, and with 8-bit masks widened where needed. Empty on failure or cancellation.
CDIBPtr BlendLayerToCopy(const CDIBPtr& base, const CDIBPtr& baseMask, const CDIBPtr& layer, const CDIBPtr& layerMask,
                         const LayerBlendParams& params, Progress progress = {});

// In place, with a layer of the destination's depth. A callback that has a context hears of every tenth memory row of
// the calling thread's share, out of the number of rows covered; if it cancels, finished rows stay blended. Normal
// mode at 100 percent with no mask, or only the layer's, reports nothing.
bool BlendLayerImpl(const CDIBPtr& dst, const CDIBPtr& dstMask, const CDIBPtr& layer, const CDIBPtr& layerMask,
                    const LayerBlendParams& params, Progress progress = {});

}  // namespace ovk

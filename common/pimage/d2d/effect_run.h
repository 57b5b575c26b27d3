// Drawing a DIB through a Direct2D effect.
#pragma once

#include <functional>

#include "common/pimage/d2d/direct2d_context_wrapper.h"
#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

// Answers the effect whose output is the filtered image, with its inputs set; null on failure.
using EffectBuilder =
    std::function<ComPtr<ID2D1Effect>(const ContextWrapperPtr& wrapper, const ComPtr<ID2D1Bitmap1>& source)>;

// CImageFilter::RunDirect2DEffect for any effect: `src` drawn through it, on a new context, into an image of
// `targetSize`. That has 64 bits if the source has, is grey if the source is, and otherwise has 32 bits. Empty on
// failure, and unless the process-wide Direct2D manager exists.
CDIBPtr RunDirect2DEffect(const CDIBPtr& src, SIZE targetSize, const EffectBuilder& builder);

// Draws the effect's output at the origin, over what the target holds.
void DrawEffectOutput(ID2D1DeviceContext& context, ID2D1Effect& effect);

// The effect's output in a new image of 64 or 32 bits; empty on failure.
CDIBPtr RenderEffectToDIB(CDirect2DContextWrapper& wrapper, ID2D1Effect& effect, SIZE size, bool use16Bit);

// A grey bitmap has only an alpha channel, which effects pass over. So a grey source is drawn as colour and the
// result made grey again; both calls leave any other source alone.
CDIBPtr GrayToDrawable(const CDIBPtr& src);
CDIBPtr RestoreGray(const CDIBPtr& drawn, PixelFormat sourceFormat);

// What the filters that run on an effect have in common.
FilterTraits EffectFilterTraits(FilterType type, int nameId);

}  // namespace ovk

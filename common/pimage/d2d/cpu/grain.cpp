/*
 * Makes film grain from a small mid-grey bitmap that gets noise, a blur and an enlargement to the
 * image's size, and is then blended over a copy in overlay mode. An empty handle from one step
 * passes through the next ones to the caller. The unblurred noise stays in m_grainLayer, so a
 * change of sharpness or amount alone reuses it.
 */
#include "common/pimage/d2d/cpu/grain.h"

#include <algorithm>

#include "common/pimage/filters/basic/add_noise.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
#include "common/pimage/filters/resample/resample.h"
#include "common/pimage/image/blend/blend_layer.h"
#include "common/pimage/image/fill.h"

namespace ovk {
namespace {

constexpr int kFinestGrain = 1;
constexpr int kCoarsestGrain = 100;
// Two 99ths: the 99 steps from size 1 to size 100 widen a grain from one pixel to three.
constexpr float kPixelsPerSizeStep = 0.02020202f;
constexpr float kRadiusPerSharpness = 0.06666667f;
constexpr COLORREF kMidGray = RGB(128, 128, 128);
constexpr int kNoiseDensity = 500;

SIZE TextureSize(SIZE image, int grainSize) {
    const int steps = std::clamp(grainSize, kFinestGrain, kCoarsestGrain) - kFinestGrain;
    const float scale = 1.0f / (steps * kPixelsPerSizeStep + 1.0f);
    // At size 100 the scale is a third, so an image 3000 pixels wide gets a texture about 1000
    // wide. The lower limit of 1 keeps a tiny image from asking for an empty bitmap.
    return {std::max(platform::Saturate(image.cx * scale), 1), std::max(platform::Saturate(image.cy * scale), 1)};
}

CDIBPtr Soften(const CDIBPtr& texture, const CGrainParams& params) {
    if (!texture || params.sharpness == 0) return texture;
    CGaussianBlurParams blur;
    blur.radius = params.sharpness * kRadiusPerSharpness;
    blur.SetProgress(params.RowProgress());
    return CGaussianBlur().Run(texture, blur);
}

}  // namespace

CDIBPtr CGrain::CreateGrainLayer(const CDIBPtr& blank) {
    if (!blank || !FillDIB(blank, kMidGray, 0)) return {};
    CAddNoiseParams noise;
    noise.m_density = kNoiseDensity;
    noise.m_greyFill = true;
    return CAddNoise().Run(blank, noise);
}

CDIBPtr CGrain::RenderGrain(SIZE imageSize, const CGrainParams& params) {
    return EnlargeTexture(SoftenedTexture(imageSize, params), imageSize, params.RowProgress());
}

CDIBPtr CGrain::SoftenedTexture(SIZE imageSize, const CGrainParams& params) {
    const SIZE size = TextureSize(imageSize, params.size);
    // A layer that could not be made is stored as empty, so the next call tries again.
    if (!m_grainLayer || m_grainLayer->GetSize() != size) {
        m_grainLayer = CreateGrainLayer(CreateDIB(size.cx, size.cy, PixelFormat::BGR24));
    }
    // At sharpness 0 this is the kept layer itself and not a copy, so writing to it would change
    // later grain.
    return Soften(m_grainLayer, params);
}

CDIBPtr CGrain::EnlargeTexture(const CDIBPtr& texture, SIZE imageSize, Progress progress) {
    if (!texture) return {};
    CResampleParams resample;
    resample.m_width = imageSize.cx;
    resample.m_height = imageSize.cy;
    resample.m_method = ResampleMethod::Lanczos3;
    resample.SetProgress(progress);
    return CResample().Run(texture, resample);
}

CDIBPtr CGrain::Filter(const CDIBPtr& src, CGrainParams& params) {
    const CDIBPtr grain = RenderGrain(src->GetSize(), params);
    if (!grain) return {};
    return BlendLayerToCopy(src, {}, grain, {}, {.mode = LayerBlendMode::Overlay, .opacityPercent = params.amount},
                            params.RowProgress());
}

}  // namespace ovk

/*
 * Carries a DIB through an effect and back: grey is widened to colour, uploaded, drawn into a
 * blank target, read back and made grey again. RunDirect2DEffect makes the whole trip on a new
 * context, while CD2DEffectRenderer uses the same helpers on a context that it keeps.
 */
#include "common/pimage/d2d/effect_run.h"

#include "common/pimage/d2d/direct2d_manager.h"
#include "common/pimage/image/convert/convert.h"

namespace ovk {

CDIBPtr RunDirect2DEffect(const CDIBPtr& src, SIZE targetSize, const EffectBuilder& builder) {
    const auto manager = CDirect2DManager::GetInstance();
    // The manager only has to exist; the context comes from a static method.
    if (!manager || !src) return {};
    const bool use16Bit = src->Is16BitPerSample();
    const ContextWrapperPtr wrapper = CDirect2DManager::GetDeviceContext(use16Bit);
    if (!wrapper) return {};

    const ComPtr<ID2D1Bitmap1> input = wrapper->GetD2DBitmapFromDIB(GrayToDrawable(src));
    // The builder runs only with a valid input, so it need not test the bitmap for null.
    const ComPtr<ID2D1Effect> effect = input ? builder(wrapper, input) : nullptr;
    if (!effect) return {};
    return RestoreGray(RenderEffectToDIB(*wrapper, *effect, targetSize, use16Bit), src->GetFormat());
}

void DrawEffectOutput(ID2D1DeviceContext& context, ID2D1Effect& effect) {
    context.DrawImage(*effect.GetOutput());
}

CDIBPtr RenderEffectToDIB(CDirect2DContextWrapper& wrapper, ID2D1Effect& effect, SIZE size, bool use16Bit) {
    const ComPtr<ID2D1Bitmap1> target = wrapper.GetBlankD2DBitmap(
        ToSizeU(size), use16Bit ? DXGI_FORMAT_R16G16B16A16_UNORM : DXGI_FORMAT_B8G8R8A8_UNORM);
    if (!target) return {};

    const ComPtr<ID2D1DeviceContext> context = wrapper.GetDeviceContext();
    context->BeginDraw();
    context->SetTarget(target);
    // Clearing without a colour makes the target transparent, and so pixels that the effect's
    // output does not cover stay transparent.
    context->Clear();
    DrawEffectOutput(*context, effect);
    // The drawing calls above return no result, so a failed drawing first shows here, and the
    // target is read back only on success.
    const HRESULT result = wrapper.EndDraw();
    // This is done on failure too: CD2DEffectRenderer's context outlives the call and would
    // otherwise keep the bitmap as its target.
    context->SetTarget(nullptr);
    return SUCCEEDED(result) ? wrapper.GetDIBFromD2DBitmap(target) : CDIBPtr();
}

CDIBPtr GrayToDrawable(const CDIBPtr& src) {
    if (!src || !IsGrayFormat(src->GetFormat())) return src;
    return ConvertPixelFormat(src, src->Is16BitPerSample() ? PixelFormat::RGBA64 : PixelFormat::BGRA32);
}

CDIBPtr RestoreGray(const CDIBPtr& drawn, PixelFormat sourceFormat) {
    if (!IsGrayFormat(sourceFormat)) return drawn;
    if (sourceFormat == PixelFormat::Gray16) return ConvertPixelFormat(drawn, sourceFormat);
    // The direct conversion from 32 bits takes the blue channel, not the luminance.
    return ConvertPixelFormat(ConvertPixelFormat(drawn, PixelFormat::BGR24), sourceFormat);
}

FilterTraits EffectFilterTraits(FilterType type, int nameId) {
    return {
        .type = type, .nameId = nameId, .formats = {PixelFormat::RGBA64, PixelFormat::BGRA32}, .supportsAlpha = true};
}

}  // namespace ovk

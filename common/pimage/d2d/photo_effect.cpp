/*
 * Recolours an image through one of the built-in lookup images. Filter passes MakeD2DEffect to
 * RunDirect2DEffect as a callback, which turns the effect index into an image ID, creates the
 * effect and connects the source.
 */
#include "common/pimage/d2d/photo_effect.h"

#include "common/pimage/d2d/effects/effect_photo_effect.h"

namespace ovk {

CPhotoEffect::CPhotoEffect() : ImageFilter(EffectFilterTraits(FilterType::PhotoEffect, 8240)) {}

ComPtr<ID2D1Effect> CPhotoEffect::MakeD2DEffect(const ContextWrapperPtr& wrapper, const ComPtr<ID2D1Bitmap1>& source,
                                                const CPhotoEffectParams& params) {
    using Effect = CD2DEffectPhotoEffect;
    const auto imageId = CPhotoEffectResourceSource::GetImageID(params.m_effectIndex);
    ComPtr<ID2D1Effect> effect;
    // The order counts: an empty imageId must stop here, before it is dereferenced below, and the
    // class must be registered before CreateEffect can find its ID.
    if (!imageId || FAILED(Effect::Register(*wrapper->GetFactory())) ||
        FAILED(wrapper->GetDeviceContext()->CreateEffect(Effect::kClassId, effect))) {
        return nullptr;
    }
    effect->SetValue(Effect::kColorLUTID, UINT32{*imageId});
    effect->SetInput(0, source);
    return effect;
}

CDIBPtr CPhotoEffect::Filter(const CDIBPtr& src, CPhotoEffectParams& params) {
    return ovk::RunDirect2DEffect(src, src->GetSize(), [&](const auto& wrapper, const auto& source) {
        return MakeD2DEffect(wrapper, source, params);
    });
}

}  // namespace ovk

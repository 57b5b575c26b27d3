/*
 * Mixes a fixed share of one colour into an image through a Direct2D effect. Filter passes
 * RunDirect2DEffect a callback that builds the effect for the context and source bitmap it is
 * given, and the result has the source's size.
 */
#include "common/pimage/d2d/add_color.h"

#include "common/pimage/d2d/effects/effect_add_solid_color.h"

namespace ovk {
namespace {

// Dividing by 256 keeps a channel just below 1: 255 becomes 0.99609375 and 128 becomes 0.5.
constexpr float kByteLevels = 256.0f;
constexpr float kColorShare = 0.3f;

}  // namespace

CAddColor::CAddColor() : ImageFilter(EffectFilterTraits(FilterType::AddColor, 8226)) {}

ComPtr<ID2D1Effect> CAddColor::MakeD2DEffect(const ContextWrapperPtr& wrapper, const ComPtr<ID2D1Bitmap1>& source,
                                             const CAddSolidColorParams& params) {
    using Effect = CD2DEffectAddSolidColor;
    ComPtr<ID2D1Effect> effect;
    // Registration has to come first, since the factory cannot create an effect whose class id it
    // does not know. If either call returns anything but S_OK, there is no effect.
    if (Effect::Register(*wrapper->GetFactory()) != S_OK ||
        wrapper->GetDeviceContext()->CreateEffect(Effect::kClassId, effect) != S_OK) {
        return nullptr;
    }
    effect->SetValue(Effect::kRed, GetRValue(params.m_color) / kByteLevels);
    effect->SetValue(Effect::kGreen, GetGValue(params.m_color) / kByteLevels);
    effect->SetValue(Effect::kBlue, GetBValue(params.m_color) / kByteLevels);
    effect->SetValue(Effect::kAlpha, kColorShare);
    effect->SetInput(0, source);
    return effect;
}

CDIBPtr CAddColor::Filter(const CDIBPtr& src, CAddSolidColorParams& params) {
    return ovk::RunDirect2DEffect(src, src->GetSize(), [&](const auto& wrapper, const auto& source) {
        return MakeD2DEffect(wrapper, source, params);
    });
}

}  // namespace ovk

/*
 * Runs the dehaze effect over an image: Filter has the renderer prepare it, sets its values and
 * then renders.
 */
#include "common/pimage/d2d/dehaze.h"

#include "common/pimage/d2d/effect_renderer.h"
#include "common/pimage/d2d/effect_run.h"
#include "common/pimage/d2d/effects/effect_dehaze.h"

namespace ovk {

CDehaze::CDehaze() : ImageFilter(EffectFilterTraits(FilterType::Dehaze, 8244)) {}

// Defined here because the header only declares CD2DEffectRenderer, and unique_ptr needs the whole
// type to delete it.
CDehaze::~CDehaze() = default;

CDIBPtr CDehaze::Filter(const CDIBPtr& src, CDehazeParams& params) {
    using Effect = CD2DEffectDehaze;
    if (!m_renderer) m_renderer = std::make_unique<CD2DEffectRenderer>(src->Is16BitPerSample());
    const ComPtr<ID2D1Effect> effect = m_renderer->Prepare(src, Effect::Register, Effect::kClassId);
    if (!effect) return {};
    effect->SetValue(Effect::kAmount, params.m_amount);
    effect->SetValue(Effect::kImageSize, ToVector(src->GetSize()));
    return m_renderer->Render();
}

}  // namespace ovk

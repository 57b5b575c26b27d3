/*
 * Runs the skin effect through a renderer that is made on first use and then kept. Filter prepares
 * the effect for the source, sets its values and only then renders.
 */
#include "common/pimage/d2d/skin_tune.h"

#include <cmath>

#include "common/pimage/d2d/effect_renderer.h"
#include "common/pimage/d2d/effect_run.h"
#include "common/pimage/d2d/effects/effect_skin_tune.h"

namespace ovk {
namespace {

constexpr float kLeastRadius = 0.0005f;
constexpr float kRadiusRange = 0.02f;

float Diagonal(double width, double height) {
    return static_cast<float>(std::sqrt(width * width + height * height));
}

}  // namespace

CSkinTune::CSkinTune() : ImageFilter(EffectFilterTraits(FilterType::SkinTune, 8238)) {}

CSkinTune::~CSkinTune() = default;

float CSkinTune::GetEffectRadius(const CSkinTuneParams& params, SIZE source) {
    // Squaring gives finer control over small radii: 0.5 gives 0.25 * 0.02 + 0.0005 = 0.0055.
    const float reference = Diagonal(params.m_referenceWidth, params.m_referenceHeight);
    // Keeps the radius the same in pixels as on the reference image. Settings made at 4000 x 3000
    // and used at 2000 x 1500 double the share, as the diagonal is halved.
    const float scale = params.m_referenceWidth != 0 ? reference / Diagonal(source.cx, source.cy) : 1.0f;
    return (params.m_radius * params.m_radius * kRadiusRange + kLeastRadius) * scale;
}

CDIBPtr CSkinTune::Filter(const CDIBPtr& src, CSkinTuneParams& params) {
    using Effect = CD2DEffectSkinTune;
    if (!m_renderer) m_renderer = std::make_unique<CD2DEffectRenderer>(src->Is16BitPerSample());
    const ComPtr<ID2D1Effect> effect = m_renderer->Prepare(src, Effect::Register, Effect::kClassId);
    if (!effect) return {};
    effect->SetValue(Effect::kSmoothing, params.m_smoothing);
    effect->SetValue(Effect::kGlow, params.m_glow);
    effect->SetValue(Effect::kRadius, GetEffectRadius(params, src->GetSize()));
    effect->SetValue(Effect::kImageSize, ToVector(src->GetSize()));
    return m_renderer->Render();
}

}  // namespace ovk

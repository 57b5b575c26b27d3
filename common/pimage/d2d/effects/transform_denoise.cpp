/*
 * Feeds two denoising pixel shaders with constants derived from the luma and colour strengths.
 * Both transforms load their shader on construction, because the draw info later refers to it by
 * id alone. When the draw info arrives they send the constants and select the shader, and for a
 * given output rectangle they ask for an input that is wider by the shader's reach.
 */
#include "common/pimage/d2d/effects/transform_denoise.h"

#include <cmath>

namespace ovk {
namespace {

constexpr PixelShader kNlmShader{{0x2EEF6C4B, 0x1B60, 0x4117, {0x85, 0x0C, 0x22, 0xBD, 0xDD, 0xE5, 0x47, 0x0E}},
                                 "D2DTransformDenoiseNLM.cso"};
constexpr PixelShader kSwaShader{{0xA8DD2DFF, 0x09C4, 0x449E, {0x8A, 0x13, 0xC2, 0x1D, 0x7C, 0x17, 0x60, 0x1C}},
                                 "D2DTransformDenoiseSWA.cso"};

// Keeps a strength of 0 from dividing by zero.
constexpr float kLeastStrength = 0.001f;
constexpr float kSwaRadius = 4.0f;

}  // namespace

CD2DTransformDenoiseNLM::CD2DTransformDenoiseNLM(ID2D1EffectContext& context, DenoiseStrengths strengths)
    : CD2DTransformBase(1), m_strengths(strengths) {
    Traced(LoadPixelShaderFromCustomEffectsFolder(context, kNlmShader),
           "CD2DTransformDenoiseNLM::CD2DTransformDenoiseNLM");
}

HRESULT CD2DTransformDenoiseNLM::SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) {
    // The falloff shrinks as the strength grows: a strength of 0 gives 5e8, and 1 gives about 9.8.
    const auto falloff = [](float strength) { return 0.5f / std::pow(strength * 0.37f + kLeastStrength, 3.0f); };
    drawInfo->SetPixelShaderConstantBuffer(
        shaders::NlmConstants{.lumaFalloff = falloff(m_strengths.luma), .colorFalloff = falloff(m_strengths.color)});
    return Traced(drawInfo->SetPixelShader(kNlmShader.id), "CD2DTransformDenoiseNLM::SetDrawInfo");
}

RECT CD2DTransformDenoiseNLM::GetReadRect(std::size_t, const RECT& output) const {
    // The patch around the farthest search position reaches beyond the search radius by its own
    // radius, hence the sum.
    return WithMargin(output, shaders::kNlmSearchRadius + shaders::kNlmPatchRadius);
}

CD2DTransformDenoiseSWA::CD2DTransformDenoiseSWA(ID2D1EffectContext& context, DenoiseStrengths strengths)
    : CD2DTransformBase(1), m_strengths(strengths) {
    Traced(LoadPixelShaderFromCustomEffectsFolder(context, kSwaShader),
           "CD2DTransformDenoiseSWA::CD2DTransformDenoiseSWA");
}

HRESULT CD2DTransformDenoiseSWA::SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) {
    // Must be stored before UpdateConstants, which works on the member and gives up without it.
    m_drawInfo = drawInfo;
    UpdateConstants();
    return Traced(drawInfo->SetPixelShader(kSwaShader.id), "CD2DTransformDenoiseSWA::SetDrawInfo");
}

HRESULT CD2DTransformDenoiseSWA::UpdateConstants() {
    if (!m_drawInfo) return E_FAIL;
    // The fourth power holds the tolerances low over much of the range: a luma strength of 0.5
    // gives about 0.0063, and 1 gives about 0.1.
    return m_drawInfo->SetPixelShaderConstantBuffer(shaders::SwaConstants{
        .radius = kSwaRadius,
        .lumaTolerance = std::pow(m_strengths.luma + kLeastStrength, 4.0f) * 0.1f,
        .colorTolerance = std::pow(m_strengths.color + kLeastStrength, 4.0f) * 0.03f,
        .spread = 0.5f,
    });
}

RECT CD2DTransformDenoiseSWA::GetReadRect(std::size_t, const RECT& output) const {
    // This is the radius that the shader gets as a constant; the two must change together.
    return WithMargin(output, kSwaRadius);
}

}  // namespace ovk

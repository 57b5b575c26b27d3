// The two ways of denoising one level of a pyramid.
#pragma once

#include "common/pimage/d2d/effects/effect_base.h"
#include "common/pimage/d2d/shaders/shader_constants.h"

namespace ovk {

struct DenoiseStrengths {
    float luma = 0.0f;  // 0 to 1.
    float color = 0.0f;
};

// Non-local means.
class CD2DTransformDenoiseNLM final : public CD2DTransformBase {
public:
    CD2DTransformDenoiseNLM(ID2D1EffectContext& context, DenoiseStrengths strengths);

    HRESULT SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) override;

private:
    RECT GetReadRect(std::size_t input, const RECT& output) const override;

    DenoiseStrengths m_strengths;
};

// A mean of the neighbours, weighted by their distance and their likeness.
class CD2DTransformDenoiseSWA final : public CD2DTransformBase {
public:
    CD2DTransformDenoiseSWA(ID2D1EffectContext& context, DenoiseStrengths strengths);

    HRESULT SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) override;
    // E_FAIL without a draw info.
    HRESULT UpdateConstants();

private:
    RECT GetReadRect(std::size_t input, const RECT& output) const override;

    DenoiseStrengths m_strengths;
};

}  // namespace ovk

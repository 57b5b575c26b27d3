#pragma once

#include "common/pimage/d2d/effects/effect_base.h"
#include "common/pimage/d2d/shaders/shader_constants.h"

namespace ovk {

// Raises the detail of input 0 over its blurred copy, input 1, as far as the mask in input 2 allows.
class CD2DTransformDehazeClarity final : public CD2DTransformBase {
public:
    // A radius below 1 counts as 1.
    CD2DTransformDehazeClarity(ID2D1EffectContext& context, float radius, float amount);

    HRESULT SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) override;

private:
    RECT GetReadRect(std::size_t input, const RECT& output) const override;

    shaders::ClarityConstants m_constants;
};

// Raises detail over several scales. The inputs are the source and the amount mask.
class CD2DEffectDehazeClarity final : public CD2DEffectBase {
public:
    static constexpr GUID kClassId{0xD5C698CE, 0xCADB, 0x4B66, {0x90, 0xC7, 0x5A, 0x80, 0x31, 0xDA, 0x67, 0xD0}};
    enum Property : UINT32 { kAmount, kRadius, kMultiscaleLevels };

    static HRESULT Register(ID2D1Factory1& factory);

    HRESULT SetGraph(ID2D1TransformGraph& graph) override;

private:
    float m_amount = 0.0f;
    float m_radius = 8.0f;
    UINT32 m_levels = 4;
};

}  // namespace ovk

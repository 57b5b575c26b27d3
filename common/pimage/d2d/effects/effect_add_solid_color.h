#pragma once

#include "common/pimage/d2d/effects/effect_base.h"

namespace ovk {

// Mixes a colour into the source; Alpha is its share. The graph is built once, by Initialize.
class CD2DEffectAddSolidColor final : public ID2D1EffectImpl, public CD2DTransformBase {
public:
    static constexpr GUID kClassId{0xDEC21293, 0x69F0, 0x4B90, {0x90, 0x25, 0x1B, 0xAC, 0x7B, 0xA5, 0xF8, 0x32}};
    enum Property : UINT32 { kRed, kGreen, kBlue, kAlpha };

    static HRESULT Register(ID2D1Factory1& factory);

    CD2DEffectAddSolidColor() : CD2DTransformBase(1) {}

    // S_FALSE if the shader file cannot be read; drawing then fails.
    HRESULT Initialize(const ComPtr<ID2D1EffectContext>& context, const ComPtr<ID2D1TransformGraph>& graph) override;
    HRESULT PrepareForRender() override;
    HRESULT SetGraph(ID2D1TransformGraph&) override { return E_NOTIMPL; }
    HRESULT SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) override;

private:
    float m_red = 0.0f;
    float m_green = 0.0f;
    float m_blue = 0.0f;
    float m_alpha = 0.0f;
};

}  // namespace ovk

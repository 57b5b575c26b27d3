#pragma once

#include "common/pimage/d2d/effects/effect_base.h"

namespace ovk {

// Maps input 0 through the colour table in input 1, which is laid out as by CColorLUT::CreateLUTTexture.
class CD2DEffect3DLUT final : public CD2DEffectBase, public CD2DTransformBase {
public:
    static constexpr GUID kClassId{0x9C708038, 0xE137, 0x4A9E, {0xB3, 0x4F, 0xE4, 0x55, 0xA5, 0x5E, 0xDE, 0x08}};
    enum Property : UINT32 { kDims, kTileSize };

    static HRESULT Register(ID2D1Factory1& factory);

    CD2DEffect3DLUT() : CD2DTransformBase(2) {}

    // Succeeds even without the shader; drawing then fails.
    HRESULT Initialize(const ComPtr<ID2D1EffectContext>& context, const ComPtr<ID2D1TransformGraph>& graph) override;
    HRESULT SetGraph(ID2D1TransformGraph& graph) override { return graph.SetSingleTransformNode(this); }
    HRESULT SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) override;

private:
    RECT GetReadRect(std::size_t input, const RECT& output) const override;

    D2D1_VECTOR_2F m_dims{8.0f, 8.0f};  // Tiles across and down.
    float m_tileSize = 64.0f;           // Entries along each axis.
};

}  // namespace ovk

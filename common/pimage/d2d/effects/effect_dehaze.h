#pragma once

#include "common/pimage/d2d/effects/effect_base.h"

namespace ovk {

// Removes haze. Its shader reads the source, an edge-preserving smooth of it and a low-frequency copy; above quality
// level 0 a clarity pass follows.
class CD2DEffectDehaze final : public CD2DEffectBase, public CD2DTransformBase {
public:
    static constexpr GUID kClassId{0x53951A62, 0xD74D, 0x4365, {0xA9, 0x8D, 0xD7, 0x1F, 0xAB, 0xD4, 0x5D, 0x3C}};
    enum Property : UINT32 { kAmount, kImageSize, kQualityLevel };

    // Also registers the two effects that this one uses.
    static HRESULT Register(ID2D1Factory1& factory);

    CD2DEffectDehaze() : CD2DTransformBase(3) {}

    HRESULT Initialize(const ComPtr<ID2D1EffectContext>& context, const ComPtr<ID2D1TransformGraph>& graph) override;
    HRESULT SetGraph(ID2D1TransformGraph& graph) override;
    HRESULT SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) override;

private:
    float m_amount = 0.0f;
    D2D1_VECTOR_2F m_imageSize{1000.0f, 1000.0f};
    UINT32 m_qualityLevel = 1;
};

}  // namespace ovk

#pragma once

#include "common/pimage/d2d/effects/effect_base.h"

namespace ovk {

// Removes sensor noise on a pyramid of full, half and quarter size, from the coarsest level up. Quality level 1 uses
// non-local means, and any other the weighted mean.
class CD2DEffectDenoise final : public CD2DEffectBase {
public:
    static constexpr GUID kClassId{0x086D72F6, 0xC9E7, 0x4527, {0x83, 0x36, 0x01, 0xEE, 0x89, 0x1E, 0xA5, 0x30}};
    enum Property : UINT32 { kLumaAmount, kColorAmount, kImageSize, kScale, kQualityLevel };

    static HRESULT Register(ID2D1Factory1& factory);

    HRESULT SetGraph(ID2D1TransformGraph& graph) override;

private:
    HRESULT SetGraphNLM(ID2D1TransformGraph& graph);
    HRESULT SetGraphSWA(ID2D1TransformGraph& graph);
    template <class Transform>
    HRESULT BuildPyramid(ID2D1TransformGraph& graph, float strengthFactor, const char* function);

    float m_lumaAmount = 0.0f;
    float m_colorAmount = 0.0f;
    float m_scale = 1.0f;  // Of the image against the full-size photograph.
    D2D1_VECTOR_2F m_imageSize{1000.0f, 1000.0f};
    UINT32 m_qualityLevel = 1;
};

}  // namespace ovk

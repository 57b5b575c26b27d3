#pragma once

#include "common/pimage/d2d/effects/effect_base.h"

namespace ovk {

// Makes skin tones smoother and brighter. Its shader reads the source, an edge-preserving smooth of it, and a table
// that says how much like skin a colour is.
class CD2DEffectSkinTune final : public CD2DEffectBase, public CD2DTransformBase {
public:
    static constexpr GUID kClassId{0x7A6B1899, 0xAD1C, 0x46AC, {0x8B, 0x01, 0xC2, 0xDB, 0x29, 0xFF, 0x02, 0xC6}};
    enum Property : UINT32 { kSmoothing, kGlow, kRadius, kImageSize };

    static HRESULT Register(ID2D1Factory1& factory);

    // 256 x 16 texels for a cube of 16 levels, the colour (r, g, b) at column 16 b + r of row g. A texel holds the
    // colour's smoothing, its glow, a bell over the columns, and 1.
    static std::vector<D2D1_VECTOR_4F> MakeLUT(float smoothing, float glow);

    CD2DEffectSkinTune() : CD2DTransformBase(2) {}

    // S_FALSE if the shader file cannot be read; drawing then fails.
    HRESULT Initialize(const ComPtr<ID2D1EffectContext>& context, const ComPtr<ID2D1TransformGraph>& graph) override;
    HRESULT SetGraph(ID2D1TransformGraph& graph) override;
    HRESULT SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) override;

private:
    HRESULT UpdateLUTResourceTexture();

    float m_smoothing = 0.0f;
    float m_glow = 0.0f;
    float m_radius = 0.003f;  // A share of the diagonal.
    D2D1_VECTOR_2F m_imageSize{1000.0f, 1000.0f};
    ComPtr<ID2D1ResourceTexture> m_texture;
};

}  // namespace ovk

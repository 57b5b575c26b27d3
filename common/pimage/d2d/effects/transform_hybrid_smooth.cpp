/*
 * Smooths with one of two pixel shaders, whose single constant is the radius. A radius set before
 * the draw info exists is kept and sent when it arrives, and a later one is sent at once. The
 * choice of shader, by contrast, is read only when the draw info arrives.
 */
#include "common/pimage/d2d/effects/transform_hybrid_smooth.h"

namespace ovk {
namespace {

constexpr PixelShader kLuminanceShader{{0x12729A9F, 0x9AB3, 0x4C61, {0xBB, 0x48, 0x36, 0xB3, 0x6E, 0x7C, 0x6D, 0x8D}},
                                       "D2DTransformHybridSmooth.cso"};
constexpr PixelShader kRgbShader{{0xA0C580A8, 0x7E1A, 0x433A, {0x88, 0xDD, 0x8D, 0xB4, 0x02, 0x4A, 0xB2, 0x0E}},
                                 "D2DTransformHybridSmoothRGB.cso"};

}  // namespace

CD2DTransformHybridSmooth::CD2DTransformHybridSmooth(ID2D1EffectContext& context) : CD2DTransformBase(2) {
    for (const PixelShader& shader : {kLuminanceShader, kRgbShader}) {
        Traced(LoadPixelShaderFromCustomEffectsFolder(context, shader),
               "CD2DTransformHybridSmooth::CD2DTransformHybridSmooth");
    }
}

HRESULT CD2DTransformHybridSmooth::SetRadius(float radius) {
    // In this argument order a NaN radius also becomes 1, since the comparison with it is false.
    m_radius = std::max(1.0f, radius);
    if (m_drawInfo) m_drawInfo->SetPixelShaderConstantBuffer(m_radius);
    return S_OK;
}

HRESULT CD2DTransformHybridSmooth::SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) {
    m_drawInfo = drawInfo;
    drawInfo->SetPixelShaderConstantBuffer(m_radius);
    return Traced(drawInfo->SetPixelShader(m_luminanceMode ? kLuminanceShader.id : kRgbShader.id),
                  "CD2DTransformHybridSmooth::SetDrawInfo");
}

RECT CD2DTransformHybridSmooth::GetReadRect(std::size_t input, const RECT& output) const {
    // Input 0 is needed just at the output pixels, while the blurred input 1 is sampled up to a
    // radius away.
    return input == 1 ? WithMargin(output, m_radius) : output;
}

}  // namespace ovk

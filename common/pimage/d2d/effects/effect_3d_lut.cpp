/*
 * Runs a shader over an image and a colour table. The base class calls SetGraph before every
 * drawing, which makes this object the only node; Direct2D then calls SetDrawInfo, which copies
 * the current Dims and TileSize into the shader's constants.
 */
#include "common/pimage/d2d/effects/effect_3d_lut.h"

#include "common/pimage/d2d/effects/effect_description.h"
#include "common/pimage/d2d/shaders/shader_constants.h"

namespace ovk {
namespace {

constexpr PixelShader kShader{{0xAFF12F61, 0x5A90, 0x42FD, {0x86, 0xF4, 0x4B, 0xD3, 0xFB, 0x1D, 0x57, 0x5F}},
                              "D2DEffect3DLUT.cso"};

}  // namespace

HRESULT CD2DEffect3DLUT::Register(ID2D1Factory1& factory) {
    using Self = CD2DEffect3DLUT;
    const EffectDescription effect{
        .displayName = L"Color Filter",
        .description = L"Changes the look and feel of a photograph by applying a color filter",
        .inputs = {L"Source", L"LUTTexture"},
        .properties = {
            {Bind<&Self::m_dims>(L"Dims"), L"vector2", L"LUT Texture Dimensions", L"(0.0, 0.0)", L"", L"(8.0, 8.0)"},
            {Bind<&Self::m_tileSize>(L"TileSize"), L"float", L"LUT Tile Size"},
        }};
    return Traced(RegisterEffect(factory, kClassId, CreateEffect<Self>, effect), "CD2DEffect3DLUT::Register");
}

HRESULT CD2DEffect3DLUT::Initialize(const ComPtr<ID2D1EffectContext>& context,
                                    const ComPtr<ID2D1TransformGraph>& graph) {
    // The loader itself leaves an unreadable file untraced, so it is this outer call that records
    // it, as E_FAIL.
    Traced(LoadPixelShaderFromCustomEffectsFolder(*context, kShader), "CD2DEffect3DLUT::Initialize");
    return CD2DEffectBase::Initialize(context, graph);
}

HRESULT CD2DEffect3DLUT::SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) {
    drawInfo->SetPixelShaderConstantBuffer(shaders::ColorTableConstants{m_dims.x, m_dims.y, m_tileSize});
    return Traced(drawInfo->SetPixelShader(kShader.id), "CD2DEffect3DLUT::SetDrawInfo");
}

RECT CD2DEffect3DLUT::GetReadRect(std::size_t input, const RECT& output) const {
    // Any output pixel may need any entry of the table, so all of input 1 is requested, whatever
    // part is drawn. Its rectangle comes from the last MapInputRectsToOutputRect and is all zeros
    // before the first.
    return input == 1 ? m_inputRects[1] : output;
}

}  // namespace ovk

/*
 * Runs a one-input shader that takes a colour and its share as constants. Initialize loads the
 * shader and sets the single node, upon which Direct2D calls SetDrawInfo, and that stores the draw
 * info. PrepareForRender later writes the four members through it, so a changed colour needs no
 * new graph.
 */
#include "common/pimage/d2d/effects/effect_add_solid_color.h"

#include "common/pimage/d2d/effects/effect_description.h"

namespace ovk {
namespace {

constexpr PixelShader kShader{{0x31936BC8, 0xFCDB, 0x4159, {0x92, 0xAD, 0x35, 0xA2, 0x1F, 0x7D, 0xC7, 0x9C}},
                              "D2DEffectAddSolidColor.cso"};

}  // namespace

// The display texts and bounds describe a ripple, not this effect. Nothing shows them or acts on them.
HRESULT CD2DEffectAddSolidColor::Register(ID2D1Factory1& factory) {
    using Self = CD2DEffectAddSolidColor;
    // An entry's place in the list is its property index, so the order must follow the enum
    // Property: Alpha is fourth, and kAlpha is 3.
    const EffectDescription effect{
        .displayName = L"Ripple",
        .author = L"Microsoft Corporation",
        .category = L"Stylize",
        .description = L"Adds a ripple effect that can be animated",
        .properties = {
            {Bind<&Self::m_red, rule::UnitRange>(L"Red"), L"float", L"Frequency", L"0.0", L"1000.0", L"0.0"},
            {Bind<&Self::m_green, rule::UnitRange>(L"Green"), L"float", L"Phase", L"-100.0", L"100.0", L"0.0"},
            {Bind<&Self::m_blue, rule::UnitRange>(L"Blue"), L"float", L"Amplitude", L"0.0001", L"1000.0", L"0.0"},
            {Bind<&Self::m_alpha, rule::UnitRange>(L"Alpha"), L"float", L"Spread", L"0.0001", L"1000.0", L"0.0"},
        }};
    return RegisterEffect(factory, kClassId, CreateEffect<Self>, effect);
}

HRESULT CD2DEffectAddSolidColor::Initialize(const ComPtr<ID2D1EffectContext>& context,
                                            const ComPtr<ID2D1TransformGraph>& graph) {
    const auto file = ReadShaderFile(kShader.fileName);
    // S_FALSE is a success code, so the effect is still created, but without a node. SetDrawInfo
    // is then not called, m_drawInfo stays null, and PrepareForRender answers E_FAIL.
    if (!file) return S_FALSE;
    const HRESULT result = context->LoadPixelShader(kShader.id, *file);
    // The shader has to be loaded before the node is set, because setting it leads to SetDrawInfo,
    // which selects the shader by its id.
    return FAILED(result) ? result : graph->SetSingleTransformNode(this);
}

HRESULT CD2DEffectAddSolidColor::PrepareForRender() {
    if (!m_drawInfo) return E_FAIL;
    return m_drawInfo->SetPixelShaderConstantBuffer(D2D1_VECTOR_4F{m_red, m_green, m_blue, m_alpha});
}

HRESULT CD2DEffectAddSolidColor::SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) {
    m_drawInfo = drawInfo;
    return drawInfo->SetPixelShader(kShader.id);
}

}  // namespace ovk

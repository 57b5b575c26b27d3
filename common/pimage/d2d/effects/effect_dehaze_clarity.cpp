/*
 * Raises detail at several scales, one after another. SetGraph adds one blur and one
 * CD2DTransformDehazeClarity for each radius from GetLevelRadii; the result of a pass is the
 * source of the next, while the mask from effect input 1 goes unchanged into every pass. Radius
 * and amount are copied into the transform's constants when the graph is built, so a transform
 * keeps them for its whole life.
 */
#include "common/pimage/d2d/effects/effect_dehaze_clarity.h"

#include "common/pimage/d2d/effects/effect_description.h"
#include "common/pimage/d2d/effects/graph_builder.h"

namespace ovk {
namespace {

constexpr PixelShader kShader{{0x07D8EE1C, 0xD91A, 0x4CD2, {0x8C, 0xC8, 0xEE, 0x39, 0x10, 0x8C, 0xC5, 0xF1}},
                              "D2DTransformDehazeClarity.cso"};

}  // namespace

// std::max(1.0f, radius) also turns a NaN radius into 1, because its comparison with NaN is false.
CD2DTransformDehazeClarity::CD2DTransformDehazeClarity(ID2D1EffectContext& context, float radius, float amount)
    : CD2DTransformBase(3), m_constants{std::max(1.0f, radius), amount} {
    Traced(LoadPixelShaderFromCustomEffectsFolder(context, kShader),
           "CD2DTransformDehazeClarity::CD2DTransformDehazeClarity");
}

HRESULT CD2DTransformDehazeClarity::SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) {
    drawInfo->SetPixelShaderConstantBuffer(m_constants);
    return Traced(drawInfo->SetPixelShader(kShader.id), "CD2DTransformDehazeClarity::SetDrawInfo");
}

// The blurred copy, input 1, is needed for a margin of one radius around the output. The image and
// the mask are requested for the output rectangle alone.
RECT CD2DTransformDehazeClarity::GetReadRect(std::size_t input, const RECT& output) const {
    return input == 1 ? WithMargin(output, m_constants.radius) : output;
}

HRESULT CD2DEffectDehazeClarity::Register(ID2D1Factory1& factory) {
    using Self = CD2DEffectDehazeClarity;
    // Keep the properties in the order of the Property enum: Direct2D numbers them by their place
    // in the text.
    const EffectDescription effect{
        .displayName = L"Dehaze Clarity",
        .category = L"Filter",
        .description = L"Increases detail after applying the tone-mapping portion of the dehaze correction",
        .inputs = {L"Source", L"AmountMask"},
        .properties = {
            {Bind<&Self::m_amount>(L"Amount"), L"float", L"Amount", L"0.0", L"1.0", L"0.0"},
            {Bind<&Self::m_radius, rule::AtLeastOne>(L"Radius"), L"float", L"Radius", L"1.0", L"", L"8.0"},
            MultiscaleLevelsProperty<&Self::m_levels>(),
        }};
    return Traced(RegisterEffect(factory, kClassId, CreateEffect<Self>, effect), "CD2DEffectDehazeClarity::Register");
}

HRESULT CD2DEffectDehazeClarity::SetGraph(ID2D1TransformGraph& graph) {
    GraphBuilder builder(*m_context, graph, "CD2DEffectDehazeClarity::SetGraph");
    auto image = GraphBuilder::Input(0);
    for (const float radius : GetLevelRadii(m_radius, m_levels)) {
        const auto blur = builder.AddBlur(image, radius * kDeviationPerRadius, D2D1_GAUSSIANBLUR_OPTIMIZATION_SPEED);
        image = builder.AddTransform(platform::MakeCounted<CD2DTransformDehazeClarity>(*m_context, radius, m_amount),
                                     {image, blur, GraphBuilder::Input(1)});
    }
    return builder.Finish(image);
}

}  // namespace ovk

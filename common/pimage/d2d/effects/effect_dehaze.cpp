/*
 * Removes haze with a graph in which this object's own shader is one node among other effects. The
 * shader combines the source, a local tone map of it and a very wide blur, and above quality level
 * 0 a clarity effect refines the result. All radii are shares of the diagonal of ImageSize, so
 * that property has to match the source.
 */
#include "common/pimage/d2d/effects/effect_dehaze.h"

#include <cmath>

#include "common/pimage/d2d/effects/effect_dehaze_clarity.h"
#include "common/pimage/d2d/effects/effect_description.h"
#include "common/pimage/d2d/effects/effect_local_tone_map.h"
#include "common/pimage/d2d/effects/graph_builder.h"

namespace ovk {
namespace {

constexpr PixelShader kShader{{0xC28E2D01, 0x4C28, 0x41A6, {0xBD, 0xBA, 0xF5, 0xEE, 0x72, 0xA2, 0xB3, 0xF6}},
                              "D2DEffectDehaze.cso"};

// Quality levels 0, 1 and 2 thus work with 2, 3 and 4 scales.
constexpr UINT32 kLevelsAtLowestQuality = 2;
// Shares of the image's diagonal.
constexpr float kToneMapRadiusPerLevel = 0.0125f;
constexpr float kClarityRadiusPerLevel = 0.00125f;
constexpr float kReducedBlurDeviation = 0.0010416667f;

// One sixteenth of each side, which leaves about 1/256 of the pixels to blur.
constexpr float kReduction = 0.0625f;
constexpr float kClarityShare = 0.5f;

// A very wide blur, made cheap by working on a small copy.
GraphBuilder::Source AddLowFrequencies(GraphBuilder& builder, GraphBuilder::Source source, D2D1_VECTOR_2F size) {
    // Sides become whole pixels and at least 1, so 4000 by 6 is reduced to 250 by 1. Without that
    // minimum a side below 8 would round to 0, and there would be no finite factor for scaling
    // back.
    const auto reduce = [](float side) { return std::max(1.0f, std::round(side * kReduction)); };
    const D2D1_VECTOR_2F reducedSize{reduce(size.x), reduce(size.y)};
    const auto reduced = builder.AddScale(source, ScaleBetween(size, reducedSize), D2D1_SCALE_INTERPOLATION_MODE_CUBIC);
    // The deviation is in pixels of the small copy and so reaches about 16 times as far in the
    // source. A full-size diagonal of 4800 gives 5 here, which acts like 80.
    const auto blurred =
        builder.AddBlur(reduced, GetDiagonal(size) * kReducedBlurDeviation, D2D1_GAUSSIANBLUR_OPTIMIZATION_QUALITY);
    // The way back starts from the rounded size, not from a fixed factor of 16, so that the blur
    // lines up with the source: 4010 pixels shrink to 251 and grow by 4010 / 251.
    return builder.AddScale(blurred, ScaleBetween(reducedSize, size), D2D1_SCALE_INTERPOLATION_MODE_CUBIC);
}

}  // namespace

HRESULT CD2DEffectDehaze::Register(ID2D1Factory1& factory) {
    using Self = CD2DEffectDehaze;
    const EffectDescription effect{
        .displayName = L"Dehaze",
        .description = L"Compensates for atmospheric haze",
        .properties = {
            {Bind<&Self::m_amount, rule::UnitRange>(L"Amount"), L"float", L"Amount", L"0.0", L"1.0", L"0.0"},
            ImageSizeProperty<&Self::m_imageSize>(),
            {Bind<&Self::m_qualityLevel>(L"QualityLevel"), L"uint32", L"Quality Level", L"0", L"2", L"1"},
        }};
    HRESULT result = RegisterEffect(factory, kClassId, CreateEffect<Self>, effect);
    // SetGraph creates these two effects by class id, so the factory must know them before the
    // first drawing. The first failure ends the chain and is the one returned.
    if (SUCCEEDED(result)) result = CD2DEffectLocalToneMap::Register(factory);
    if (SUCCEEDED(result)) result = CD2DEffectDehazeClarity::Register(factory);
    return Traced(result, "CD2DEffectDehaze::Register");
}

HRESULT CD2DEffectDehaze::Initialize(const ComPtr<ID2D1EffectContext>& context,
                                     const ComPtr<ID2D1TransformGraph>& graph) {
    // The base class only stores its arguments and returns S_OK, so its result can be ignored. A
    // shader that cannot be loaded makes the whole call fail, unlike in CD2DEffect3DLUT.
    CD2DEffectBase::Initialize(context, graph);
    return Traced(LoadPixelShaderFromCustomEffectsFolder(*context, kShader), "CD2DEffectDehaze::Initialize");
}

HRESULT CD2DEffectDehaze::SetGraph(ID2D1TransformGraph& graph) {
    using ToneMap = CD2DEffectLocalToneMap;
    using Clarity = CD2DEffectDehazeClarity;
    GraphBuilder builder(*m_context, graph, "CD2DEffectDehaze::SetGraph");
    const auto source = GraphBuilder::Input(0);
    const UINT32 levels = m_qualityLevel + kLevelsAtLowestQuality;
    // The radius grows with the number of levels as well as with the image. For a diagonal of 4000
    // at quality level 1, which has 3 levels, the tone map gets 4000 * 0.0125 * 3 = 150 and
    // clarity gets 15.
    const auto radius = [&](float perLevel) {
        return GetDiagonal(m_imageSize) * perLevel * static_cast<float>(levels);
    };

    const auto base = builder.AddEffect(ToneMap::kClassId,
                                        {{ToneMap::kRadius, radius(kToneMapRadiusPerLevel)},
                                         {ToneMap::kLuminanceMode, UINT32{false}},
                                         {ToneMap::kMultiscaleLevels, levels}},
                                        {source});
    const auto lowFrequencies = AddLowFrequencies(builder, source, m_imageSize);
    // The list sets the input numbers that the shader sees: 0 is the source, 1 the tone map and 2
    // the blur.
    const auto dehazed = builder.AddTransform(this, {source, base, lowFrequencies});
    // The lowest quality ends with the shader's output. The other levels feed it to clarity
    // together with the same blur node, which is not built a second time.
    if (m_qualityLevel == 0) return builder.Finish(dehazed);

    // Clarity gets half of Amount, so 0.8 becomes 0.4.
    return builder.Finish(builder.AddEffect(Clarity::kClassId,
                                            {{Clarity::kAmount, m_amount * kClarityShare},
                                             {Clarity::kRadius, radius(kClarityRadiusPerLevel)},
                                             {Clarity::kMultiscaleLevels, levels}},
                                            {dehazed, lowFrequencies}));
}

HRESULT CD2DEffectDehaze::SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) {
    // The graph is rebuilt before every drawing, which brings Direct2D here again, so a changed
    // Amount reaches the shader without further work.
    drawInfo->SetPixelShaderConstantBuffer(m_amount);
    return Traced(drawInfo->SetPixelShader(kShader.id), "CD2DEffectDehaze::SetDrawInfo");
}

}  // namespace ovk

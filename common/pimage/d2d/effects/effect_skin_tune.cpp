/*
 * Blends a picture with a smoothed copy of itself, guided by a table of how skin-like each colour
 * is. SetGraph builds blur, hybrid smooth and finally this object as the shader stage. SetDrawInfo
 * then computes the table from the smoothing and glow amounts and binds it as a texture, so both
 * amounts reach the shader through the table and not through constants.
 */
#include "common/pimage/d2d/effects/effect_skin_tune.h"

#include <cmath>

#include "common/pimage/d2d/effects/effect_description.h"
#include "common/pimage/d2d/effects/graph_builder.h"
#include "common/pimage/d2d/effects/transform_hybrid_smooth.h"
#include "common/pimage/d2d/shaders/shader_constants.h"

namespace ovk {
namespace {

constexpr PixelShader kShader{{0x45D0075B, 0x5671, 0x414F, {0x93, 0xBA, 0xCC, 0xEE, 0xE9, 0x1A, 0x91, 0x81}},
                              "D2DEffectSkinTune.cso"};
// Slots 0 and 1 belong to the two inputs, source and smoothed copy.
constexpr UINT32 kTextureSlot = 2;
constexpr int kLevels = shaders::kSkinCubeLevels;
constexpr int kColumns = kLevels * kLevels;
// One fifteenth, so that levels 0 to 15 span 0 to 1.
constexpr float kLevelStep = 0.06666667f;
// Makes the exponent about -8 at the last column, 255, so the ramp falls from 1 to about 0.0003.
constexpr float kRampSteepness = 0.0001230296f;

// From 0 to 1; pure red is 1. Not for greys.
float Hue(float red, float green, float blue, float most, float least) {
    constexpr float kYellow = 1.0f / 6, kCyan = 0.5f, kMagenta = 5.0f / 6;
    // Divides by the spread of the channels, so the caller must sort out greys first. For (1, 0.5,
    // 0) the step is 1/6 and the hue 1/6 - 0.5/6, about 0.083.
    const float step = kYellow / (most - least);
    if (red == most) return green != least ? kYellow - (most - green) * step : kMagenta + (most - blue) * step;
    if (green != most) return red != least ? kMagenta - (most - red) * step : kCyan + (most - green) * step;
    return blue != least ? kCyan - (most - blue) * step : kYellow + (most - red) * step;
}

// 1 at distance 0, about 0.61 at 0.1 and 0.14 at 0.2.
float Bell(float distance) {
    return std::pow(2.7182817f, -50.0f * distance * distance);
}

// Near 1 for reddish colours that are not nearly grey.
float SkinWeight(float red, float green, float blue) {
    constexpr float kFullTurn = 0.999f;
    const auto [least, most] = std::minmax({red, green, blue});
    // Greys have no hue. Leaving here also keeps both divisors below from being zero, since a sum
    // of 0 or 2 occurs only for black or white.
    if (least == most) return 0.0f;
    const float sum = most + least;
    const float saturation = (most - least) / (sum > 1.0f ? 2.0f - sum : sum);
    const float hue = Hue(red, green, blue, most, least);
    // Red lies at both ends of the hue circle, so the distance to each end counts. For (0.8, 0.6,
    // 0.4) the hue is 0.083 and the saturation 0.5, which gives a weight of about 0.71. The last
    // factor fades out colours close to grey.
    return std::min(1.0f, Bell(hue) + Bell(kFullTurn - hue)) * (1.0f - Bell(saturation));
}

}  // namespace

HRESULT CD2DEffectSkinTune::Register(ID2D1Factory1& factory) {
    using Self = CD2DEffectSkinTune;
    const EffectDescription effect{
        .displayName = L"Skin Tune",
        .description = L"Makes skintones smoother and brighter",
        .properties = {
            {Bind<&Self::m_smoothing, rule::UnitRange>(L"Smoothing"), L"float", L"Smoothing", L"0.0", L"1.0", L"0.0"},
            {Bind<&Self::m_glow, rule::UnitRange>(L"Glow"), L"float", L"Glow", L"0.0", L"1.0", L"0.0"},
            {Bind<&Self::m_radius, rule::UnitRange>(L"Radius"), L"float", L"Radius", L"0.0", L"1.0", L"0.01"},
            ImageSizeProperty<&Self::m_imageSize>(),
        }};
    return Traced(RegisterEffect(factory, kClassId, CreateEffect<Self>, effect), "CD2DEffectSkinTune::Register");
}

std::vector<D2D1_VECTOR_4F> CD2DEffectSkinTune::MakeLUT(float smoothing, float glow) {
    const auto value = [](int level) { return static_cast<float>(level) * kLevelStep; };
    std::vector<D2D1_VECTOR_4F> texels;
    for (int row = 0; row < kLevels; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Column 35 is 16 * 2 + 3, so it stands for red level 3 and blue level 2. The loops
            // run row by row, the order in which the texture is filled.
            const float weight = SkinWeight(value(column % kLevels), value(row), value(column / kLevels));
            const float ramp = std::exp(-kRampSteepness * static_cast<float>(column * column));
            // The square root lets glow reach further into weakly skin-like colours than smoothing
            // does: a weight of 0.25 counts as 0.5.
            texels.push_back({weight * smoothing, std::sqrt(weight) * glow, ramp, 1.0f});
        }
    }
    return texels;
}

HRESULT CD2DEffectSkinTune::Initialize(const ComPtr<ID2D1EffectContext>& context,
                                       const ComPtr<ID2D1TransformGraph>& graph) {
    CD2DEffectBase::Initialize(context, graph);
    const auto file = ReadShaderFile(kShader.fileName);
    // S_FALSE is a success code, so a missing file does not stop the effect from being created,
    // whereas a shader that fails to load does return its error.
    return file ? Traced(context->LoadPixelShader(kShader.id, *file), "CD2DEffectSkinTune::Initialize") : S_FALSE;
}

HRESULT CD2DEffectSkinTune::SetGraph(ID2D1TransformGraph& graph) {
    GraphBuilder builder(*m_context, graph, "CD2DEffectSkinTune::SetGraph");
    const auto source = GraphBuilder::Input(0);
    // With the initial values, a 1000 x 1000 image has a diagonal of about 1414, which gives a
    // deviation of about 2.1 pixels.
    const float deviation = GetDiagonal(m_imageSize) * m_radius * 0.5f;

    const auto blur = builder.AddBlur(source, deviation, D2D1_GAUSSIANBLUR_OPTIMIZATION_BALANCED);
    const auto smooth = platform::MakeCounted<CD2DTransformHybridSmooth>(*m_context);
    // Converts the deviation back to a radius, so that the smooth works at the same scale as its
    // blur.
    smooth->SetRadius(deviation / kDeviationPerRadius);
    const auto smoothed = builder.AddTransform(smooth, {source, blur});
    return builder.Finish(builder.AddTransform(this, {source, smoothed}));
}

HRESULT CD2DEffectSkinTune::SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) {
    HRESULT result = drawInfo->SetPixelShader(kShader.id);
    if (SUCCEEDED(result)) result = UpdateLUTResourceTexture();
    if (SUCCEEDED(result)) result = drawInfo->SetResourceTexture(kTextureSlot, m_texture);
    return Traced(result, "CD2DEffectSkinTune::SetDrawInfo");
}

HRESULT CD2DEffectSkinTune::UpdateLUTResourceTexture() {
    const auto texels = MakeLUT(m_smoothing, m_glow);
    // A view of the vector, not a copy: 4096 texels of four floats, 65536 bytes, in line with the
    // 32-bit float precision passed below.
    const std::span bytes(reinterpret_cast<const BYTE*>(texels.data()), std::span(texels).size_bytes());
    return Traced(CreateOrUpdateResourceTextureLUT2D4(*m_context, m_texture, bytes, {kColumns, kLevels},
                                                      D2D1_BUFFER_PRECISION_32BPC_FLOAT),
                  "CD2DEffectSkinTune::UpdateLUTResourceTexture");
}

}  // namespace ovk

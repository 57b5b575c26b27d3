/*
 * Splits the image into a small base and two layers of detail, then rebuilds it from the base
 * upwards and denoises after each step. Both quality paths share BuildPyramid and differ only in
 * the transform they pass and in how the scale weakens the strength. The method only describes a
 * graph, and the amounts, scale and image size are read while it is being built.
 */
#include "common/pimage/d2d/effects/effect_denoise.h"

#include <cmath>

#include "common/pimage/d2d/effects/effect_description.h"
#include "common/pimage/d2d/effects/graph_builder.h"
#include "common/pimage/d2d/effects/transform_denoise.h"

namespace ovk {
namespace {

// The first input of both is the enlarged coarser level. Detail is half the difference from it, around one half.
constexpr D2D1_VECTOR_4F kTakeDetail{0.0f, -0.5f, 0.5f, 0.5f};
// Undoes kTakeDetail when the coarse image is unchanged. Fine 0.8 over coarse 0.6 is kept as 0.5 *
// 0.8 - 0.5 * 0.6 + 0.5 = 0.6, and comes back as 0.6 + 2 * 0.6 - 1 = 0.8.
constexpr D2D1_VECTOR_4F kAddDetail{0.0f, 1.0f, 2.0f, -1.0f};

// Also the number of detail layers, since the coarsest level has none of its own.
constexpr int kCoarsestLevel = 2;

}  // namespace

HRESULT CD2DEffectDenoise::Register(ID2D1Factory1& factory) {
    using Self = CD2DEffectDenoise;
    using rule::UnitRange;
    const EffectDescription effect{
        .displayName = L"Denoise",
        .description = L"Removes digital sensor noise from a photo",
        .properties = {
            {Bind<&Self::m_lumaAmount, UnitRange>(L"LumaAmount"), L"float", L"Luma Amount", L"0.0", L"1.0", L"0.5"},
            {Bind<&Self::m_colorAmount, UnitRange>(L"ColorAmount"), L"float", L"Color Amount", L"0.0", L"1.0", L"0.5"},
            ImageSizeProperty<&Self::m_imageSize>(),
            {Bind<&Self::m_scale, UnitRange>(L"Scale"), L"float", L"Scale", L"0.0", L"1.0", L"1.0"},
            {Bind<&Self::m_qualityLevel>(L"QualityLevel"), L"uint32", L"Quality Level", L"0", L"1", L"1"},
        }};
    return Traced(RegisterEffect(factory, kClassId, CreateEffect<Self>, effect), "CD2DEffectDenoise::Register");
}

HRESULT CD2DEffectDenoise::SetGraph(ID2D1TransformGraph& graph) {
    return m_qualityLevel == 1 ? SetGraphNLM(graph) : SetGraphSWA(graph);
}

// A reduced image gets weaker denoising, by a gentler or steeper curve for each transform: at
// scale 0.25 the factor is about 0.44 here and 0.5 in SetGraphSWA. At full scale both are 1.
HRESULT CD2DEffectDenoise::SetGraphNLM(ID2D1TransformGraph& graph) {
    return BuildPyramid<CD2DTransformDenoiseNLM>(graph, std::pow(m_scale, 0.6f), "CD2DEffectDenoise::SetGraphNLM");
}

HRESULT CD2DEffectDenoise::SetGraphSWA(ID2D1TransformGraph& graph) {
    return BuildPyramid<CD2DTransformDenoiseSWA>(graph, std::sqrt(m_scale), "CD2DEffectDenoise::SetGraphSWA");
}

template <class Transform>
HRESULT CD2DEffectDenoise::BuildPyramid(ID2D1TransformGraph& graph, float strengthFactor, const char* function) {
    using Source = GraphBuilder::Source;
    GraphBuilder builder(*m_context, graph, function);
    // Rounding up gives whole pixels and keeps a positive size from falling below 1: a width of
    // 1001 becomes 501 and then 251.
    const auto sizeOf = [&](int level) {
        return D2D1_VECTOR_2F{std::ceil(std::ldexp(m_imageSize.x, -level)),
                              std::ceil(std::ldexp(m_imageSize.y, -level))};
    };
    // Combines `fine`, an image of `level`, with an image of the next coarser level.
    const auto combine = [&](D2D1_VECTOR_4F coefficients, Source coarse, Source fine, int level) {
        const Source enlarged = builder.AddScale(coarse, ScaleBetween(sizeOf(level + 1), sizeOf(level)));
        return builder.AddEffect(CLSID_D2D1ArithmeticComposite,
                                 {{D2D1_ARITHMETICCOMPOSITE_PROP_COEFFICIENTS, coefficients}}, {enlarged, fine});
    };
    const auto denoise = [&](Source image, int level) {
        // Luma strength halves with each coarser level, while colour strength is the same on all.
        // A full-size luma strength of 0.8 becomes 0.4 and then 0.2.
        const DenoiseStrengths strengths{std::ldexp(strengthFactor * m_lumaAmount, -level),
                                         strengthFactor * m_colorAmount};
        return builder.AddTransform(platform::MakeCounted<Transform>(*m_context, strengths), {image});
    };

    Source image = GraphBuilder::Input(0);
    Source details[kCoarsestLevel];
    // Going down, the details are taken from images that are not yet denoised, so the noise in
    // them is still there for the passes on the way up.
    for (int level = 0; level < kCoarsestLevel; ++level) {
        const Source coarse = builder.AddScale(image, ScaleBetween(sizeOf(level), sizeOf(level + 1)));
        details[level] = combine(kTakeDetail, coarse, image, level);
        image = coarse;
    }
    image = denoise(image, kCoarsestLevel);
    // Each detail layer must meet an image of the next coarser level, hence the reverse order:
    // level 1 is restored from level 2, then level 0 from level 1.
    for (int level = kCoarsestLevel - 1; level >= 0; --level) {
        image = denoise(combine(kAddDetail, image, details[level], level), level);
    }
    return builder.Finish(image);
}

}  // namespace ovk

/*
 * Smooths an image in several passes of growing or changing radius, each fed by the one before.
 * SetGraph first shrinks the image if the radius is above the working limit, runs a blur, a border
 * and a hybrid smooth for each level, and finally scales the result back.
 */
#include "common/pimage/d2d/effects/effect_local_tone_map.h"

#include "common/pimage/d2d/effects/effect_description.h"
#include "common/pimage/d2d/effects/graph_builder.h"
#include "common/pimage/d2d/effects/transform_hybrid_smooth.h"

namespace ovk {
namespace {

constexpr float kLargestWorkingRadius = 100.0f;

}  // namespace

HRESULT CD2DEffectLocalToneMap::Register(ID2D1Factory1& factory) {
    using Self = CD2DEffectLocalToneMap;
    // The luminance member has to be a four-byte BOOL: the generated setter refuses data whose
    // size differs from the member's.
    const EffectDescription effect{
        .displayName = L"Local Tone Map",
        .category = L"Filter",
        .description = L"Applies an edge-preserving smooth",
        .properties = {
            {Bind<&Self::m_radius, rule::AtLeastOne>(L"Radius"), L"float", L"Radius", L"1.0"},
            {Bind<&Self::m_luminanceMode>(L"LuminanceMode"), L"bool", L"Luminance Mode", L"", L"", L"true"},
            MultiscaleLevelsProperty<&Self::m_levels>(),
        }};
    return Traced(RegisterEffect(factory, kClassId, CreateEffect<Self>, effect), "CD2DEffectLocalToneMap::Register");
}

HRESULT CD2DEffectLocalToneMap::SetGraph(ID2D1TransformGraph& graph) {
    GraphBuilder builder(*m_context, graph, "CD2DEffectLocalToneMap::SetGraph");
    const float workingRadius = std::min(m_radius, kLargestWorkingRadius);
    // A radius of 250 is worked at 100 on an image scaled by 0.4, and enlarged by 2.5 at the end.
    // Up to 100 the scale is 1. The radius setter's lower bound of 1 keeps zero out of this
    // division.
    const float scale = workingRadius / m_radius;

    auto image = builder.AddScale(GraphBuilder::Input(0), {scale, scale});
    for (const float radius : GetLevelRadii(workingRadius, m_levels)) {
        const auto blur = builder.AddBlur(image, radius * kDeviationPerRadius, D2D1_GAUSSIANBLUR_OPTIMIZATION_QUALITY);
        // Repeats the edge pixels of the blur outwards, so reads beyond its bounds do not find
        // transparent black.
        const auto border = builder.AddEffect(CLSID_D2D1Border,
                                              {{D2D1_BORDER_PROP_EDGE_MODE_X, D2D1_BORDER_EDGE_MODE_CLAMP},
                                               {D2D1_BORDER_PROP_EDGE_MODE_Y, D2D1_BORDER_EDGE_MODE_CLAMP}},
                                              {blur});
        // A new transform for each pass, since each has its own radius.
        const auto smooth = platform::MakeCounted<CD2DTransformHybridSmooth>(*m_context);
        smooth->SetRadius(radius);
        smooth->SetLuminanceMode(m_luminanceMode != 0);
        image = builder.AddTransform(smooth, {image, border});
    }
    return builder.Finish(builder.AddScale(image, {1.0f / scale, 1.0f / scale}));
}

}  // namespace ovk

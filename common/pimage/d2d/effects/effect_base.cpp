/*
 * Holds the graph and rectangle handling that custom effects share, and the arithmetic for their
 * radii. Initialize must come before PrepareForRender, which hands the stored graph to the derived
 * class's SetGraph. The forward mapping stores the input rectangles, and MapInvalidRect and
 * overrides of GetReadRect rely on them.
 */
#include "common/pimage/d2d/effects/effect_base.h"

#include <cmath>

namespace ovk {

HRESULT CD2DEffectBase::Initialize(const ComPtr<ID2D1EffectContext>& context,
                                   const ComPtr<ID2D1TransformGraph>& graph) {
    m_context = context;
    m_graph = graph;
    return S_OK;
}

HRESULT CD2DEffectBase::PrepareForRender() {
    SetGraph(*m_graph);
    return S_OK;
}

HRESULT CD2DTransformBase::MapOutputRectToInputRects(const D2D1_RECT_L& output, std::span<D2D1_RECT_L> inputs) const {
    if (inputs.size() != m_inputRects.size()) return E_INVALIDARG;
    for (std::size_t input = 0; input < inputs.size(); ++input) inputs[input] = GetReadRect(input, output);
    return S_OK;
}

HRESULT CD2DTransformBase::MapInputRectsToOutputRect(std::span<const D2D1_RECT_L> inputs, D2D1_RECT_L& output,
                                                     D2D1_RECT_L& opaqueOutput) {
    if (inputs.size() != m_inputRects.size()) return E_INVALIDARG;
    m_inputRects.assign(inputs.begin(), inputs.end());
    output = inputs.front();
    opaqueOutput = {};
    return S_OK;
}

HRESULT CD2DTransformBase::MapInvalidRect(UINT32, const D2D1_RECT_L&, D2D1_RECT_L& invalidOutput) const {
    invalidOutput = m_inputRects.front();
    return S_OK;
}

RECT CD2DTransformBase::WithMargin(const RECT& rect, float radius) {
    // A radius of 2.3 gives a margin of 3; rounding down would leave out edge pixels that the
    // shader still reads.
    const int margin = platform::SaturateCeil(radius);
    return InflateRect(rect, margin, margin);
}

std::vector<float> GetLevelRadii(float radius, UINT32 levels) {
    constexpr float kGrowth = 2.5f;
    std::vector<float> radii(levels);
    // The finest radius comes first: for a radius of 25 and 3 levels it is 25 / 2.5² = 4, and the
    // loop then yields 4, 10 and 25. With no levels the result is empty.
    float next = radius * std::pow(kGrowth, 1.0f - static_cast<float>(levels));
    for (float& level : radii) level = std::exchange(next, next * kGrowth);
    return radii;
}

float GetDiagonal(D2D1_VECTOR_2F size) {
    return std::sqrt(size.x * size.x + size.y * size.y);
}

}  // namespace ovk

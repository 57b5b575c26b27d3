// The bases of the custom effects and transforms. An effect that runs a shader itself derives from both.
#pragma once

#include "common/pimage/d2d/direct2d_utils.h"

namespace ovk {

// Builds its graph anew before every drawing. A build that fails leaves the graph without an output, so it is the
// drawing that reports it.
class CD2DEffectBase : public ID2D1EffectImpl {
public:
    HRESULT Initialize(const ComPtr<ID2D1EffectContext>& context, const ComPtr<ID2D1TransformGraph>& graph) override;
    HRESULT PrepareForRender() override;

protected:
    ComPtr<ID2D1EffectContext> m_context;
    ComPtr<ID2D1TransformGraph> m_graph;
};

// Its output is as large as input 0, is nowhere known to be opaque, and is invalidated whole by any change.
class CD2DTransformBase : public ID2D1DrawTransform {
public:
    UINT32 GetInputCount() const final { return static_cast<UINT32>(m_inputRects.size()); }
    // Both refuse another number of rectangles than there are inputs.
    HRESULT MapOutputRectToInputRects(const D2D1_RECT_L& output, std::span<D2D1_RECT_L> inputs) const final;
    HRESULT MapInputRectsToOutputRect(std::span<const D2D1_RECT_L> inputs, D2D1_RECT_L& output,
                                      D2D1_RECT_L& opaqueOutput) final;
    HRESULT MapInvalidRect(UINT32 inputIndex, const D2D1_RECT_L& invalidInput, D2D1_RECT_L& invalidOutput) const final;

protected:
    explicit CD2DTransformBase(std::size_t inputCount) : m_inputRects(inputCount) {}

    // What the shader reads of an input for that part of the output.
    virtual RECT GetReadRect(std::size_t /*input*/, const RECT& output) const { return output; }
    // The rectangle with a margin of `radius`, rounded up, on every side.
    static RECT WithMargin(const RECT& rect, float radius);

    std::vector<RECT> m_inputRects;  // As of the last forward mapping.
    ComPtr<ID2D1DrawInfo> m_drawInfo;
};

// The radii of a multi-scale effect, finest first: each is 2.5 times the one before, and the last is `radius`.
std::vector<float> GetLevelRadii(float radius, UINT32 levels);

// The deviation of the blur that feeds a transform, for each pixel of the transform's radius.
inline constexpr float kDeviationPerRadius = 0.25f;

float GetDiagonal(D2D1_VECTOR_2F size);

}  // namespace ovk

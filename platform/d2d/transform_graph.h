// The graph that a custom effect builds, and the nodes that go into it.
#pragma once

#include <map>
#include <memory>
#include <variant>

#include "platform/d2d/effect.h"
#include "platform/d2d/shader.h"

class ID2D1TransformNode : public virtual IUnknown {
public:
    virtual UINT32 GetInputCount() const = 0;
};

// A drawing maps rectangles forward through all nodes before it maps any backward.
class ID2D1Transform : public ID2D1TransformNode {
public:
    virtual HRESULT MapOutputRectToInputRects(const D2D1_RECT_L& output, std::span<D2D1_RECT_L> inputs) const = 0;
    virtual HRESULT MapInputRectsToOutputRect(std::span<const D2D1_RECT_L> inputs, D2D1_RECT_L& output,
                                              D2D1_RECT_L& opaqueOutput) = 0;
    virtual HRESULT MapInvalidRect(UINT32 inputIndex, const D2D1_RECT_L& invalidInput,
                                   D2D1_RECT_L& invalidOutput) const = 0;
};

// A node that runs a pixel shader. Where an input ends, the shader sees its edge repeated.
class ID2D1DrawTransform : public ID2D1Transform {
public:
    virtual HRESULT SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) = 0;
};

namespace platform::d2d {

// A whole effect as a node.
class EffectNode final : public ID2D1TransformNode {
public:
    explicit EffectNode(ComPtr<ID2D1Effect> effect) : m_effect(std::move(effect)) {}

    UINT32 GetInputCount() const override { return m_effect->GetInputCount(); }
    ID2D1Effect& Effect() const { return *m_effect; }

private:
    ComPtr<ID2D1Effect> m_effect;
};

}  // namespace platform::d2d

// Holds a reference to each of its nodes. A node that is not in the graph gives E_NOT_FOUND.
class ID2D1TransformGraph final : public virtual IUnknown {
public:
    ID2D1TransformGraph(UINT32 inputCount, std::shared_ptr<const platform::d2d::ShaderTable> shaders)
        : m_inputCount(inputCount), m_shaders(std::move(shaders)) {}

    // A node may be added again, and keeps its connections. A draw transform gets its SetDrawInfo every time; if
    // that fails, the node is not in the graph afterwards.
    HRESULT AddNode(ID2D1TransformNode* node);
    HRESULT RemoveNode(ID2D1TransformNode* node);
    HRESULT ConnectNode(ID2D1TransformNode* from, ID2D1TransformNode* to, UINT32 toInput);
    HRESULT ConnectToEffectInput(UINT32 effectInput, ID2D1TransformNode* to, UINT32 toInput);
    HRESULT SetOutputNode(ID2D1TransformNode* node);
    // Makes the node the whole graph, with the effect's inputs as its own.
    HRESULT SetSingleTransformNode(ID2D1TransformNode* node);
    void Clear();

    // Throws platform::d2d::DrawError if there is no output, or it depends on an unconnected input or on itself.
    platform::d2d::Pass& PlanOn(platform::d2d::RenderPlan& plan,
                                const std::vector<platform::d2d::Pass*>& effectInputs) const;

private:
    // Nothing, an input of the effect, or a node.
    using Source = std::variant<std::monostate, UINT32, ID2D1TransformNode*>;

    struct Entry {
        ComPtr<ID2D1TransformNode> node;
        ComPtr<ID2D1DrawInfo> drawInfo;
        std::vector<Source> sources;
    };

    struct Planner;

    HRESULT Connect(Source from, ID2D1TransformNode* to, UINT32 toInput);

    UINT32 m_inputCount;
    std::shared_ptr<const platform::d2d::ShaderTable> m_shaders;
    std::map<ID2D1TransformNode*, Entry> m_entries;
    Source m_output;
};

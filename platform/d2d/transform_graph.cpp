/*
 * Records the nodes of an effect's graph and their connections, and turns them into passes of a
 * render plan. Editing only stores the source of each input; PlanOn later walks back from the
 * output node and plans the sources of a node before the node itself. Output bounds are computed
 * while planning, whereas the backward mapping and the shading are left to callbacks in the pass.
 */
#include "platform/d2d/transform_graph.h"

using namespace platform::d2d;

namespace {

Pass& PlanShader(RenderPlan& plan, const ComPtr<ID2D1DrawTransform>& transform, const ComPtr<ID2D1DrawInfo>& drawInfo,
                 const std::vector<Pass*>& inputs) {
    std::vector<RECT> inputBounds;
    for (const Pass* input : inputs) inputBounds.push_back(input->bounds);
    RECT bounds, opaque;
    ThrowIfFailed(transform->MapInputRectsToOutputRect(inputBounds, bounds, opaque));

    // Both callbacks hold counted references, so the transform and its draw info outlive their
    // removal from the graph. The draw info is shared, not copied: constants set after planning
    // but before shading still take effect.
    const auto mapToInputs = [transform](const RECT& output, std::span<RECT> needed) {
        ThrowIfFailed(transform->MapOutputRectToInputRects(output, needed));
    };
    const auto shade = [drawInfo](Surfaces surfaces, const RECT& wanted) { return drawInfo->Shade(surfaces, wanted); };
    return plan.Add({inputs, bounds, mapToInputs, shade});
}

}  // namespace

HRESULT ID2D1TransformGraph::AddNode(ID2D1TransformNode* node) {
    auto* transform = dynamic_cast<ID2D1DrawTransform*>(node);
    if (!transform && !dynamic_cast<EffectNode*>(node)) return E_INVALIDARG;

    // Finds the existing entry if the node is added again. The resize then keeps its connections,
    // and inputs that are new start unconnected.
    Entry& entry = m_entries[node];
    entry.node = node;
    entry.sources.resize(node->GetInputCount());
    if (!transform) return S_OK;

    // A fresh draw info each time, so the shader, textures and constants of an earlier one do not
    // carry over.
    entry.drawInfo = platform::MakeCounted<ID2D1DrawInfo>(m_shaders);
    const HRESULT result = transform->SetDrawInfo(entry.drawInfo);
    if (FAILED(result)) RemoveNode(node);
    return result;
}

HRESULT ID2D1TransformGraph::RemoveNode(ID2D1TransformNode* node) {
    const Source removed = node;
    // Sources are plain pointers, so each mention of the node must go with it. One left behind
    // would make the lookup in PlanSource fail.
    for (auto& entry : m_entries) std::ranges::replace(entry.second.sources, removed, Source());
    if (m_output == removed) m_output = {};
    return m_entries.erase(node) > 0 ? S_OK : E_NOT_FOUND;
}

// Checking `from` here keeps the rule that every node named as a source has an entry; Connect
// checks `to`.
HRESULT ID2D1TransformGraph::ConnectNode(ID2D1TransformNode* from, ID2D1TransformNode* to, UINT32 toInput) {
    return m_entries.contains(from) ? Connect(from, to, toInput) : E_NOT_FOUND;
}

HRESULT ID2D1TransformGraph::ConnectToEffectInput(UINT32 effectInput, ID2D1TransformNode* to, UINT32 toInput) {
    return effectInput < m_inputCount ? Connect(effectInput, to, toInput) : E_INVALIDARG;
}

HRESULT ID2D1TransformGraph::Connect(Source from, ID2D1TransformNode* to, UINT32 toInput) {
    const auto entry = m_entries.find(to);
    if (entry == m_entries.end()) return E_NOT_FOUND;
    if (toInput >= entry->second.sources.size()) return E_INVALIDARG;
    // An input has one source, so a new connection replaces the old one.
    entry->second.sources[toInput] = from;
    return S_OK;
}

HRESULT ID2D1TransformGraph::SetOutputNode(ID2D1TransformNode* node) {
    if (!m_entries.contains(node)) return E_NOT_FOUND;
    m_output = node;
    return S_OK;
}

HRESULT ID2D1TransformGraph::SetSingleTransformNode(ID2D1TransformNode* node) {
    if (!node || node->GetInputCount() != m_inputCount) return E_INVALIDARG;
    // The graph may hold the last reference to this node, which Clear would release before AddNode
    // could use it.
    const ComPtr<ID2D1TransformNode> keepAlive = node;
    Clear();
    if (const HRESULT result = AddNode(node); FAILED(result)) return result;
    for (UINT32 input = 0; input < m_inputCount; ++input) Connect(input, node, input);
    return SetOutputNode(node);
}

void ID2D1TransformGraph::Clear() {
    m_output = {};
    m_entries.clear();
}

// The state of one PlanOn call. The memo is keyed by node, so that a node feeding two others is
// planned once and both share its pass.
struct ID2D1TransformGraph::Planner {
    const ID2D1TransformGraph& graph;
    RenderPlan& plan;
    const std::vector<Pass*>& effectInputs;
    PassMemo nodes;

    Pass& PlanSource(const Source& source) {
        // Indices were checked against m_inputCount when connected, so the caller must supply at
        // least that many passes.
        if (const auto* input = std::get_if<UINT32>(&source)) return *effectInputs[*input];
        const auto* node = std::get_if<ID2D1TransformNode*>(&source);
        if (!node) throw DrawError{D2DERR_INVALID_GRAPH_CONFIGURATION};
        return nodes.Get(*node, [&]() -> Pass& { return PlanEntry(graph.m_entries.at(*node)); });
    }

    Pass& PlanEntry(const Entry& entry) {
        std::vector<Pass*> inputs;
        // The passes keep the order of the node's inputs, which the rectangle mapping and the
        // shader's slots rely on.
        for (const Source& source : entry.sources) inputs.push_back(&PlanSource(source));
        if (const auto* node = dynamic_cast<EffectNode*>(entry.node.Get())) return node->Effect().PlanOn(plan, inputs);
        return PlanShader(plan, dynamic_cast<ID2D1DrawTransform*>(entry.node.Get()), entry.drawInfo, inputs);
    }
};

Pass& ID2D1TransformGraph::PlanOn(RenderPlan& plan, const std::vector<Pass*>& effectInputs) const {
    return Planner{*this, plan, effectInputs}.PlanSource(m_output);
}

/*
 * Builds a transform graph out of effects and nodes, with one stored HRESULT that gates the calls
 * that can fail. An effect is created, given its settings and turned into a transform node, which
 * then joins the graph and has its inputs connected like a plain node. The source that comes back
 * is what a later step takes as its input, and the closing call sets the output and returns the
 * stored result.
 */
#include "common/pimage/d2d/effects/graph_builder.h"

namespace ovk {

GraphBuilder::GraphBuilder(ID2D1EffectContext& context, ID2D1TransformGraph& graph, const char* function)
    : m_context(context), m_graph(graph), m_function(function) {
    m_graph.Clear();
}

template <class Call>
void GraphBuilder::Attempt(Call call, int line) {
    // Once m_result holds a failure the call is not even evaluated, so the lambdas may go through
    // pointers that a failed step left empty, such as the effect in AddEffect.
    if (SUCCEEDED(m_result)) m_result = Traced(call(), m_function, __FILE__, line);
}

GraphBuilder::Source GraphBuilder::AddTransform(const ComPtr<ID2D1TransformNode>& node,
                                                std::initializer_list<Source> inputs) {
    Attempt([&] { return m_graph.AddNode(node.Get()); });
    UINT32 index = 0;
    for (const Source& source : inputs) {
        if (const auto* effectInput = std::get_if<UINT32>(&source)) {
            Attempt([&] { return m_graph.ConnectToEffectInput(*effectInput, node.Get(), index); });
        } else {
            Attempt([&] { return m_graph.ConnectNode(std::get<ID2D1TransformNode*>(source), node.Get(), index); });
        }
        ++index;
    }
    // AddEffect drops its own reference on return, so this raw pointer relies on the one that the
    // graph took in AddNode.
    return node.Get();
}

GraphBuilder::Source GraphBuilder::AddEffect(const GUID& classId, std::initializer_list<Setting> settings,
                                             std::initializer_list<Source> inputs) {
    ComPtr<ID2D1Effect> effect;
    Attempt([&] { return m_context.CreateEffect(classId, effect); });
    for (const Setting& setting : settings) {
        // The alternative held by the variant decides the type passed to SetValue, so it has to
        // match the type of the property.
        const auto set = [&](const auto& value) { return effect->SetValue(setting.property, value); };
        Attempt([&] { return std::visit(set, setting.value); });
    }
    ComPtr<ID2D1TransformNode> node;
    Attempt([&] { return m_context.CreateTransformNodeFromEffect(effect, node); });
    return AddTransform(node, inputs);
}

GraphBuilder::Source GraphBuilder::AddBlur(Source input, float deviation, UINT32 optimization) {
    return AddEffect(CLSID_D2D1GaussianBlur,
                     {{D2D1_GAUSSIANBLUR_PROP_STANDARD_DEVIATION, deviation},
                      {D2D1_GAUSSIANBLUR_PROP_OPTIMIZATION, optimization},
                      {D2D1_GAUSSIANBLUR_PROP_BORDER_MODE, D2D1_BORDER_MODE_HARD}},
                     {input});
}

GraphBuilder::Source GraphBuilder::AddScale(Source input, D2D1_VECTOR_2F scale, UINT32 mode) {
    return AddEffect(CLSID_D2D1Scale,
                     {{D2D1_SCALE_PROP_SCALE, scale},
                      {D2D1_SCALE_PROP_BORDER_MODE, D2D1_BORDER_MODE_HARD},
                      {D2D1_SCALE_PROP_INTERPOLATION_MODE, mode}},
                     {input});
}

HRESULT GraphBuilder::Finish(Source output) {
    const auto* node = std::get_if<ID2D1TransformNode*>(&output);
    Attempt([&] { return m_graph.SetOutputNode(node ? *node : nullptr); });
    return m_result;
}

}  // namespace ovk

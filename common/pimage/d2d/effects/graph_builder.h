#pragma once

#include <initializer_list>
#include <variant>

#include "common/pimage/d2d/direct2d_utils.h"

namespace ovk {

// Builds a transform graph from its inputs to its output. The first failure is traced under the name of the building
// function, and after it nothing more is done, so the graph gets no output.
class GraphBuilder {
public:
    // The index of one of the effect's inputs, or a node that the graph holds.
    using Source = std::variant<UINT32, ID2D1TransformNode*>;

    struct Setting {
        UINT32 property;
        std::variant<float, UINT32, D2D1_VECTOR_2F, D2D1_VECTOR_4F> value;
    };

    static constexpr Source Input(UINT32 index) { return index; }

    // Clears the graph.
    GraphBuilder(ID2D1EffectContext& context, ID2D1TransformGraph& graph, const char* function);

    Source AddTransform(const ComPtr<ID2D1TransformNode>& node, std::initializer_list<Source> inputs);
    Source AddEffect(const GUID& classId, std::initializer_list<Setting> settings,
                     std::initializer_list<Source> inputs);

    // Both with a hard border.
    Source AddBlur(Source input, float deviation, UINT32 optimization);
    Source AddScale(Source input, D2D1_VECTOR_2F scale, UINT32 mode = D2D1_SCALE_INTERPOLATION_MODE_LINEAR);

    // Makes the node the output. Answers the first failure of the whole build.
    HRESULT Finish(Source output);

private:
    template <class Call>
    void Attempt(Call call, int line = __builtin_LINE());

    ID2D1EffectContext& m_context;
    ID2D1TransformGraph& m_graph;
    const char* m_function;
    HRESULT m_result = S_OK;
};

// The scale that takes one size to another.
constexpr D2D1_VECTOR_2F ScaleBetween(D2D1_VECTOR_2F from, D2D1_VECTOR_2F to) {
    return {to.x / from.x, to.y / from.y};
}

}  // namespace ovk

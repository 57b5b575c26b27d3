/*
 * Holds an effect's input images and plans them in index order, so that their passes are in the
 * plan before PlanOn refers to them. An unset input ends the drawing.
 */
#include "platform/d2d/effect.h"

using namespace platform::d2d;

void ID2D1Effect::SetInput(UINT32 index, ComPtr<ID2D1Image> image) {
    if (index < m_inputs.size()) m_inputs[index] = std::move(image);
}

Pass& ID2D1Effect::AddPasses(RenderPlan& plan) {
    std::vector<Pass*> inputs;
    for (const auto& image : m_inputs) {
        if (!image) throw DrawError{D2DERR_INVALID_GRAPH_CONFIGURATION};
        inputs.push_back(&image->Plan(plan));
    }
    return PlanOn(plan, inputs);
}

#include "platform/d2d/render_plan.h"

namespace platform::d2d {
namespace {

// The part of `bounds` that reading `rect` touches, when positions outside it are moved to its edge.
RECT ClampInto(const RECT& rect, const RECT& bounds) {
    return {std::clamp(rect.left, bounds.left, bounds.right - 1), std::clamp(rect.top, bounds.top, bounds.bottom - 1),
            std::clamp(rect.right, bounds.left + 1, bounds.right),
            std::clamp(rect.bottom, bounds.top + 1, bounds.bottom)};
}

// Depth first, so that few outputs wait for their readers at any time.
void RunWithInputs(Pass& pass) {
    if (!IsRectEmpty(pass.output.Rect())) return;
    std::vector<const Surface*> inputs;
    for (Pass* input : pass.inputs) {
        RunWithInputs(*input);
        inputs.push_back(&input->output);
    }
    pass.output = pass.run(inputs, pass.wanted);
    for (Pass* input : pass.inputs) {
        if (--input->readersLeft == 0) input->output = {};
    }
}

}  // namespace

Pass& PassMemo::Get(const void* key, FunctionRef<Pass&()> plan) {
    const auto [entry, isNew] = m_passes.try_emplace(key, nullptr);
    if (isNew) entry->second = &plan();
    if (!entry->second) throw DrawError{D2DERR_CYCLIC_GRAPH};
    return *entry->second;
}

Pass& RenderPlan::Add(Pass pass) {
    if (IsRectEmpty(pass.bounds)) throw DrawError{D2DERR_INVALID_GRAPH_CONFIGURATION};
    return m_passes.emplace_back(std::move(pass));
}

Surface RenderPlan::Run(Pass& last, const RECT& window) {
    last.wanted = window;
    PropagateWants();
    RunWithInputs(last);
    return std::move(last.output);
}

// Readers come after what they read, so going backwards a pass has heard from all of its own.
void RenderPlan::PropagateWants() {
    for (auto pass = m_passes.rbegin(); pass != m_passes.rend(); ++pass) {
        if (IsRectEmpty(pass->wanted)) continue;
        std::vector<RECT> needed;
        for (const Pass* input : pass->inputs) needed.push_back(input->bounds);
        if (pass->mapToInputs) pass->mapToInputs(pass->wanted, needed);
        for (std::size_t i = 0; i < needed.size(); ++i) {
            if (IsRectEmpty(needed[i])) throw DrawError{D2DERR_INVALID_GRAPH_CONFIGURATION};
            Pass& input = *pass->inputs[i];
            input.wanted = UnionRect(input.wanted, ClampInto(needed[i], input.bounds));
            ++input.readersLeft;
        }
    }
}

}  // namespace platform::d2d

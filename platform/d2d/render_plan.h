// One drawing, flattened: effects within effects become a list of passes, each run once and freed after its last
// reader.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "platform/d2d/surface.h"

namespace platform::d2d {

// Ends a drawing, whose EndDraw then answers `code`.
struct DrawError {
    HRESULT code;
};

inline void ThrowIfFailed(HRESULT result) {
    if (FAILED(result)) throw DrawError{result};
}

using Surfaces = std::span<const Surface* const>;

struct Pass {
    std::vector<Pass*> inputs;
    RECT bounds;  // Where the pass has pixels.
    // Fills in what a part of the output needs of each input. Without it, a pass needs its inputs whole.
    std::function<void(const RECT& output, std::span<RECT> inputs)> mapToInputs;
    // Answers a surface that covers at least `wanted`.
    std::function<Surface(Surfaces inputs, const RECT& wanted)> run;

    // The plan's own book-keeping.
    RECT wanted;
    int readersLeft = 0;
    Surface output;
};

// Remembers the pass of each image or node, so that one with several readers is planned once.
class PassMemo {
public:
    // Throws if `plan` comes back to the same key.
    Pass& Get(const void* key, FunctionRef<Pass&()> plan);

private:
    std::map<const void*, Pass*> m_passes;
};

class RenderPlan {
public:
    // The pass's inputs are in the plan already.
    Pass& Add(Pass pass);
    PassMemo& Images() { return m_images; }

    // The pixels of `last`, at least those in `window`, which lies within its bounds. A plan runs once.
    Surface Run(Pass& last, const RECT& window);

private:
    void PropagateWants();

    std::deque<Pass> m_passes;
    PassMemo m_images;
};

}  // namespace platform::d2d

// What can be drawn, or be an effect's input: a bitmap or the output of an effect.
class ID2D1Image : public virtual IUnknown {
public:
    // The pass that gives this image. Throws platform::d2d::DrawError.
    platform::d2d::Pass& Plan(platform::d2d::RenderPlan& plan) {
        return plan.Images().Get(this, [&]() -> platform::d2d::Pass& { return AddPasses(plan); });
    }

private:
    virtual platform::d2d::Pass& AddPasses(platform::d2d::RenderPlan& plan) = 0;
};

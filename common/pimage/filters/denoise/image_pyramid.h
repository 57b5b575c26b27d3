#pragma once

#include <vector>

#include "common/pimage/image/dib_ptr.h"
#include "common/pimage/image/progress.h"

namespace ovk {

// The sample that stands for "no detail" in a Laplacian level: 127 or 32767.
template <class Layout>
inline constexpr int kDetailOffset = Layout::kMax / 2;

// A Gaussian or Laplacian pyramid of a plane of 8 or 16 bits, with the kernel (1, 5, 8, 5, 1) / 20. Each level has
// half the sides of the one before, rounded up.
//
// Level 0 is the caller's plane and not a copy: building a Laplacian pyramid overwrites it, and collapsing restores
// it. Details and reconstructions are limited to twice the offset, so the brightest sample comes back one darker.
// Every `progress` is a part, as from PercentProgress().
class CImagePyramid {
public:
    enum class Combine { Subtract = 0, Add = 1 };

    // Both fail, leaving the pyramid empty, if a level that is to be reduced has a side below 2, or if cancelled.
    bool BuildGaussian(const CDIBPtr& plane, int levels, Progress progress = {});
    // All levels but the last hold detail.
    bool BuildLaplacian(const CDIBPtr& plane, int levels, Progress progress = {});

    // Adds the top level into the one below, drops it, and answers the new top. Empty if there is none, or if
    // cancelled; the level below is then partly rewritten.
    CDIBPtr CollapseTop(Progress progress = {});
    // Collapses down to level 0 and answers it. Failure empties the pyramid.
    CDIBPtr Collapse(Progress progress = {});

    int GetLevelCount() const { return static_cast<int>(m_levelDIBs.size()); }
    // Empty if there is no such level.
    CDIBPtr GetLevel(int index) const;
    // Puts an image of the same size and depth in the place of the top level.
    void ReplaceTop(CDIBPtr level) { m_levelDIBs.back() = std::move(level); }
    void Clear() { m_levelDIBs.clear(); }

    // Blurs and halves into a new grey image.
    static CDIBPtr Reduce(const CDIBPtr& source, Progress progress = {});
    // Subtracts from `fine`, or adds to it, the expansion of `coarse` less the offset.
    static bool ExpandCombine(const CDIBPtr& coarse, const CDIBPtr& fine, Combine mode, Progress progress = {});

private:
    std::vector<CDIBPtr> m_levelDIBs;
};

}  // namespace ovk

#pragma once

#include "common/pimage/develop/settings/stroke_instructions.h"

namespace ovk {

// One clone or heal stroke. Its brush size is the diameter as a fraction of width + height, and its feather a
// fraction of that diameter.
class CRepairToolInstructions final : public CAirbrushInstructions {
public:
    // Every other tool code clones too.
    static constexpr int kCloneTool = 9;
    static constexpr int kHealTool = 11;
    static constexpr int kExternalHealTool = 17;

    CRepairToolInstructions();

    std::wstring ToString() const override;
    // Appends to Points. Only the last value is optional; any other that is missing becomes 0 and fails the reading.
    bool FromString(std::wstring_view text) override;
    std::shared_ptr<DrawingInstruction> Clone() const override;

    // What lies at the source point is brought to the target point. In the units of Points.
    StrokePoint m_sourcePoint;
    StrokePoint m_targetPoint;
};

}  // namespace ovk

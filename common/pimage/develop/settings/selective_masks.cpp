#include "common/pimage/develop/settings/selective_masks.h"

#include <algorithm>

#include "common/pimage/develop/settings/develop_settings.h"
#include "common/pimage/image/dib.h"
#include "common/pimage/image/rotate.h"

namespace ovk {

SelectiveMaskList<OverlayTint> CollectOverlay(const CSelectiveAdjustmentGroup& group) {
    return CollectValues(group, [](const SelectiveAdjustment& adjustment) {
        return OverlayTint{adjustment.OverlaySaturation, adjustment.OverlayHue};
    });
}

SelectiveMaskList<unsigned> CollectIndices(const CSelectiveAdjustmentGroup& group) {
    return CollectValues(group, [&](const SelectiveAdjustment& adjustment) {
        return static_cast<unsigned>(&adjustment - group.Adjustments.data());
    });
}

std::optional<SIZE> GetFirstSelectiveMaskSize(AdjustmentFamily family, const DevelopSettings& settings) {
    if (family != AdjustmentFamily::Tuning && family != AdjustmentFamily::Detail) return std::nullopt;
    for (const auto* group : family == AdjustmentFamily::Tuning ? settings.TuningGroups() : settings.DetailGroups()) {
        if (!group->IsActive()) continue;
        // An active group always has a usable adjustment.
        return std::ranges::find_if(group->Adjustments, &SelectiveAdjustment::IsUsable)->Mask->GetSize();
    }
    return std::nullopt;
}

bool UnrotateGroupMasks(CSelectiveAdjustmentGroup& group, int angle) {
    const bool active = group.IsActive();
    if (active && group.MaskProjection == MaskGeometry::Source) return true;
    if (!active || group.MaskProjection != MaskGeometry::Oriented) group.DropMasks();

    for (SelectiveAdjustment& adjustment : group.Adjustments) {
        CDIBPtr turned;
        if (adjustment.Enabled && adjustment.IsUsable()) {
            turned = RotateDIB(adjustment.Mask, -(angle % 360));
            if (!turned) return false;
        }
        adjustment.Mask = std::move(turned);
        group.MaskProjection = MaskGeometry::Source;
    }
    return true;
}

}  // namespace ovk

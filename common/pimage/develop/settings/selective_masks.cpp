/*
 * Prepares the masks of local adjustments for rendering: lists them with their values, finds their
 * scale and offset against the image, and turns them back to the source's geometry.
 * PlaceDetailMasks relies on the first mask that GetFirstSelectiveMaskSize finds and applies its
 * size to the whole family.
 */
#include "common/pimage/develop/settings/selective_masks.h"

#include <algorithm>

#include "common/pimage/develop/settings/develop_settings.h"
#include "common/pimage/image/dib.h"
#include "common/pimage/image/rotate.h"
#include "platform/rect.h"

namespace ovk {

SelectiveMaskList<OverlayTint> CollectOverlay(const CSelectiveAdjustmentGroup& group) {
    return CollectValues(group, [](const SelectiveAdjustment& adjustment) {
        return OverlayTint{adjustment.OverlaySaturation, adjustment.OverlayHue};
    });
}

SelectiveMaskList<unsigned> CollectIndices(const CSelectiveAdjustmentGroup& group) {
    return CollectValues(group, [&](const SelectiveAdjustment& adjustment) {
        // CollectValues passes references into this same vector, so the pointer difference is the
        // position. Masks on adjustments 1 and 4 give the values 1 and 4.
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

MaskPlacement PlaceDetailMasks(const DevelopSettings& settings, const RECT& region, int imageWidth) {
    using platform::Saturate;
    const SIZE size = GetFirstSelectiveMaskSize(AdjustmentFamily::Detail, settings).value_or(SIZE{});
    const double scale = size.cx != 0 && imageWidth != 0 ? static_cast<double>(size.cx) / imageWidth : 1.0;
    const RECT clipped = IntersectRect(settings.DetailBrushes.MaskRect, {0, 0, size.cx - 1, size.cy - 1});
    // Mask rows are stored bottom up: in a mask 100 rows high, a `clipped.bottom` of 79 gives
    // memory row 20.
    if (!IsRectEmpty(clipped)) return {size, scale, {clipped.left, size.cy - clipped.bottom - 1}};
    if (IsRectEmpty(region)) return {size, scale, {}};
    // `region.bottom` lies just past the region's last row: the mask rows below the region are those from there down.
    const std::int64_t below = std::int64_t{size.cy} - Saturate(region.bottom * scale);
    // With 600 mask rows, a scale of 0.5 and a region ending at row 1000, 600 - 500 = 100 rows lie
    // below. A region that reaches past the mask starts at row 0.
    return {size, scale, {Saturate(region.left * scale), std::max(Saturate(below), 0)}};
}

bool UnrotateGroupMasks(CSelectiveAdjustmentGroup& group, int angle, bool mirrored) {
    const bool active = group.IsActive();
    // Makes a repeated call harmless: masks that were already brought back are not turned twice.
    if (active && group.MaskProjection == MaskGeometry::Source) return true;
    if (!active || group.MaskProjection != MaskGeometry::Oriented) group.DropMasks();

    for (SelectiveAdjustment& adjustment : group.Adjustments) {
        CDIBPtr turned;
        if (adjustment.Enabled && adjustment.IsUsable()) {
            // Undoes the steps in reverse order, the turn before the flip. Swapping them would
            // give a different result for a quarter turn.
            turned = RotateDIB(adjustment.Mask, -(angle % 360));
            if (turned && mirrored) turned = FlipDIB(turned, false, true);
            if (!turned) return false;
        }
        // For an adjustment that is not in use `turned` is still empty, so this drops its mask.
        adjustment.Mask = std::move(turned);
        group.MaskProjection = MaskGeometry::Source;
    }
    return true;
}

}  // namespace ovk

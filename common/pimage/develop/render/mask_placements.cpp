/*
 * Places the masks of a recipe and keeps the results by the position of their group. PlaceInto
 * clears everything if the geometry differs, places a group anew if what was drawn differs, and
 * then puts the kept masks into the recipe. Groups are compared by their masks before placement,
 * so each call needs a recipe that still carries those.
 */
#include "common/pimage/develop/render/mask_placements.h"

#include "common/pimage/develop/render/geometry_stage.h"

namespace ovk {

MaskPlacements::Geometry::Geometry(const CDevelopParams& params, const CDevelopRenderContext& context)
    : rotation(params.Rotation),
      lens(params.LensDistortion),
      perspective(params.Perspective),
      crop(params.Crop),
      isRaw(context.isRaw),
      fileRotation(context.rawSettings.rotation),
      fileMirror(context.rawSettings.mirror != 0),
      fillColor(context.firstDistortionOption) {}

MaskPlacements::Drawn::Drawn(const CSelectiveAdjustmentGroup& group)
    : active(group.IsActive()), projection(group.MaskProjection) {
    for (const SelectiveAdjustment& adjustment : group.Adjustments)
        uses.push_back({adjustment.Mask, adjustment.Enabled, adjustment.Active});
}

void MaskPlacements::PlaceInto(CDevelopParams& params, const CDevelopRenderContext& context,
                               std::optional<AdjustmentFamily> family) {
    const Geometry geometry(params, context);
    if (m_geometry != geometry) {
        Clear();
        m_geometry = geometry;
    }
    const auto groups = params.GetSelectiveAdjustmentGroups();
    for (std::size_t index = 0; index < groups.size(); ++index) {
        CSelectiveAdjustmentGroup& group = *groups[index];
        // A skipped group's kept masks stay in their slot for a later call.
        if (family && group.Family != *family) continue;
        std::optional<Group>& kept = m_groups[index];
        Drawn drawn(group);
        if (!kept || kept->drawn != drawn) {
            CSelectiveAdjustmentGroup placed = group;
            TransformGroupMasks(placed, params, context, context.isRaw);
            kept = Group{std::move(drawn), {}};
            for (const SelectiveAdjustment& adjustment : placed.Adjustments) kept->placed.push_back(adjustment.Mask);
        }
        // Equal `drawn` values have equally many uses, so `placed` has an entry for each
        // adjustment, null where the mask was dropped.
        for (std::size_t each = 0; each < group.Adjustments.size(); ++each)
            group.Adjustments[each].Mask = kept->placed[each];
    }
}

void MaskPlacements::Clear() {
    m_geometry.reset();
    m_groups = {};
}

}  // namespace ovk

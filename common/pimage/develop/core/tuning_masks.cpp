/*
 * Answers which masks of the Tuning groups a render reads, and fetches their rows. Queries by
 * selector go through GroupHas, which also tests the flag taken once in the constructor, so a new
 * object is needed after a group is switched on or off. CommonSize inspects the groups itself.
 */
#include "common/pimage/develop/core/tuning_masks.h"

#include <algorithm>

#include "common/pimage/develop/core/setting_tests.h"
#include "common/pimage/image/dib.h"

namespace ovk {

TuningMasks::TuningMasks(const DevelopSettings& settings)
    : m_settings(settings),
      m_active(std::ranges::any_of(settings.TuningGroups(), &CSelectiveAdjustmentGroup::IsActive)) {}

bool TuningMasks::Has(AdjustmentSelector selector) const {
    return std::ranges::any_of(m_settings.TuningGroups(),
                               [&](const auto* group) { return GroupHas(*group, selector); });
}

std::optional<SIZE> TuningMasks::CommonSize() const {
    const std::optional<SIZE> size = GetFirstSelectiveMaskSize(AdjustmentFamily::Tuning, m_settings);
    const auto fits = [&](const SelectiveAdjustment& adjustment) {
        // An adjustment that is not usable passes without its mask being read. A usable one cannot
        // equal an empty `size`, so the result is then empty too.
        return !adjustment.IsUsable() || (adjustment.Mask->GetBitCount() == 8 && adjustment.Mask->GetSize() == size);
    };
    for (const CSelectiveAdjustmentGroup* group : m_settings.TuningGroups()) {
        if (group->Active && !std::ranges::all_of(group->Adjustments, fits)) return std::nullopt;
    }
    return size;
}

TuningMasks::IndexLists TuningMasks::CollectIndicesByGroup(AdjustmentSelector selector) const {
    IndexLists lists;
    // A group without the adjustment still fills its slot with an empty list, so the array index
    // stays the group's number.
    std::ranges::transform(m_settings.TuningGroups(), lists.begin(), [&](const CSelectiveAdjustmentGroup* group) {
        return GroupHas(*group, selector) ? CollectIndices(*group) : SelectiveMaskList<unsigned>();
    });
    return lists;
}

bool TuningMasks::GroupHas(const CSelectiveAdjustmentGroup& group, AdjustmentSelector selector) const {
    using enum AdjustmentSelector;
    const bool needsColor = selector == WhiteBalance || selector == Overlay || selector == Vibrance;
    return m_active && !(needsColor && IsMonochrome(m_settings)) && group.HasAdjustment(selector);
}

MaskRows MaskRowsOf(std::span<const CDIBPtr> masks, const PixelRun& run) {
    MaskRows rows{};
    // Rows count from the other end: run row 0 of a mask 100 high is GetRow(99). `masks` may hold
    // at most kMaxTuningMasks.
    std::ranges::transform(masks, rows.begin(),
                           [&](const CDIBPtr& mask) { return mask->GetRow(mask->GetHeight() - 1 - run.maskRow); });
    return rows;
}

}  // namespace ovk

// What the render code takes from a group of local adjustments: its masks, each with a value.
//
//     const auto clarity = CollectValues(params.TuningBrushes, &SelectiveAdjustment::Clarity);
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "common/pimage/develop/settings/selective_adjustment.h"

namespace ovk {

struct DevelopSettings;

// Value i belongs to mask i. The handles keep the masks alive; their size is the caller's to check.
template <class Value>
struct SelectiveMaskList {
    std::vector<CDIBPtr> m_pMasks;
    std::vector<Value> m_pValues;

    int Count() const { return static_cast<int>(m_pMasks.size()); }
};

// The usable adjustments in their order, with what `valueOf` (a member or a function) gives for each. Neither the
// group's switch nor Enabled is consulted: the mask geometry stage has dropped the masks that they rule out.
template <class ValueOf>
auto CollectValues(const CSelectiveAdjustmentGroup& group, ValueOf valueOf) {
    SelectiveMaskList<std::decay_t<std::invoke_result_t<ValueOf, const SelectiveAdjustment&>>> list;
    for (const SelectiveAdjustment& adjustment : group.Adjustments) {
        if (!adjustment.IsUsable()) continue;
        list.m_pMasks.push_back(adjustment.Mask);
        list.m_pValues.push_back(std::invoke(valueOf, adjustment));
    }
    return list;
}

struct OverlayTint {
    float saturation;
    float hue;
};

SelectiveMaskList<OverlayTint> CollectOverlay(const CSelectiveAdjustmentGroup& group);
// The values are the adjustments' positions in the group.
SelectiveMaskList<unsigned> CollectIndices(const CSelectiveAdjustmentGroup& group);

// The size of the first usable mask of the family's active groups.
std::optional<SIZE> GetFirstSelectiveMaskSize(AdjustmentFamily family, const DevelopSettings& settings);

// How the masks lie over the output of a detail filter.
struct MaskPlacement {
    SIZE size;     // Of the first usable mask; zero if there is none.
    double scale;  // Mask pixels per image pixel.
    POINT origin;  // The mask column and memory row of the output's first pixel.
};

// `region` is the part of the full image that the filter's source shows, counted from the top. It counts only if the
// detail brushes have no MaskRect.
MaskPlacement PlaceDetailMasks(const DevelopSettings& settings, const RECT& region, int imageWidth);

// Brings the masks of an active group from the oriented geometry back to the source's: the oriented geometry is the
// source flipped vertically if `mirrored` is set, and then turned by `angle` degrees. Masks that are there already
// stay; those that cannot be used are dropped. False at the first that cannot be turned.
bool UnrotateGroupMasks(CSelectiveAdjustmentGroup& group, int angle, bool mirrored);

constexpr float MaskWeight(BYTE sample) {
    return sample * 0.003921569f;
}

struct OverlayEntry {
    float hue;
    float saturation;
    float weight;
};

// In both accumulators, `rows` holds the current row of each of the list's masks.

// Appends an entry for each mask that tints pixel `x`. `entries` has room for one per mask beyond `count`.
inline void AccumulateOverlayEntries(const SelectiveMaskList<OverlayTint>& overlays, OverlayEntry* entries, int& count,
                                     const BYTE* const* rows, int x) {
    for (const OverlayTint& tint : overlays.m_pValues) {
        const BYTE sample = (*rows++)[x];
        if (sample != 0 && tint.saturation > 0.0f) entries[count++] = {tint.hue, tint.saturation, MaskWeight(sample)};
    }
}

// Red, green and blue.
using ChannelGains = std::array<double, 3>;

// Adds to `sums` how far each adjustment's white balance departs from 1 at pixel `x`. `gains` is indexed by position
// in the group.
inline void AccumulateMaskWhiteBalance(const SelectiveMaskList<unsigned>& indices,
                                       const CSelectiveAdjustmentGroup& group, std::span<const ChannelGains> gains,
                                       ChannelGains& sums, const BYTE* const* rows, int x) {
    for (const unsigned index : indices.m_pValues) {
        const BYTE sample = (*rows++)[x];
        const SelectiveAdjustment& adjustment = group.Adjustments[index];
        if (sample == 0 || (adjustment.Temp == 0 && adjustment.Tint == 0)) continue;
        for (std::size_t channel = 0; channel < sums.size(); ++channel) {
            sums[channel] += (gains[index][channel] - 1.0) * MaskWeight(sample);
        }
    }
}

}  // namespace ovk

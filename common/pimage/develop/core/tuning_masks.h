#pragma once

#include <array>
#include <span>
#include <vector>

#include "common/pimage/develop/core/pixel_run.h"
#include "common/pimage/develop/settings/develop_settings.h"
#include "common/pimage/develop/settings/selective_masks.h"

namespace ovk {

inline constexpr int kTuningGroups = 3;
inline constexpr int kMaxTuningMasks = kTuningGroups * CSelectiveAdjustmentGroup::kSize;

// Which local adjustments of the three Tuning groups take part in a render. The settings must outlive it.
class TuningMasks {
public:
    explicit TuningMasks(const DevelopSettings& settings);

    // Whether any of the groups is active. If not, there are no masks.
    bool IsActive() const { return m_active; }
    bool Has(AdjustmentSelector selector) const;
    // The size of all masks; nothing if they differ in size or are not of 8 bits.
    std::optional<SIZE> CommonSize() const;

    // The lists that `collect` makes of the groups that have such an adjustment, as one.
    template <class Collector>
    auto Join(AdjustmentSelector selector, Collector collect) const {
        decltype(collect(m_settings.TuningBrushes)) all;
        for (const CSelectiveAdjustmentGroup* group : m_settings.TuningGroups()) {
            if (!GroupHas(*group, selector)) continue;
            const auto list = collect(*group);
            all.m_pMasks.insert(all.m_pMasks.end(), list.m_pMasks.begin(), list.m_pMasks.end());
            all.m_pValues.insert(all.m_pValues.end(), list.m_pValues.begin(), list.m_pValues.end());
        }
        return all;
    }

    // The masks of those groups, with a value for each.
    template <class ValueOf>
    auto Collect(AdjustmentSelector selector, ValueOf valueOf) const {
        return Join(selector, [&](const CSelectiveAdjustmentGroup& group) { return CollectValues(group, valueOf); });
    }

    // The same masks group by group, with their positions in the group.
    using IndexLists = std::array<SelectiveMaskList<unsigned>, kTuningGroups>;
    IndexLists CollectIndicesByGroup(AdjustmentSelector selector) const;

private:
    bool GroupHas(const CSelectiveAdjustmentGroup& group, AdjustmentSelector selector) const;

    const DevelopSettings& m_settings;
    bool m_active;
};

// For each of `masks`, the row that the run lies in.
using MaskRows = std::array<const BYTE*, kMaxTuningMasks>;
MaskRows MaskRowsOf(std::span<const CDIBPtr> masks, const PixelRun& run);

// The sum of a list's values, each weighted by its mask, at the pixels of one run.
template <class Value, class Real = double>
class MaskedSum {
public:
    MaskedSum(const SelectiveMaskList<Value>& list, const PixelRun& run)
        : m_values(list.m_pValues), m_rows(MaskRowsOf(list.m_pMasks, run)), m_run(run) {}

    Real At(int index) const {
        Real sum = 0;
        for (std::size_t mask = 0; mask < m_values.size(); ++mask) {
            const BYTE sample = m_rows[mask][m_run.MaskColumn(index)];
            if (sample != 0) sum += sample / Real{kMax8} * static_cast<Real>(m_values[mask]);
        }
        return sum;
    }

private:
    std::span<const Value> m_values;
    MaskRows m_rows;
    const PixelRun& m_run;
};

}  // namespace ovk

// Adjustments by hue: eight bands, spread into tables with an entry for each hue index.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace ovk {

class CDevelopParams;

inline constexpr int kHueBands = 8;
inline constexpr int kHueIndices = 256;

using HueBandAmounts = std::array<float, kHueBands>;
using HueBandTable = std::array<float, kHueIndices>;

// Each band's amount on a plateau over its hues, with soft shoulders that never overshoot the neighbouring amounts.
HueBandTable BuildHueBandTable(const HueBandAmounts& amounts);

// The entry for a hue given as a fraction of the circle.
int HueIndex(float hue);

// What the bands ask of one hue.
struct HueBandValues {
    float saturation = 0;
    float hue = 0;
    float lightness = 0;
    float contrast = 0;

    bool operator==(const HueBandValues&) const = default;
};

using HueBandValuesTable = std::array<HueBandValues, kHueIndices>;

HueBandValuesTable BuildBandTables(const HueBandAmounts& saturation, const HueBandAmounts& hue,
                                   const HueBandAmounts& lightness, const HueBandAmounts& contrast);

// How strongly adjustment `row` of a Tuning group acts on a pixel.
struct SelectiveWeight {
    float weight = 0;
    int row = 0;
};

// For the brushes, the gradients and the radial gradients.
using SelectiveWeightLists = std::array<std::span<const SelectiveWeight>, 3>;

// The band tables of every Tuning adjustment; all zeros for one that is inactive or has no mask.
class LocalBands {
public:
    LocalBands() = default;
    explicit LocalBands(const CDevelopParams& params);

    // Calls `visit(weight, values)` for each listed adjustment that exists.
    template <class Visit>
    void ForEach(const SelectiveWeightLists& lists, int hueIndex, Visit visit) const {
        for (std::size_t group = 0; group < lists.size(); ++group) {
            for (const SelectiveWeight& entry : lists[group]) {
                if (static_cast<std::size_t>(entry.row) < m_groups[group].size()) {
                    visit(entry.weight, m_groups[group][entry.row][hueIndex]);
                }
            }
        }
    }

private:
    std::array<std::vector<HueBandValuesTable>, 3> m_groups;
};

}  // namespace ovk

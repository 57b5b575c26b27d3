/*
 * Maps every colour sample through one table, which LevelTable builds once per run and the rows
 * then only read.
 */
#include "common/pimage/filters/stylize/posterize.h"

#include <algorithm>
#include <array>

#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CPosterize> registration;

using Layout = layout::BGR24;

std::array<BYTE, Layout::kLevels> LevelTable(int levelCount) {
    const auto levels = static_cast<float>(std::clamp(levelCount, 2, Layout::kMax));
    const float step = Layout::kLevels / levels;
    const float scale = Layout::kLevels / (levels - 1);
    std::array<BYTE, Layout::kLevels> table;
    BYTE level = 0;
    float run = 0;
    for (int sample = 0; sample < Layout::kLevels; ++sample) {
        // Counts the samples since the last change, and a new level starts once the count exceeds
        // step. With 4 levels, step is 64 and scale 85.3: samples 0 to 64 give 0, the next levels
        // start at 65 (about 87) and 131 (about 175), and from 197 on the value 262.7 is clamped
        // to 255.
        if (run++ > step) {
            level = Layout::Clamp(static_cast<float>(sample) / step * scale);
            run = 0;
        }
        table[sample] = level;
    }
    return table;
}

}  // namespace

CDIBPtr CPosterize::Filter(const CDIBPtr& src, CPosterizeParams& params) {
    const auto table = LevelTable(params.m_levelCount);
    return MapPixels<Layout>(src, CreateDIBLike(*src), params.RowProgress(), [&](const BYTE* in, BYTE* out) {
        for (int channel = 0; channel < Layout::kChannels; ++channel) out[channel] = table[in[channel]];
    });
}

}  // namespace ovk

// The stages that only the RGB core has. Each is empty if the job has no use for it.
#pragma once

#include "common/pimage/develop/core/cached.h"
#include "common/pimage/develop/core/lighting_curves.h"

namespace ovk {

// Never empty.
PixelStage ReadRgbStage(const RenderJob& job);

// Exposure and highlight recovery, which also resolve a colour table. Samples may come out above their range.
class ExposureStage {
public:
    // The stage holds until the next call.
    PixelStage Prepare(const RenderJob& job);

private:
    // The highlight recovery, and the level that each 8-bit sample stands for.
    Cached<std::pair<double, std::vector<int>>, SampleTable> m_maskTable;
};

// One of these two brings the samples back into their range. Neither is empty.
PixelStage RgbLightingStage(const RenderJob& job, Lighting lighting);
PixelStage LimitStage(const RenderJob& job);

// Levels, contrast and fill light.
PixelStage LevelsStage(const RenderJob& job);

PixelStage RgbWhiteBalanceStage(const RenderJob& job);

}  // namespace ovk

// The first stage of the RAW core: from camera channels to linear light in the working space.
#pragma once

#include "common/pimage/develop/core/render_job.h"
#include "common/pimage/develop/core/render_tables.h"
#include "common/pimage/develop/corrections/color/triple.h"

namespace ovk {

using CameraPixel = std::array<int, kCameraChannels>;

inline Triple<double> ToWorkingSpace(const CameraColor& camera, const CameraPixel& pixel) {
    return Map(camera.cameraToWorking, [&](const auto& row) {
        return row[0] * pixel[0] + row[1] * pixel[1] + row[2] * pixel[2] + row[3] * pixel[3];
    });
}

// The job's white balance and highlight recovery, at an exposure of that many stops.
ChannelScaling ChannelScalingOf(const RenderJob& job, const CameraColor& camera, double stops);

// Reads the source, and applies white balance, exposure, highlight recovery, fill light and the camera's matrix.
PixelStage ReadCameraStage(const RenderJob& job, const CameraColor& camera, CDevelopRenderTables& tables);

}  // namespace ovk

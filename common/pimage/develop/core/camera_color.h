// What the camera's calibration and the recipe's white make of a RAW image's channels.
#pragma once

#include <array>
#include <optional>

#include "common/pimage/develop/core/render_context.h"
#include "common/pimage/develop/settings/develop_settings.h"
#include "platform/dng/color_space.h"

namespace ovk {

inline constexpr int kCameraChannels = 4;

struct CameraColor {
    double white = 0.0;     // The source sample at which the sensor is full.
    double baseline = 1.0;  // The exposure factor that the camera asks for.
    std::array<double, kCameraChannels> whiteBalance{1.0, 1.0, 1.0, 1.0};
    // From white-balanced channels. The columns of channels that the camera lacks are 0.
    std::array<std::array<double, kCameraChannels>, 3> cameraToWorking{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
};

// Without a valid profile the channels are taken as they are. Nothing if the white level is not above 0.
std::optional<CameraColor> ComputeCameraColor(const DevelopSettings& settings, const CDevelopRenderContext& context);

// In legacy mode the working space is sRGB, and the camera curves bring its gamma. Otherwise it is ProPhoto RGB.
bool UsesLegacyCameraCurve(const DevelopSettings& settings);
const dng_color_space& GetWorkingColorSpace(const DevelopSettings& settings);

double GetBaselineExposureFactor(const CRAWRenderParams& camera, const DevelopSettings& settings);

}  // namespace ovk

/*
 * Works out how camera samples become working colours: white level, exposure factor, white balance
 * and matrix. ComputeCameraColor sets the levels first, then calls ApplyProfile if the channel
 * count and the camera profile allow it; otherwise white balance and matrix keep their defaults.
 * The legacy curve setting runs through it all, choosing the calibration, working space, exposure
 * factor and source of the white level.
 */
#include "common/pimage/develop/core/camera_color.h"

#include <cmath>

#include "common/pimage/develop/core/white_balance.h"
#include "platform/dng/camera_to_pcs.h"
#include "platform/dng/temperature.h"

namespace ovk {
namespace {

dng_color_spec ColorSpecOf(const DevelopSettings& settings, const RAWRenderSettings& raw) {
    // A copy, so the changes below do not reach the caller's settings.
    dng_camera_profile profile = raw.renderParams.cameraProfile;
    if (UsesLegacyCameraCurve(settings) && profile.ColorMatrix2().NotEmpty()) {
        // Every white takes the second calibration.
        profile.SetColorMatrix1(profile.ColorMatrix2());
        profile.SetCalibrationIlluminant1(profile.CalibrationIlluminant2());
    }
    // This negative only tells the colour spec how many channels there are.
    const auto negative = dng_host().Make_dng_negative();
    negative->SetColorChannels(raw.colorChannels);
    return {*negative, profile};
}

// A multiplier that the decoder did not give counts as 1.
double AsShotMultiplier(const CDevelopRenderContext& context, int channel) {
    const double multiplier = context.asShotMultipliers[channel];
    // Infinity passes the first test, so it needs the second; NaN fails both. The caller divides
    // by the result.
    return multiplier > 0 && std::isfinite(multiplier) ? multiplier : 1.0;
}

dng_xy_coord ChosenWhite(const CDevelopWhiteBalanceParams& white, dng_xy_coord asShot) {
    // Strength moves the white in a straight line from as shot (0) to the one asked for (100).
    // From x = 0.34 towards 0.30, a strength of 25 gives 0.33.
    const dng_xy_coord asked = dng_temperature(white.Temperature, white.Tint).Get_xy_coord();
    return {asShot.x + (asked.x - asShot.x) * white.Strength / 100,
            asShot.y + (asked.y - asShot.y) * white.Strength / 100};
}

void ApplyProfile(CameraColor& color, const DevelopSettings& settings, const CDevelopRenderContext& context) {
    const int channels = context.rawSettings.colorChannels;
    dng_color_spec spec = ColorSpecOf(settings, context.rawSettings);
    dng_vector neutral(channels);
    for (int channel = 0; channel < channels; ++channel) {
        color.whiteBalance[channel] = AsShotMultiplier(context, channel);
        // The neutral is what the camera records for white, so multipliers of 2, 1 and 1.6 give
        // 0.5, 1 and 0.625.
        neutral[channel] = 1 / color.whiteBalance[channel];
    }
    // Needed even with a custom white, which is blended from this one. The white must be set
    // before CameraWhite and CameraToPCS are read, as both depend on it.
    const dng_xy_coord asShot = spec.NeutralToXY(neutral);
    spec.SetWhiteXY(HasCustomWhite(settings) ? ChosenWhite(settings.WhiteBalance, asShot) : asShot);
    if (HasCustomWhite(settings)) {
        // Under extreme light the picture is darkened, so that no channel is raised more than threefold.
        const dng_vector& white = spec.CameraWhite();
        // A least entry of 0.25 gives a damping of 0.75: that channel is multiplied by 3, and one
        // at 1.0 by 0.75.
        const double damping = white.MinEntry() < 0.33 ? 3 * white.MinEntry() : 1.0;
        for (int channel = 0; channel < channels; ++channel) {
            color.whiteBalance[channel] = damping / white[channel];
            neutral[channel] = white[channel] / damping;
        }
    }
    if (channels == 3) color.whiteBalance[3] = color.whiteBalance[1];

    // Applied from right to left. In both cases the neutral is the reciprocal of whiteBalance, so
    // the matrix expects samples that have already been multiplied by it.
    const dng_matrix matrix =
        GetWorkingColorSpace(settings).MatrixFromPCS() * spec.CameraToPCS() * neutral.AsDiagonal();
    color.cameraToWorking = {matrix[0], matrix[1], matrix[2]};
}

}  // namespace

std::optional<CameraColor> ComputeCameraColor(const DevelopSettings& settings, const CDevelopRenderContext& context) {
    const RAWRenderSettings& raw = context.rawSettings;
    const CRAWRenderParams& camera = raw.renderParams;
    CameraColor color{.white = static_cast<double>(raw.maxSampleValue),
                      .baseline = GetBaselineExposureFactor(camera, settings)};
    if (UsesLegacyCameraCurve(settings) && camera.whiteLevel != 0) {
        // Brings the white level to the scale of the samples: (15000 - 1000) * 4 = 56000. With a
        // positive scale, a black level at or above the white one fails the test below.
        color.white = (static_cast<double>(camera.whiteLevel) - raw.blackLevel) * raw.sampleScale;
    }
    if (color.white <= 0) return std::nullopt;
    if (raw.colorChannels >= 2 && raw.colorChannels <= kCameraChannels &&
        camera.cameraProfile.IsValid(raw.colorChannels)) {
        ApplyProfile(color, settings, context);
    }
    return color;
}

bool UsesLegacyCameraCurve(const DevelopSettings& settings) {
    return settings.BrightnessContrastCurves.UseLegacyCameraCurve != 0;
}

const dng_color_space& GetWorkingColorSpace(const DevelopSettings& settings) {
    return UsesLegacyCameraCurve(settings) ? dng_space_sRGB::Get() : dng_space_ProPhoto::Get();
}

double GetBaselineExposureFactor(const CRAWRenderParams& camera, const DevelopSettings& settings) {
    // The baseline is in stops, so 1 doubles the exposure and -1 halves it.
    return UsesLegacyCameraCurve(settings) ? 1.0 : std::exp2(camera.baselineExposure);
}

}  // namespace ovk

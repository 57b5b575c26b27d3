// The camera colour model of the DNG format: from camera values under a chosen white to the PCS.
#pragma once

#include <memory>

#include "platform/dng/camera_profile.h"
#include "platform/dng/chromaticity.h"

// What the colour model needs to know of one raw picture.
class dng_negative {
public:
    void SetColorChannels(int channels) { m_channels = channels; }
    int ColorChannels() const { return m_channels; }

private:
    int m_channels = 0;
};

class dng_host {
public:
    std::unique_ptr<dng_negative> Make_dng_negative() const { return std::make_unique<dng_negative>(); }
};

// Between the temperatures of the profile's two illuminants its matrices are interpolated by inverse temperature;
// outside, the nearer calibration holds.
class dng_color_spec {
public:
    // Throws unless the negative has at least two channels and the profile is valid for them. The white starts at D50.
    dng_color_spec(const dng_negative& negative, const dng_camera_profile& profile);

    // The light under which a grey object gives the camera values `neutral`, one for each channel.
    dng_xy_coord NeutralToXY(const dng_vector& neutral) const;

    void SetWhiteXY(dng_xy_coord white);
    // The camera values of the white: the largest is 1, none is below 0.001.
    const dng_vector& CameraWhite() const { return m_cameraWhite; }
    // 3 x channels. Takes CameraWhite() to D50.
    const dng_matrix& CameraToPCS() const { return m_cameraToPCS; }

private:
    platform::CameraCalibration CalibrationFor(dng_xy_coord white) const;
    dng_matrix CameraToXYZ(const platform::CameraCalibration& calibration) const;

    // Of the lower and the higher temperature; the same if the profile has only one that can be used.
    platform::CameraCalibration m_warm;
    platform::CameraCalibration m_cool;
    dng_vector m_cameraWhite;
    dng_matrix m_cameraToPCS;
};

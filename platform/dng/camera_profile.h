// How a camera sees colour, measured under one or two lights.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/dng/matrix.h"

// Light-source codes, as in EXIF.
inline constexpr std::uint32_t kLightSourceUnknown = 0;
inline constexpr std::uint32_t kLightSourceStandardA = 17;
inline constexpr std::uint32_t kLightSourceD65 = 21;

namespace platform {

// The measurements under one light, for a camera of n channels.
struct CameraCalibration {
    std::uint32_t illuminant = kLightSourceUnknown;
    dng_matrix color;      // n x 3: XYZ to camera values.
    dng_matrix forward;    // 3 x n, optional: white-balanced camera values to the PCS.
    dng_matrix reduction;  // 3 x n, optional: how more than three channels are best reduced to three.

    // The illuminant's correlated colour temperature; nothing if the code names no particular light.
    std::optional<double> Kelvin() const;
};

}  // namespace platform

class dng_camera_profile {
public:
    void SetCalibrationIlluminant1(std::uint32_t lightSource) { m_calibrations[0].illuminant = lightSource; }
    void SetCalibrationIlluminant2(std::uint32_t lightSource) { m_calibrations[1].illuminant = lightSource; }
    std::uint32_t CalibrationIlluminant1() const { return m_calibrations[0].illuminant; }
    std::uint32_t CalibrationIlluminant2() const { return m_calibrations[1].illuminant; }

    // A colour matrix is stored scaled so that D50 white just fills the most sensitive channel.
    void SetColorMatrix1(const dng_matrix& matrix);
    void SetColorMatrix2(const dng_matrix& matrix);
    const dng_matrix& ColorMatrix1() const { return m_calibrations[0].color; }
    const dng_matrix& ColorMatrix2() const { return m_calibrations[1].color; }

    void SetForwardMatrix1(const dng_matrix& matrix) { m_calibrations[0].forward = matrix; }
    void SetForwardMatrix2(const dng_matrix& matrix) { m_calibrations[1].forward = matrix; }
    void SetReductionMatrix1(const dng_matrix& matrix) { m_calibrations[0].reduction = matrix; }
    void SetReductionMatrix2(const dng_matrix& matrix) { m_calibrations[1].reduction = matrix; }

    const std::array<platform::CameraCalibration, 2>& Calibrations() const { return m_calibrations; }

    // Whether the first colour matrix is there, and every matrix that is there has the size for `channels` and can be
    // inverted. Any profile is valid for one channel, which has no colour.
    bool IsValid(int channels) const;

private:
    std::array<platform::CameraCalibration, 2> m_calibrations;
};

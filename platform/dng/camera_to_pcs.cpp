/*
 * Derives, for a chosen white, the camera's response to it and the matrix to the PCS. The
 * constructor orders the calibrations by temperature and prepares their forward matrices;
 * SetWhiteXY then works from the mixture that CalibrationFor returns. NeutralToXY uses the same
 * mixtures to find a white from camera values but stores nothing, so its result takes effect only
 * once passed to SetWhiteXY.
 */
#include "platform/dng/camera_to_pcs.h"

#include <algorithm>
#include <cmath>

#include "platform/dng/temperature.h"

using platform::CameraCalibration;

namespace {

constexpr double kWeakestWhiteChannel = 0.001;

// A matrix that only one of the calibrations has serves for both.
dng_matrix Mix(const dng_matrix& warm, const dng_matrix& cool, double warmShare) {
    if (warm.IsEmpty()) return cool;
    if (cool.IsEmpty()) return warm;
    return warmShare * warm + (1 - warmShare) * cool;
}

dng_vector Ones(int count) {
    dng_vector ones(count);
    for (int index = 0; index < count; ++index) ones[index] = 1;
    return ones;
}

// Stored forward matrices are rounded, and so miss D50 slightly for equal channels. One that gives no white is dropped.
dng_matrix NormalizedForwardMatrix(const dng_matrix& forward) {
    if (forward.IsEmpty()) return {};
    const dng_vector white = forward * Ones(forward.Cols());
    return white.MinEntry() > 0 ? platform::DiagonalMapping(white, XYtoXYZ(kD50White)) * forward : dng_matrix();
}

}  // namespace

dng_color_spec::dng_color_spec(const dng_negative& negative, const dng_camera_profile& profile)
    : m_warm(profile.Calibrations()[0]), m_cool(profile.Calibrations()[1]) {
    // IsValid accepts one channel even without a colour matrix, so that case needs its own test.
    if (negative.ColorChannels() < 2 || !profile.IsValid(negative.ColorChannels())) {
        throw dng_exception("the camera profile does not fit the channel count");
    }
    // Equal temperatures mark a single usable calibration; CalibrationFor tests for them before it
    // divides by the difference of the inverses.
    if (m_cool.color.IsEmpty() || !m_warm.Kelvin() || !m_cool.Kelvin() || m_warm.Kelvin() == m_cool.Kelvin()) {
        m_cool = m_warm;
    }
    if (m_warm.Kelvin() > m_cool.Kelvin()) std::swap(m_warm, m_cool);
    // Done before any mixing: the shares add up to 1, so a mixture of two normalized matrices
    // still takes equal channels to D50.
    m_warm.forward = NormalizedForwardMatrix(m_warm.forward);
    m_cool.forward = NormalizedForwardMatrix(m_cool.forward);
    SetWhiteXY(kD50White);
}

// The matrix depends on the white that is sought, so the white is found as a fixed point.
dng_xy_coord dng_color_spec::NeutralToXY(const dng_vector& neutral) const {
    constexpr int kMostPasses = 40;
    constexpr double kTolerance = 1e-9;
    dng_xy_coord previous = kD50White;
    dng_xy_coord white = kD50White;
    for (int pass = 0; pass < kMostPasses; ++pass) {
        previous = white;
        white = XYZtoXY(CameraToXYZ(CalibrationFor(previous)) * neutral);
        if (std::hypot(white.x - previous.x, white.y - previous.y) < kTolerance) return white;
    }
    // The estimates swing around the answer.
    return {(white.x + previous.x) / 2, (white.y + previous.y) / 2};
}

void dng_color_spec::SetWhiteXY(dng_xy_coord white) {
    const CameraCalibration calibration = CalibrationFor(white);
    m_cameraWhite = calibration.color * XYtoXYZ(white);
    const double strongest = std::max(m_cameraWhite.MaxEntry(), kWeakestWhiteChannel);
    for (int channel = 0; channel < m_cameraWhite.Count(); ++channel) {
        // Camera values 0.5, 1.25 and 0.0005 become 0.4, 1 and 0.001. The floor keeps the division
        // in DiagonalMapping finite.
        m_cameraWhite[channel] = std::max(m_cameraWhite[channel] / strongest, kWeakestWhiteChannel);
    }
    if (calibration.forward.NotEmpty()) {
        m_cameraToPCS = calibration.forward * platform::DiagonalMapping(m_cameraWhite, Ones(m_cameraWhite.Count()));
    } else {
        // The inverse expects unscaled camera values, while m_cameraWhite was divided by
        // `strongest`; the factor makes up for that.
        m_cameraToPCS = strongest * (MapWhiteMatrix(white, kD50White) * CameraToXYZ(calibration));
    }
}

CameraCalibration dng_color_spec::CalibrationFor(dng_xy_coord white) const {
    if (m_warm.Kelvin() == m_cool.Kelvin()) return m_warm;
    const double inverse = 1 / dng_temperature(white).Temperature();
    const double warmInverse = 1 / *m_warm.Kelvin();
    const double coolInverse = 1 / *m_cool.Kelvin();
    // With lights of 2856 K and 6504 K, a white of 4000 K gives (0.000250 - 0.000154) / (0.000350
    // - 0.000154), a warm share of about 0.49.
    const double warmShare = std::clamp((inverse - coolInverse) / (warmInverse - coolInverse), 0.0, 1.0);
    return {.color = Mix(m_warm.color, m_cool.color, warmShare),
            .forward = Mix(m_warm.forward, m_cool.forward, warmShare),
            .reduction = Mix(m_warm.reduction, m_cool.reduction, warmShare)};
}

dng_matrix dng_color_spec::CameraToXYZ(const CameraCalibration& calibration) const {
    if (calibration.reduction.NotEmpty()) {
        // Reducing to three channels first leaves a 3 x 3 matrix to invert; if that is singular,
        // the colour matrix alone decides.
        if (const auto inverse = Invert(calibration.reduction * calibration.color)) {
            return *inverse * calibration.reduction;
        }
    }
    // A mixture of two invertible matrices need not be invertible itself.
    const auto inverse = Invert(calibration.color);
    // The constructor's IsValid check has shown that this matrix can be inverted, so value() does
    // not throw.
    return inverse ? *inverse : Invert(m_cool.color).value();
}

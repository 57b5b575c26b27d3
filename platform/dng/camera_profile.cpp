#include "platform/dng/camera_profile.h"

#include <algorithm>

#include "platform/dng/chromaticity.h"

namespace {

constexpr int kTristimulus = 3;

struct LightSource {
    std::uint32_t code;
    double kelvin;
};

// The fluorescent classes stand for the middle of their ranges.
constexpr LightSource kLightSources[] = {
    {1, 5503},   // daylight
    {2, 4150},   // fluorescent
    {3, 2856},   // tungsten
    {4, 5503},   // flash
    {9, 5503},   // fine weather
    {10, 6504},  // cloudy
    {11, 7504},  // shade
    {12, 6400},  // daylight fluorescent
    {13, 5050},  // day white fluorescent
    {14, 4150},  // cool white fluorescent
    {15, 3525},  // white fluorescent
    {16, 2925},  // warm white fluorescent
    {17, 2856},  // standard light A
    {18, 4874},  // standard light B
    {19, 6774},  // standard light C
    {20, 5503},  // D55
    {21, 6504},  // D65
    {22, 7504},  // D75
    {23, 5003},  // D50
    {24, 3200},  // studio tungsten
};

dng_matrix NormalizedColorMatrix(const dng_matrix& matrix) {
    if (matrix.Cols() != kTristimulus) return matrix;
    const double strongest = (matrix * XYtoXYZ(kD50White)).MaxEntry();
    return strongest > 0 ? (1 / strongest) * matrix : matrix;
}

bool IsAbsentOrFits(const dng_matrix& matrix, int rows, int columns) {
    return matrix.IsEmpty() || (matrix.Rows() == rows && matrix.Cols() == columns && Invert(matrix));
}

}  // namespace

std::optional<double> platform::CameraCalibration::Kelvin() const {
    const auto* found = std::ranges::find(kLightSources, illuminant, &LightSource::code);
    return found == std::end(kLightSources) ? std::nullopt : std::optional(found->kelvin);
}

void dng_camera_profile::SetColorMatrix1(const dng_matrix& matrix) {
    m_calibrations[0].color = NormalizedColorMatrix(matrix);
}

void dng_camera_profile::SetColorMatrix2(const dng_matrix& matrix) {
    m_calibrations[1].color = NormalizedColorMatrix(matrix);
}

bool dng_camera_profile::IsValid(int channels) const {
    if (channels == 1) return true;
    return ColorMatrix1().NotEmpty() && std::ranges::all_of(m_calibrations, [channels](const auto& calibration) {
               return IsAbsentOrFits(calibration.color, channels, kTristimulus) &&
                      IsAbsentOrFits(calibration.forward, kTristimulus, channels) &&
                      IsAbsentOrFits(calibration.reduction, kTristimulus, channels);
           });
}

/*
 * Turns a temperature into a display colour, and a slider position into a temperature. For the
 * colour, Planck's law is summed against the observer table to get a chromaticity, a matrix built
 * from the colour system takes that to its primaries, and ToRGB then removes negative channels,
 * applies the curve and scales to bytes. The steps have to run in that order, since the curve
 * needs values that are not negative and the scaling has to see encoded ones. The slider mapping
 * is separate and shares nothing with the colour path.
 */
#include "common/pimage/develop/corrections/color/color_temperature.h"

#include <algorithm>
#include <cmath>

#include "common/pimage/develop/corrections/color/transfer_curves.h"
#include "common/pimage/develop/corrections/color/triple.h"
#include "platform/numeric.h"

namespace ovk {
namespace {

// The 81 rows of the table below run from 380 to 780 nm, so its length, the start and the step
// have to change together.
constexpr int kFirstNanometres = 380;
constexpr int kStepNanometres = 5;

// The CIE 1931 2-degree standard observer.
constexpr Triple<double> kColorMatching[81] = {
    {0.0014, 0.0000, 0.0065}, {0.0022, 0.0001, 0.0105}, {0.0042, 0.0001, 0.0201}, {0.0077, 0.0002, 0.0362},
    {0.0143, 0.0004, 0.0679}, {0.0232, 0.0006, 0.1102}, {0.0435, 0.0012, 0.2074}, {0.0776, 0.0022, 0.3713},
    {0.1344, 0.0040, 0.6456}, {0.2148, 0.0073, 1.0391}, {0.2839, 0.0116, 1.3856}, {0.3285, 0.0168, 1.6230},
    {0.3483, 0.0230, 1.7471}, {0.3481, 0.0298, 1.7826}, {0.3362, 0.0380, 1.7721}, {0.3187, 0.0480, 1.7441},
    {0.2908, 0.0600, 1.6692}, {0.2511, 0.0739, 1.5281}, {0.1954, 0.0910, 1.2876}, {0.1421, 0.1126, 1.0419},
    {0.0956, 0.1390, 0.8130}, {0.0580, 0.1693, 0.6162}, {0.0320, 0.2080, 0.4652}, {0.0147, 0.2586, 0.3533},
    {0.0049, 0.3230, 0.2720}, {0.0024, 0.4073, 0.2123}, {0.0093, 0.5030, 0.1582}, {0.0291, 0.6082, 0.1117},
    {0.0633, 0.7100, 0.0782}, {0.1096, 0.7932, 0.0573}, {0.1655, 0.8620, 0.0422}, {0.2257, 0.9149, 0.0298},
    {0.2904, 0.9540, 0.0203}, {0.3597, 0.9803, 0.0134}, {0.4334, 0.9950, 0.0087}, {0.5121, 1.0000, 0.0057},
    {0.5945, 0.9950, 0.0039}, {0.6784, 0.9786, 0.0027}, {0.7621, 0.9520, 0.0021}, {0.8425, 0.9154, 0.0018},
    {0.9163, 0.8700, 0.0017}, {0.9786, 0.8163, 0.0014}, {1.0263, 0.7570, 0.0011}, {1.0567, 0.6949, 0.0010},
    {1.0622, 0.6310, 0.0008}, {1.0456, 0.5668, 0.0006}, {1.0026, 0.5030, 0.0003}, {0.9384, 0.4412, 0.0002},
    {0.8544, 0.3810, 0.0002}, {0.7514, 0.3210, 0.0001}, {0.6424, 0.2650, 0.0000}, {0.5419, 0.2170, 0.0000},
    {0.4479, 0.1750, 0.0000}, {0.3608, 0.1382, 0.0000}, {0.2835, 0.1070, 0.0000}, {0.2187, 0.0816, 0.0000},
    {0.1649, 0.0610, 0.0000}, {0.1212, 0.0446, 0.0000}, {0.0874, 0.0320, 0.0000}, {0.0636, 0.0232, 0.0000},
    {0.0468, 0.0170, 0.0000}, {0.0329, 0.0119, 0.0000}, {0.0227, 0.0082, 0.0000}, {0.0158, 0.0057, 0.0000},
    {0.0114, 0.0041, 0.0000}, {0.0081, 0.0029, 0.0000}, {0.0058, 0.0021, 0.0000}, {0.0041, 0.0015, 0.0000},
    {0.0029, 0.0010, 0.0000}, {0.0020, 0.0007, 0.0000}, {0.0014, 0.0005, 0.0000}, {0.0010, 0.0004, 0.0000},
    {0.0007, 0.0002, 0.0000}, {0.0005, 0.0002, 0.0000}, {0.0003, 0.0001, 0.0000}, {0.0002, 0.0001, 0.0000},
    {0.0002, 0.0001, 0.0000}, {0.0001, 0.0000, 0.0000}, {0.0001, 0.0000, 0.0000}, {0.0001, 0.0000, 0.0000},
    {0.0000, 0.0000, 0.0000},
};

// Planck's law.
double Emission(double metres, double kelvin) {
    // At very low temperatures the exponential overflows to infinity and the emission becomes 0.
    return 3.74183e-16 / (std::pow(metres, 5) * (std::exp(0.014388 / (metres * kelvin)) - 1));
}

// x, y and z, which add up to 1.
Triple<double> BlackBodyChromaticity(int kelvin) {
    Triple<double> xyz{};
    int nanometres = kFirstNanometres;
    for (const Triple<double>& matching : kColorMatching) {
        const double emission = Emission(nanometres * 1e-9, kelvin);
        for (int i = 0; i < 3; ++i) xyz[i] += emission * matching[i];
        nanometres += kStepNanometres;
    }
    // Dividing by the sum cancels any constant factor, which is why the wavelength step is left
    // out above. If every emission is 0 this is 0 / 0 and gives NaN.
    return Map(xyz, [sum = xyz[0] + xyz[1] + xyz[2]](double value) { return value / sum; });
}

// Each row is the cross product of the two other primaries and so is perpendicular to both: pure
// green or blue yields no red. Scaling the rows then makes the white, taken at a luminance of 1,
// come out as {1, 1, 1}. The white must not lie on a line through two primaries, as a divisor
// would then be 0.
TripleMatrix<double> ToPrimaries(const CColorTemperature::ColorSystem& system) {
    const auto withZ = [](CColorTemperature::Chromaticity c) { return Triple<double>{c.x, c.y, 1 - c.x - c.y}; };
    const Triple<double> red = withZ(system.red);
    const Triple<double> green = withZ(system.green);
    const Triple<double> blue = withZ(system.blue);
    TripleMatrix<double> matrix{Cross(green, blue), Cross(blue, red), Cross(red, green)};
    for (Triple<double>& row : matrix) {
        row =
            Map(row, [white = Dot(row, withZ(system.white)) / system.white.y](double value) { return value / white; });
    }
    return matrix;
}

double ApplyGamma(double value, double gamma) {
    if (gamma == CColorTemperature::kGammaNone) return value;
    if (gamma == CColorTemperature::kGammaRec709) {
        return value >= 0.018 ? 1.099 * std::pow(value, 0.45) - 0.099 : 4.513774668618915 * value;
    }
    if (gamma == CColorTemperature::kGammaEncodeSRGB) return EncodeSRGB(value, gamma);
    if (gamma == CColorTemperature::kGammaDecodeSRGB) return DecodeSRGB(value);
    return std::pow(value, 1 / gamma);
}

}  // namespace

COLORREF CColorTemperature::ToRGB(int kelvin) const {
    Triple<double> rgb = Transform(ToPrimaries(m_system), BlackBodyChromaticity(kelvin));
    // This is 0 or the most negative channel. Subtracting it adds the same amount to all three,
    // which moves the colour toward the system's white: {0.9, 0.3, -0.1} becomes {1.0, 0.4, 0.0}.
    // Colours already in gamut are left alone.
    const double outOfGamut = std::min(std::ranges::min(rgb), 0.0);
    rgb = Map(rgb, [&](double value) { return ApplyGamma(value - outOfGamut, m_system.gamma); });
    const double largest = std::ranges::max(rgb);
    const auto bytes = Map(rgb, [&](double value) { return platform::Saturate<BYTE>(value / largest * 255); });
    return RGB(bytes[0], bytes[1], bytes[2]);
}

int SliderToColorTemperature(int slider) {
    constexpr int kKelvin[] = {1850, 2850, 3350, 3800, 4200, 4990, 5500, 6500, 7500, 9300, 50000};
    constexpr int kSegment = 20;
    const int position = std::clamp(slider, -100, 100) + 100;
    // The 201 positions fall into ten segments of 20. Position 200 would start an eleventh, so it
    // is kept in the last one, where it reaches the final stop.
    const int segment = std::min(position / kSegment, static_cast<int>(std::size(kKelvin)) - 2);
    const int within = position - segment * kSegment;
    // The factor 0.0025 is 1 / 20², so the square runs from 0 to 1 across a segment and the kelvin
    // rise slowly after each stop. Slider 30 is position 130, segment 6 and 10 within it: 5500 +
    // 0.25 * 1000 = 5750.
    return kKelvin[segment] +
           platform::SaturateRound(within * within * 0.0025 * (kKelvin[segment + 1] - kKelvin[segment]));
}

}  // namespace ovk

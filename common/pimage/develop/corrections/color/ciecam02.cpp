/*
 * Implements the CIECAM02 colour appearance model in both directions. CIECAM02Init comes first and
 * derives from the viewing conditions the model that the other functions read. The forward path
 * has two stages, so a caller who needs only the hue can stop after CIECAM02ForwardHue and pass
 * its sample on later. CIECAM02Inverse leads from lightness, saturation and hue back to XYZ by
 * undoing the same steps in reverse.
 */
#include "common/pimage/develop/corrections/color/ciecam02.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovk {
namespace {

using Matrix = TripleMatrix<double>;

constexpr Matrix kCat02 = {{{0.7328, 0.4296, -0.1624}, {-0.7036, 1.6975, 0.0061}, {0.0030, 0.0136, 0.9834}}};
// The inverses are rounded to six places, so a round trip is close but not exact.
constexpr Matrix kInverseCat02 = {
    {{1.096124, -0.278869, 0.182745}, {0.454369, 0.473533, 0.072098}, {-0.009628, -0.005698, 1.015326}}};
constexpr Matrix kHpe = {{{0.38971, 0.68898, -0.07868}, {-0.22981, 1.18340, 0.04641}, {0.0, 0.0, 1.0}}};
constexpr Matrix kInverseHpe = {{{1.910197, -1.112124, 0.201908}, {0.370950, 0.629054, -0.000008}, {0.0, 0.0, 1.0}}};
// From (p2, a, b) to the compressed responses, times 1403.
constexpr Matrix kOpponentsToResponses = {{{460, 451, 288}, {460, -891, -261}, {460, -220, -6300}}};

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr double kResponseNoise = 0.1;
// The response noise as it enters A: 0.1 x (2 + 1 + 1 / 20). Subtracting it gives black an A of 0.
constexpr double kAchromaticNoise = 0.305;

struct SurroundFactors {
    double F;
    double c;
    double Nc;
};

SurroundFactors FactorsOf(CIECAM02Surround surround) {
    switch (surround) {
        case CIECAM02Surround::Dim:
            return {0.9, 0.59, 0.95};
        case CIECAM02Surround::Dark:
            return {0.8, 0.525, 0.8};
        case CIECAM02Surround::CutSheet:
            return {0.8, 0.41, 0.8};
        default:
            return {1.0, 0.69, 1.0};
    }
}

// Also turns NaN into 0.
double NotNegative(double value) {
    return value > 0 ? value : 0.0;
}

double Compress(double response, double FL) {
    // The power is taken of the magnitude and the sign restored afterwards, since a negative base
    // with a fractional exponent gives NaN. The magnitude stays below 400 before the noise is
    // added.
    const double power = std::pow(FL * std::abs(response) / 100, 0.42);
    return std::copysign(400 * power / (power + 27.13), response) + kResponseNoise;
}

double Expand(double compressed, double FL) {
    // Undoes Compress, noise first. A magnitude of 400 or more has no counterpart and gives no
    // finite result.
    const double magnitude = std::abs(compressed - kResponseNoise);
    return std::copysign(100 / FL * std::pow(27.13 * magnitude / (400 - magnitude), 1 / 0.42),
                         compressed - kResponseNoise);
}

double HueAngle(double a, double b) {
    // atan2 returns -180 to 180 degrees; the next line moves the negative half up, so -90 becomes
    // 270.
    const double degrees = std::atan2(b, a) / kRadiansPerDegree;
    return degrees < 0 ? degrees + 360 : degrees;
}

double HueQuadrature(double h) {
    constexpr struct {
        double h;
        double eccentricity;
    } kUniqueHues[] = {{20.14, 0.8}, {90.0, 0.7}, {164.25, 1.0}, {237.53, 1.2}, {380.14, 0.8}};

    // The last table entry is the first one a full turn later, so hues below 20.14 join the final
    // segment. For example, 10 becomes 370, falls between 237.53 and 380.14, and yields about
    // 389.7.
    if (h < kUniqueHues[0].h) h += 360;
    int i = 0;
    while (i < 3 && h >= kUniqueHues[i + 1].h) ++i;
    const double past = (h - kUniqueHues[i].h) / kUniqueHues[i].eccentricity;
    const double before = (kUniqueHues[i + 1].h - h) / kUniqueHues[i + 1].eccentricity;
    return 100 * i + 100 * past / (past + before);
}

double Eccentricity(const CIECAM02Model& model, double h) {
    // The 2 is in radians, unlike `h`. The bracket is at least 2.8, so the result cannot change
    // sign with the hue.
    return (std::cos(h * kRadiansPerDegree + 2) + 3.8) * (12500.0 / 13) * model.Nc * model.Nbb;
}

}  // namespace

CIECAM02Model CIECAM02Init(const CIECAM02Conditions& conditions) {
    const SurroundFactors surround = FactorsOf(conditions.surround);
    // The background relative to white: 20 over 100 gives 0.2, and from that a z of about 1.93 and
    // an Nbb of about 1.
    const double n = conditions.Yb / conditions.Yw;
    const double k4 = std::pow(1 / (5 * conditions.La + 1), 4);

    CIECAM02Model model;
    model.c = surround.c;
    model.Nc = surround.Nc;
    model.z = 1.48 + std::sqrt(n);
    model.Nbb = 0.725 * std::pow(1 / n, 0.2);
    model.FL = 0.2 * k4 * (5 * conditions.La) + 0.1 * (1 - k4) * (1 - k4) * std::cbrt(5 * conditions.La);
    model.D = conditions.D == CIECAM02Conditions::kComputeAdaptation
                  ? surround.F * (1 - std::exp((-conditions.La - 42) / 92) / 3.6)
                  : conditions.D;
    model.chromaFactor = std::pow(1.64 - std::pow(0.29, n), 0.73);
    model.luminanceFactor = std::pow(model.FL, 0.25);

    const Triple<double> white{conditions.Xw, conditions.Yw, conditions.Zw};
    // At a D of 1 these gains bring each of white's responses to Yw, which makes white neutral; at
    // 0 they are all 1.
    model.adaptation = Map(Transform(kCat02, white),
                           [&](double response) { return model.D * conditions.Yw / response + 1 - model.D; });
    // Has to come last: the call reads adaptation, FL, Nbb and Nc. It does not read Aw, so the
    // model may still lack it.
    model.Aw = CIECAM02ForwardHue(model, white).A;
    return model;
}

CIECAM02Sample CIECAM02ForwardHue(const CIECAM02Model& model, const Triple<double>& xyz) {
    Triple<double> adapted = Transform(kCat02, xyz);
    // Colours outside the range of the sharpened responses are cut to 0 here, so the forward path
    // cannot tell them apart from there on.
    for (int i = 0; i < 3; ++i) adapted[i] = NotNegative(model.adaptation[i] * adapted[i]);

    CIECAM02Sample sample;
    sample.responses = Map(Transform(kHpe, Transform(kInverseCat02, adapted)),
                           [&](double response) { return Compress(response, model.FL); });
    const auto [red, green, blue] = sample.responses;
    sample.A = (2 * red + green + blue / 20 - kAchromaticNoise) * model.Nbb;
    // The coefficients of `a` and of `b` each sum to 0, so equal responses give no chroma. The hue
    // of a grey is therefore decided by rounding alone.
    sample.a = red - 12 * green / 11 + blue / 11;
    sample.b = (red + green - 2 * blue) / 9;
    sample.h = HueAngle(sample.a, sample.b);
    sample.H = HueQuadrature(sample.h);
    sample.e = Eccentricity(model, sample.h);
    return sample;
}

CIECAM02Correlates CIECAM02Forward(const CIECAM02Model& model, const CIECAM02Sample& sample) {
    // Black's response is 0 but for the rounding of its noise terms.
    constexpr double kLeastResponse = 1e-12;
    CIECAM02Correlates result{.h = sample.h};
    // Written as a negation so that NaN returns here too. Only the hue is filled in; going on
    // would divide by a brightness of 0 at the end.
    if (!(sample.A > kLeastResponse)) return result;

    const auto [red, green, blue] = sample.responses;
    const double t = sample.e * std::sqrt(sample.a * sample.a + sample.b * sample.b) / (red + green + 1.05 * blue);
    // White has A equal to Aw and so a J of 100.
    result.J = 100 * std::pow(sample.A / model.Aw, model.c * model.z);
    const double lightnessRoot = std::sqrt(result.J / 100);
    result.Q = 4 / model.c * lightnessRoot * (model.Aw + 4) * model.luminanceFactor;
    result.C = std::pow(NotNegative(t), 0.9) * lightnessRoot * model.chromaFactor;
    result.M = result.C * model.luminanceFactor;
    // Both M and Q contain the root of the lightness, so it drops out of the saturation.
    result.s = 100 * std::sqrt(result.M / result.Q);
    return result;
}

CIECAM02Correlates CIECAM02Forward(const CIECAM02Model& model, const Triple<double>& xyz) {
    return CIECAM02Forward(model, CIECAM02ForwardHue(model, xyz));
}

Triple<double> CIECAM02Inverse(const CIECAM02Model& model, double J, double s, double h) {
    // Catches NaN as well as black, and returns zeros before the division and powers below.
    if (!(J > 0)) return {};
    // The root of the lightness is in both the chroma and its divisor, and cancels.
    const double t = std::pow(4 / model.c * (model.Aw + 4) * s * s * 0.0001 / model.chromaFactor, 1 / 0.9);
    // Solves the formula of J for A, then takes out Nbb and the noise offset, which leaves 2 x red
    // + green + blue / 20 of the compressed responses.
    const double p2 = model.Aw * std::pow(J / 100, 1 / (model.c * model.z)) / model.Nbb + kAchromaticNoise;

    // The standard's two cases, multiplied through by t and by the sine or cosine, are this one.
    const double sine = std::sin(h * kRadiansPerDegree);
    const double cosine = std::cos(h * kRadiansPerDegree);
    // The length of the vector (a, b) that belongs to `t` at this hue. A saturation of 0 makes it
    // 0, and each response is then p2 x 460 / 1403, or p2 / 3.05.
    const double magnitude = p2 * t / (Eccentricity(model, h) + t * (0.47826087 * cosine + 4.69565217 * sine));
    const Triple<double> responses = Map(Transform(kOpponentsToResponses, {p2, magnitude * cosine, magnitude * sine}),
                                         [&](double scaled) { return Expand(scaled / 1403, model.FL); });

    Triple<double> sharpened = Transform(kCat02, Transform(kInverseHpe, responses));
    // Reverses the adaptation gains. Strong saturations can ask for negative responses, which are
    // cut to 0 as on the way in.
    for (int i = 0; i < 3; ++i) sharpened[i] = NotNegative(sharpened[i]) / model.adaptation[i];
    return Transform(kInverseCat02, sharpened);
}

}  // namespace ovk

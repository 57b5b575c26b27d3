// The CIECAM02 colour-appearance model (CIE 159:2004). A model is only read after it is built, by any thread.
#pragma once

#include "common/pimage/develop/corrections/color/triple.h"

namespace ovk {

enum class CIECAM02Surround { Average = 1, Dim = 2, Dark = 3, CutSheet = 4 };

struct CIECAM02Conditions {
    static constexpr double kComputeAdaptation = -1.0;

    double Xw = 0.0;  // The reference white.
    double Yw = 0.0;
    double Zw = 0.0;
    double Yb = 0.0;  // Background luminance factor.
    double La = 0.0;  // Adapting luminance in cd/m2.
    CIECAM02Surround surround = CIECAM02Surround::Average;
    double D = kComputeAdaptation;  // Degree of adaptation.
};

// The symbols are those of the standard.
struct CIECAM02Model {
    double D = 0.0;
    double c = 0.0;
    double Nc = 0.0;
    double z = 0.0;
    double Nbb = 0.0;  // Also Ncb.
    double FL = 0.0;
    double Aw = 0.0;
    Triple<double> adaptation{};   // What the sharpened responses are multiplied by.
    double chromaFactor = 0.0;     // (1.64 - 0.29^n)^0.73
    double luminanceFactor = 0.0;  // FL^0.25
};

// A colour taken as far as its hue, which is the cheaper half of the model.
struct CIECAM02Sample {
    Triple<double> responses{};  // After adaptation and compression.
    double A = 0.0;              // Achromatic response.
    double a = 0.0;              // Opponent values.
    double b = 0.0;
    double h = 0.0;  // Hue angle, in [0, 360).
    double H = 0.0;  // Hue quadrature, in [0, 400).
    double e = 0.0;  // Eccentricity, with the induction factors.
};

// Lightness, chroma, hue angle, brightness, colourfulness and saturation. Black has all but the hue 0.
struct CIECAM02Correlates {
    double J = 0.0;
    double C = 0.0;
    double h = 0.0;
    double Q = 0.0;
    double M = 0.0;
    double s = 0.0;
};

CIECAM02Model CIECAM02Init(const CIECAM02Conditions& conditions);
CIECAM02Sample CIECAM02ForwardHue(const CIECAM02Model& model, const Triple<double>& xyz);
CIECAM02Correlates CIECAM02Forward(const CIECAM02Model& model, const CIECAM02Sample& sample);
CIECAM02Correlates CIECAM02Forward(const CIECAM02Model& model, const Triple<double>& xyz);
// Any hue angle will do. A lightness of 0 or less gives black.
Triple<double> CIECAM02Inverse(const CIECAM02Model& model, double J, double s, double h);

}  // namespace ovk

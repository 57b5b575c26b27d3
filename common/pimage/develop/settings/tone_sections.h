// The sections of a recipe that set tone and colour. Comparisons give real numbers the tolerance of IsNearlyEqual.
#pragma once

#include <array>
#include <string>

#include "common/pimage/develop/settings/cubic_spline.h"
#include "common/pimage/develop/settings/section.h"

namespace ovk {

// One coordinate of a curve's nodes, from 0 to 1. A count beside it says how many are in use.
using NodeCoordinates = std::array<double, kMaxCurveNodes>;

struct CDevelopExposureParams final : DevelopSection<CDevelopExposureParams> {
    int Treatment = 0;
    double Exposure = 0.0;  // In EV.
    double HighlightRecovery = 0.0;
    double FillLight = 0.0;
    int Contrast = 0;
    int ReservedA = 0;    // The black level. No document sets it.
    int ReservedB = 255;  // The white level. No document sets it.
    int Saturation = 0;
    int Vibrance = 0;
    double ClarityStrength = 0.0;
    int ReservedC = 50;
    int Dehaze = 0;

    bool operator==(const CDevelopExposureParams& other) const;
};

struct CDevelopWhiteBalanceParams final : DevelopSection<CDevelopWhiteBalanceParams> {
    int AsShot = 1;          // The camera's own white balance is used, and the next two do not count.
    int Temperature = 4990;  // In kelvin.
    int Tint = 0;
    int Strength = 100;  // In percent.

    bool operator==(const CDevelopWhiteBalanceParams& other) const;
};

struct CDevelopAdvancedHSLParams final : DevelopSection<CDevelopAdvancedHSLParams> {
    static constexpr int kModeNotSet = -1;

    int Mode = kModeNotSet;
    std::array<int, 256> SaturationCurve{};
    std::array<int, 256> HueCurve{};
    std::array<int, 256> BrightnessCurve{};
    BandValues SaturationSliders{};
    BandValues BrightnessSliders{};
    BandValues HueSliders{};
    BandValues ContrastSliders{};
    BandValues BalanceSliders{};
    int NumSaturationNodes = 2;
    int NumBrightnessNodes = 2;
    int NumHueNodes = 2;
    NodeCoordinates SaturationNodesX{0.0, 1.0};
    NodeCoordinates SaturationNodesY{0.5, 0.5};
    NodeCoordinates BrightnessNodesX{0.0, 1.0};
    NodeCoordinates BrightnessNodesY{0.5, 0.5};
    NodeCoordinates HueNodesX{0.0, 1.0};
    NodeCoordinates HueNodesY{0.5, 0.5};
    int VerticalSaturation = 0;
    int VerticalBrightness = 0;
    int VerticalHue = 0;

    // Keeps Active.
    void Reset() override;
    // Compares the nodes and not the three tables made from them; Mode only if both have one.
    bool operator==(const CDevelopAdvancedHSLParams& other) const;
};

struct CDevelopAdvancedBlackAndWhiteParams final : DevelopSection<CDevelopAdvancedBlackAndWhiteParams> {
    BandValues BrightnessBandValues{};
    BandValues ContrastStrengthBandValues{};
    BandValues ContrastBalanceBandValues{};
    int TintAmount = 0;
    int TintHue = 0;

    // Keeps Active.
    void Reset() override;
    bool operator==(const CDevelopAdvancedBlackAndWhiteParams&) const = default;
};

struct CDevelopColorProfileParams final : DevelopSection<CDevelopColorProfileParams> {
    std::wstring ProfileName;  // The file name of the output profile.

    bool operator==(const CDevelopColorProfileParams&) const = default;
};

// The nodes of a curve; y points up.
struct CurveNodes {
    int NodeCount = 0;  // 0 to kMaxCurveNodes.
    NodeCoordinates NodesX{};
    NodeCoordinates NodesY{};
};

struct ToneCurveChannel : CurveNodes {
    int BlackPoint = 0;
    double Gamma = 1.0;
    int WhitePoint = 255;

    bool operator==(const ToneCurveChannel& other) const;
};

enum class ToneCurveType {
    Tone = 0,                // Each curve starts as the diagonal.
    BrightnessContrast = 1,  // Each curve starts without nodes.
};

struct CDevelopToneCurveParams final : DevelopSection<CDevelopToneCurveParams> {
    explicit CDevelopToneCurveParams(ToneCurveType type = ToneCurveType::Tone);

    int UseLegacyCameraCurve = 0;
    ToneCurveChannel RGB;
    ToneCurveChannel R;
    ToneCurveChannel G;
    ToneCurveChannel B;
    ToneCurveType CurveType;

    std::array<ToneCurveChannel*, 4> Channels() { return {&RGB, &R, &G, &B}; }
    std::array<const ToneCurveChannel*, 4> Channels() const { return {&RGB, &R, &G, &B}; }

    // Keeps CurveType.
    void Reset() override;
    // Ignores UseLegacyCameraCurve and CurveType.
    bool operator==(const CDevelopToneCurveParams& other) const;
};

// The curves that a flat settings document brings for the camera.
struct LegacyCameraCurveSet {
    bool Valid = false;
    std::array<CurveNodes, 4> Curves;  // RGB, red, green, blue.
};

struct CDevelopLightingParams final : DevelopSection<CDevelopLightingParams> {
    static constexpr int kModeNone = -1;
    static constexpr int kModeSimple = 0;
    static constexpr int kModeTrevamo = 1;
    static constexpr int kModeAdvanced = 2;
    static constexpr int kMaxEQPoints = 16;

    // A gain for each 8-bit level.
    using GainCurve = std::array<double, 256>;
    static constexpr GainCurve kUnitCurve = [] {
        GainCurve curve{};
        curve.fill(1.0);
        return curve;
    }();

    struct SimpleValues {
        double Shadows = 0.0;
        double Midtones = 0.0;
        double Highlights = 0.0;

        bool operator==(const SimpleValues& other) const;
    };

    // The lighting equaliser.
    struct TrevamoValues {
        double Brightening = 0.0;
        double Darkening = 0.0;
        int NumEQPoints = 0;
        std::array<double, kMaxEQPoints> BrighteningEQPoints{};
        std::array<double, kMaxEQPoints> DarkeningEQPoints{};
        int IsAutoBrightenCurve = 1;
        int IsAutoDarkenCurve = 1;

        // The points in use, from which the curves are built.
        bool operator==(const TrevamoValues& other) const;
    };

    struct AdvancedValues {
        double BrighteningComp = 0.0;
        double DarkeningComp = 0.0;
        double BrighteningAmp = 1.0;
        double DarkeningAmp = 1.0;
        int IsAutoBrightenCurve = 1;
        int IsAutoDarkenCurve = 1;

        // The four values from which the curves are fitted.
        bool operator==(const AdvancedValues& other) const;
    };

    int Mode = kModeNone;
    int UseStoredCurves = 1;  // The two curves are used as they are, instead of being built for Mode.
    GainCurve BrighteningCurve = kUnitCurve;
    GainCurve DarkeningCurve = kUnitCurve;
    int LegacyResponseCurves = 0;  // The curves come from a flat document, which assumes another radius.
    SimpleValues Simple;
    TrevamoValues Trevamo;
    AdvancedValues Advanced;

    // Compares the stored curves if this section uses them, and otherwise the simple values, and the mode with the
    // values that its curves are built from. Not symmetric: UseStoredCurves itself may differ when `other` has no
    // mode. A side without a mode draws no lighting; telling that apart is whether lighting is active.
    bool operator==(const CDevelopLightingParams& other) const;
};

struct CDevelopSplitToneParams final : DevelopSection<CDevelopSplitToneParams> {
    int ShadowsHue = 0;
    int ShadowsSaturation = 0;
    int HighlightsHue = 0;
    int HighlightsSaturation = 0;
    int Balance = 0;

    bool operator==(const CDevelopSplitToneParams&) const = default;
};

}  // namespace ovk

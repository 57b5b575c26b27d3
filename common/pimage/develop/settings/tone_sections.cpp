/*
 * Decides when two tone and colour sections count as equal, and how they go back to their
 * defaults. Real numbers are compared with a tolerance and integers exactly, while values without
 * effect in the current state, such as unused nodes, are passed over. Lists are cut to one side's
 * count, so the counts themselves are compared as well. A new field needs a place in the
 * comparisons written out here, or a change to it goes unnoticed.
 */
#include "common/pimage/develop/settings/tone_sections.h"

#include <algorithm>
#include <span>

#include "common/pimage/develop/settings/tolerance.h"

namespace ovk {
namespace {

bool AreNodesEqual(int count, const NodeCoordinates& a, const NodeCoordinates& b) {
    // first() must not be asked for more than the array holds, so a count out of range is cut; a
    // negative one compares nothing.
    const int used = std::clamp(count, 0, kMaxCurveNodes);
    return AreNearlyEqual(std::span(a).first(used), std::span(b).first(used));
}

// The curves are built for the mode from its own values.
bool HaveSameModeValues(const CDevelopLightingParams& a, const CDevelopLightingParams& b) {
    using Section = CDevelopLightingParams;
    // This makes the relation not transitive: modes 1 and 2 can each match -1, but they do not
    // match each other.
    if (a.Mode == Section::kModeNone || b.Mode == Section::kModeNone) return true;
    if (a.Mode != b.Mode) return false;
    switch (a.Mode) {
        case Section::kModeTrevamo:
            return a.Trevamo == b.Trevamo;
        case Section::kModeAdvanced:
            return a.Advanced == b.Advanced;
        default:
            // The values of the simple mode are compared by the caller.
            return true;
    }
}

template <class Section>
void ResetKeepingActive(Section& section) {
    const int active = section.Active;
    section = Section();
    section.Active = active;
}

}  // namespace

bool CDevelopExposureParams::operator==(const CDevelopExposureParams& other) const {
    return HasSameState(other) && Treatment == other.Treatment && IsNearlyEqual(Exposure, other.Exposure) &&
           IsNearlyEqual(HighlightRecovery, other.HighlightRecovery) && IsNearlyEqual(FillLight, other.FillLight) &&
           IsNearlyEqual(ClarityStrength, other.ClarityStrength) && ReservedA == other.ReservedA &&
           ReservedB == other.ReservedB && Saturation == other.Saturation && Dehaze == other.Dehaze &&
           Vibrance == other.Vibrance && Contrast == other.Contrast && ReservedC == other.ReservedC;
}

bool CDevelopWhiteBalanceParams::operator==(const CDevelopWhiteBalanceParams& other) const {
    // AsShot is known to be equal when the last part is reached, so it speaks for both sides: if
    // set, 4990 and 6500 kelvin compare equal. Strength counts either way.
    return HasSameState(other) && AsShot == other.AsShot && Strength == other.Strength &&
           (AsShot || (Temperature == other.Temperature && Tint == other.Tint));
}

void CDevelopAdvancedHSLParams::Reset() {
    ResetKeepingActive(*this);
}

bool CDevelopAdvancedHSLParams::operator==(const CDevelopAdvancedHSLParams& other) const {
    // The node counts are compared before the nodes, so cutting the lists by this side's count
    // suits both.
    return HasSameState(other) && (Mode == other.Mode || Mode == kModeNotSet || other.Mode == kModeNotSet) &&
           VerticalHue == other.VerticalHue && VerticalSaturation == other.VerticalSaturation &&
           VerticalBrightness == other.VerticalBrightness && SaturationSliders == other.SaturationSliders &&
           BrightnessSliders == other.BrightnessSliders && HueSliders == other.HueSliders &&
           ContrastSliders == other.ContrastSliders && BalanceSliders == other.BalanceSliders &&
           NumSaturationNodes == other.NumSaturationNodes && NumBrightnessNodes == other.NumBrightnessNodes &&
           NumHueNodes == other.NumHueNodes &&
           AreNodesEqual(NumSaturationNodes, SaturationNodesX, other.SaturationNodesX) &&
           AreNodesEqual(NumSaturationNodes, SaturationNodesY, other.SaturationNodesY) &&
           AreNodesEqual(NumBrightnessNodes, BrightnessNodesX, other.BrightnessNodesX) &&
           AreNodesEqual(NumBrightnessNodes, BrightnessNodesY, other.BrightnessNodesY) &&
           AreNodesEqual(NumHueNodes, HueNodesX, other.HueNodesX) &&
           AreNodesEqual(NumHueNodes, HueNodesY, other.HueNodesY);
}

void CDevelopAdvancedBlackAndWhiteParams::Reset() {
    ResetKeepingActive(*this);
}

bool ToneCurveChannel::operator==(const ToneCurveChannel& other) const {
    return NodeCount == other.NodeCount && AreNodesEqual(NodeCount, NodesX, other.NodesX) &&
           AreNodesEqual(NodeCount, NodesY, other.NodesY) && BlackPoint == other.BlackPoint &&
           IsNearlyEqual(Gamma, other.Gamma) && WhitePoint == other.WhitePoint;
}

CDevelopToneCurveParams::CDevelopToneCurveParams(ToneCurveType type) : CurveType(type) {
    // Curves of the other type keep the NodeCount of 0 that CurveNodes starts with.
    if (type != ToneCurveType::Tone) return;
    for (ToneCurveChannel* channel : Channels()) {
        channel->NodeCount = 2;
        // Node 0 is already at (0, 0), so moving node 1 to (1, 1) completes the diagonal.
        channel->NodesX[1] = channel->NodesY[1] = 1.0;
    }
}

// The type goes to the constructor, because the default one would give brightness and contrast
// curves the diagonal. Active is not kept, unlike in the HSL section.
void CDevelopToneCurveParams::Reset() {
    *this = CDevelopToneCurveParams(CurveType);
}

bool CDevelopToneCurveParams::operator==(const CDevelopToneCurveParams& other) const {
    return HasSameState(other) && RGB == other.RGB && R == other.R && G == other.G && B == other.B;
}

bool CDevelopLightingParams::SimpleValues::operator==(const SimpleValues& other) const {
    return IsNearlyEqual(Shadows, other.Shadows) && IsNearlyEqual(Midtones, other.Midtones) &&
           IsNearlyEqual(Highlights, other.Highlights);
}

bool CDevelopLightingParams::TrevamoValues::operator==(const TrevamoValues& other) const {
    // With 5 points in use, the other 11 may differ. The two amounts and the auto flags do not
    // take part.
    const int used = std::clamp(NumEQPoints, 0, kMaxEQPoints);
    return NumEQPoints == other.NumEQPoints &&
           AreNearlyEqual(std::span(BrighteningEQPoints).first(used),
                          std::span(other.BrighteningEQPoints).first(used)) &&
           AreNearlyEqual(std::span(DarkeningEQPoints).first(used), std::span(other.DarkeningEQPoints).first(used));
}

bool CDevelopLightingParams::AdvancedValues::operator==(const AdvancedValues& other) const {
    return IsNearlyEqual(BrighteningComp, other.BrighteningComp) && IsNearlyEqual(DarkeningComp, other.DarkeningComp) &&
           IsNearlyEqual(BrighteningAmp, other.BrighteningAmp) && IsNearlyEqual(DarkeningAmp, other.DarkeningAmp);
}

bool CDevelopLightingParams::operator==(const CDevelopLightingParams& other) const {
    if (!HasSameState(other) || LegacyResponseCurves != other.LegacyResponseCurves) return false;
    // Stored curves here against built ones in a section of mode -1 go on to the curve comparison;
    // against mode 0 the sections differ at once.
    if (UseStoredCurves != other.UseStoredCurves && other.Mode != kModeNone) return false;
    // With stored curves, Mode and its values are not looked at, because nothing is built from
    // them.
    if (UseStoredCurves == 1) {
        return AreNearlyEqual(BrighteningCurve, other.BrighteningCurve) &&
               AreNearlyEqual(DarkeningCurve, other.DarkeningCurve);
    }
    return Simple == other.Simple && HaveSameModeValues(*this, other);
}

}  // namespace ovk

/*
 * Answers what a group of local adjustments would change, and compares and clears such groups. The
 * queries build on each other: IsActive first looks for a selected mask through
 * FindFirstActiveAdjustment, then falls back on HasAdjustment, which puts each usable adjustment
 * through Changes. An adjustment without a mask or with its Active switch off counts for nothing
 * in these queries, so dropping the masks silences a group without touching its values.
 */
#include "common/pimage/develop/settings/selective_adjustment.h"

#include "common/pimage/develop/settings/tolerance.h"

namespace ovk {
namespace {

bool IsInUse(const SelectiveAdjustment& adjustment) {
    return adjustment.Enabled && adjustment.IsUsable();
}

bool Changes(const SelectiveAdjustment& adjustment, AdjustmentSelector selector) {
    using enum AdjustmentSelector;
    switch (selector) {
        case Any:
            // Sharpen and Blur are left out because Sharpness covers both signs. Any itself must
            // stay out, or the call would recurse without end. A new kind of adjustment has to be
            // added here as well, or IsActive will overlook it.
            return std::ranges::any_of(std::array{Exposure, FillLight, Contrast, Saturation, Vibrance, Bands, Curves,
                                                  WhiteBalance, Overlay, Clarity, Sharpness, Noise},
                                       [&](AdjustmentSelector one) { return Changes(adjustment, one); });
        case Exposure:
            return adjustment.Exposure != 0.0;
        case FillLight:
            return adjustment.FillLight != 0.0;
        case Contrast:
            return adjustment.Contrast != 0;
        case Saturation:
            return adjustment.Saturation != 0;
        case Clarity:
            return adjustment.Clarity != 0;
        case Sharpness:
            return adjustment.Sharpness != 0;
        case Sharpen:
            return adjustment.Sharpness > 0;
        case Blur:
            return adjustment.Sharpness < 0;
        case Noise:
            return adjustment.ReservedDetail != 0;
        case Vibrance:
            return adjustment.Vibrance != 0;
        case Bands:
            return adjustment.HasBandChanges();
        case Curves:
            return adjustment.HasCurveChanges();
        case WhiteBalance:
            return adjustment.Temp != 0 || adjustment.Tint != 0;
        case Overlay:
            // The hue alone changes nothing: without saturation there is no tint.
            return adjustment.OverlaySaturation != 0.0f;
    }
    return false;
}

}  // namespace

bool SelectiveAdjustment::HasBandChanges() const {
    constexpr BandValues kNeutral{};
    return Sat != kNeutral || Hue != kNeutral || Bri != kNeutral || ContrastBands != kNeutral;
}

// Judges by the curves' nodes and not by the level tables, so a table changed on its own goes
// unnoticed.
bool SelectiveAdjustment::HasCurveChanges() const {
    constexpr CurvePoint kDiagonal[] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    return !(ArePointListsEqual(RGBCurve, kDiagonal) && ArePointListsEqual(RCurve, kDiagonal) &&
             ArePointListsEqual(GCurve, kDiagonal) && ArePointListsEqual(BCurve, kDiagonal));
}

bool SelectiveAdjustment::operator==(const SelectiveAdjustment& other) const {
    // Only Exposure and FillLight get this tolerance: 0.5 equals 0.500004, but not 0.50002.
    // Changes tests them against 0 exactly, so a tiny exposure is a change even though it compares
    // equal to none.
    constexpr double kTolerance = 1e-5;
    return std::abs(Exposure - other.Exposure) <= kTolerance && std::abs(FillLight - other.FillLight) <= kTolerance &&
           Contrast == other.Contrast && Saturation == other.Saturation && Vibrance == other.Vibrance &&
           Sat == other.Sat && Hue == other.Hue && Bri == other.Bri && ContrastBands == other.ContrastBands &&
           ReservedBand == other.ReservedBand && ArePointListsEqual(RGBCurve, other.RGBCurve) &&
           ArePointListsEqual(RCurve, other.RCurve) && ArePointListsEqual(GCurve, other.GCurve) &&
           ArePointListsEqual(BCurve, other.BCurve) && Clarity == other.Clarity && Sharpness == other.Sharpness &&
           Temp == other.Temp && Tint == other.Tint && OverlaySaturation == other.OverlaySaturation &&
           OverlayHue == other.OverlayHue && ReservedDetail == other.ReservedDetail;
}

// MaskKind, Family, ReservedMode and MaskProjection survive, so the group keeps its role. Values,
// curves and tables survive too, but have no effect until an adjustment is active and has a mask
// again.
void CSelectiveAdjustmentGroup::Clear() {
    Active = 0;
    Version = kSettingsVersion;
    OverlayColor = kDefaultOverlayColor;
    MaskRect = OutputRect = {};
    FastPower = 0;
    ReservedIndex = -1;
    DropMasks();
    for (SelectiveAdjustment& adjustment : Adjustments) {
        adjustment.Enabled = adjustment.Active = 0;
        adjustment.Strokes.clear();
    }
}

// The Enabled and Active switches stay as they are, so an adjustment becomes usable again as soon
// as it is given a new mask.
void CSelectiveAdjustmentGroup::DropMasks() {
    for (SelectiveAdjustment& adjustment : Adjustments) adjustment.Mask.Release();
}

void CSelectiveAdjustmentGroup::AddStroke(int index, std::wstring stroke) {
    if (index >= 0 && index < kSize) Adjustments[index].Strokes.push_back(std::move(stroke));
}

bool CSelectiveAdjustmentGroup::HasAdjustment(AdjustmentSelector selector) const {
    return Active && std::ranges::any_of(Adjustments, [&](const SelectiveAdjustment& adjustment) {
               return adjustment.IsUsable() && Changes(adjustment, selector);
           });
}

// A selected mask is enough by itself, even if all values are neutral. Otherwise the two
// conditions may be met by different adjustments: a neutral enabled one and a disabled one with
// Contrast 20 make the group active. The group's own switch is tested inside both calls.
bool CSelectiveAdjustmentGroup::IsActive() const {
    return FindFirstActiveAdjustment() >= 0 ||
           (std::ranges::any_of(Adjustments, IsInUse) && HasAdjustment(AdjustmentSelector::Any));
}

int CSelectiveAdjustmentGroup::FindFirstActiveAdjustment() const {
    if (!Active) return -1;
    for (int index = 0; index < kSize; ++index) {
        if (IsInUse(Adjustments[index]) && Adjustments[index].MaskSelected) return index;
    }
    return -1;
}

// The comparison of adjustments leaves out switches and strokes, so Active and the strokes are
// added here. Enabled, the masks, both rectangles and the mask geometry can differ between equal
// groups.
bool CSelectiveAdjustmentGroup::operator==(const CSelectiveAdjustmentGroup& other) const {
    return HasSameState(other) && OverlayColor == other.OverlayColor &&
           std::ranges::equal(Adjustments, other.Adjustments, [](const auto& a, const auto& b) {
               return a.Active == b.Active && a == b && a.Strokes == b.Strokes;
           });
}

}  // namespace ovk

// Local adjustments: corrections that apply as far as a mask says. Callers supply the masks.
#pragma once

#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "common/pimage/develop/settings/section.h"
#include "common/pimage/image/dib_ptr.h"
#include "platform/types.h"

namespace ovk {

// A node of a local curve; both coordinates run from 0 to 1, and y points up.
struct CurvePoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct SelectiveAdjustment {
    // The new level for each 8-bit level. Entries may lie outside 0 to 255.
    using LevelTable = std::array<int, 256>;
    static constexpr LevelTable kIdentityTable = [] {
        LevelTable table{};
        std::iota(table.begin(), table.end(), 0);
        return table;
    }();

    double Exposure = 0.0;
    double FillLight = 0.0;
    int Contrast = 0;
    int Saturation = 0;
    int Vibrance = 0;
    BandValues Sat{};
    BandValues Hue{};
    BandValues Bri{};
    BandValues ContrastBands{};
    int ReservedBand = 0;

    // Each channel's curve plus the master curve's departure from the identity. The settings reader fills them.
    LevelTable RedTable = kIdentityTable;
    LevelTable GreenTable = kIdentityTable;
    LevelTable BlueTable = kIdentityTable;
    std::vector<CurvePoint> RGBCurve{{0.0f, 0.0f}, {1.0f, 1.0f}};
    std::vector<CurvePoint> RCurve = RGBCurve;
    std::vector<CurvePoint> GCurve = RGBCurve;
    std::vector<CurvePoint> BCurve = RGBCurve;

    int Clarity = 0;
    int Sharpness = 0;
    int ReservedDetail = 0;  // The noise amount. No document sets it.
    int Temp = 0;
    int Tint = 0;
    int Feathering = 30;
    float OverlayHue = 0.3f;
    float OverlaySaturation = 0.0f;

    int MaskSelected = 0;  // The mask is the one to show as an overlay. No document sets it.
    CDIBPtr Mask;          // 8-bit grey; the weight of a pixel is its value / 255.
    int Enabled = 0;
    int Active = 0;
    std::vector<std::wstring> Strokes;

    // Active, and with a mask.
    bool IsUsable() const { return Active && Mask; }
    bool HasBandChanges() const;
    bool HasCurveChanges() const;

    // Compares the values and the curves only: not the tables, Feathering, the mask, the switches or the strokes.
    bool operator==(const SelectiveAdjustment& other) const;
};

// What CSelectiveAdjustmentGroup::HasAdjustment looks for.
enum class AdjustmentSelector {
    Any = 0,
    Exposure = 1,
    FillLight = 2,
    Contrast = 3,
    Saturation = 4,
    Clarity = 5,
    Sharpness = 6,
    Sharpen = 7,  // Sharpness above 0.
    Blur = 8,     // Sharpness below 0.
    Noise = 9,
    Vibrance = 10,
    Bands = 11,
    Curves = 12,
    WhiteBalance = 13,
    Overlay = 14,
};

enum class AdjustmentMaskKind { None = 0, Brush = 2, Gradient = 3, RadialGradient = 4 };
enum class AdjustmentFamily { None = 0, Tuning = 2, Detail = 3 };

// The geometry that a group's masks are in. Masks with any other value are never transformed.
enum class MaskGeometry {
    Source = 0,
    Oriented = 1,  // The source, turned by the RAW rotation.
};

struct CSelectiveAdjustmentGroup final : CDevelopParamBase {
    static constexpr int kSize = 8;
    static constexpr COLORREF kDefaultOverlayColor = RGB(255, 0, 0);

    CSelectiveAdjustmentGroup() = default;
    CSelectiveAdjustmentGroup(AdjustmentMaskKind kind, AdjustmentFamily family) : MaskKind(kind), Family(family) {}

    std::vector<SelectiveAdjustment> Adjustments = std::vector<SelectiveAdjustment>(kSize);  // Always kSize.
    COLORREF OverlayColor = kDefaultOverlayColor;

    // No document sets the rest. Both rectangles count from the top, and are empty when the whole image is rendered.
    RECT MaskRect;           // The part of the masks, in their own pixels, that OutputRect covers.
    RECT OutputRect;         // The part of the full image to render or update.
    int FastPower = 0;       // Local exposure may use the approximate power function.
    int ReservedIndex = -1;  // The adjustment that is being edited, or -1.
    AdjustmentMaskKind MaskKind = AdjustmentMaskKind::None;
    AdjustmentFamily Family = AdjustmentFamily::None;
    int ReservedMode = 3;
    MaskGeometry MaskProjection = MaskGeometry::Source;

    // Changes nothing: a group is reset with its recipe, through Clear.
    void Reset() override {}
    // Switches everything off and drops masks and strokes. The adjustments keep their values.
    void Clear();
    void DropMasks();

    // An index outside the group is ignored.
    void AddStroke(int index, std::wstring stroke);

    // Whether the group is on and a usable adjustment, enabled or not, changes what is selected.
    bool HasAdjustment(AdjustmentSelector selector) const;
    // Whether the group is on and has an enabled, usable adjustment, and there is a change to make or a mask to show.
    bool IsActive() const;
    // The first enabled, usable adjustment whose mask is selected; -1 if there is none or the group is off.
    int FindFirstActiveAdjustment() const;

    // Compares the state, the overlay colour, and each adjustment with its Active switch and strokes.
    bool operator==(const CSelectiveAdjustmentGroup& other) const;
};

}  // namespace ovk

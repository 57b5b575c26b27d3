/*
 * Fills the groups of local adjustments from a settings document. A group that is present has its
 * slots visited in turn, and an enabled slot receives its curves, its keyed values and its
 * strokes. Tuning curves are kept as nodes and also turned at once into level tables, with the
 * master curve already worked into each colour's table.
 */
#include "common/pimage/develop/settings/adjustment_reader.h"

#include "common/pimage/develop/settings/settings_keys.h"
#include "platform/numeric.h"

namespace ovk {
namespace {

struct NamedGroup {
    const wchar_t* prefix;
    SettingsFlag flag;
    // A pointer to member, so that one loop can serve all the groups.
    CSelectiveAdjustmentGroup DevelopSettings::*group;
};

constexpr NamedGroup kGroups[] = {
    {L"TuningBrushes.", SettingsFlag::TuningBrushes, &DevelopSettings::TuningBrushes},
    {L"TuningGradients.", SettingsFlag::TuningGradients, &DevelopSettings::TuningGradients},
    {L"TuningRadialGradients.", SettingsFlag::TuningRadialGradients, &DevelopSettings::TuningRadialGradients},
    {L"DetailBrushes.", SettingsFlag::DetailBrushes, &DevelopSettings::DetailBrushes},
    {L"DetailGradients.", SettingsFlag::DetailGradients, &DevelopSettings::DetailGradients},
    {L"DetailRadialGradients.", SettingsFlag::DetailRadialGradients, &DevelopSettings::DetailRadialGradients},
};

// As many nodes as both arrays have values for.
std::vector<CurvePoint> ReadCurve(const CEITCCXMLParser& document, const std::wstring& prefix, int capacity) {
    const auto x = document.GetFloatingPointArray(prefix + L"NodesX", capacity);
    const auto y = document.GetFloatingPointArray(prefix + L"NodesY", capacity);
    // Without both arrays the curve is empty, which TabulateCurve turns into the identity.
    if (!x || !y) return {};
    std::vector<CurvePoint> curve(std::min(x->values.size(), y->values.size()));
    for (std::size_t i = 0; i < curve.size(); ++i) curve[i] = {x->values[i], y->values[i]};
    return curve;
}

SelectiveAdjustment::LevelTable TabulateCurve(const std::vector<CurvePoint>& curve) {
    constexpr float kTopLevel = 255.0f;
    std::vector<POINT> nodes;
    for (const CurvePoint& point : curve) {
        // Nodes run from 0 to 1 with y pointing up, while the spline's y points down: (0, 1)
        // becomes (0, 0), and (1, 0.2) becomes (255, 204).
        nodes.push_back({platform::Saturate(kTopLevel * point.x), platform::Saturate(kTopLevel - kTopLevel * point.y)});
    }
    SelectiveAdjustment::LevelTable table;
    CCubicSpline(nodes).SampleToTable(table, kTopLevel, 0.0, kTopLevel, 0.0);
    return table;
}

// Changes nothing unless all four curves have a count.
void ReadAdjustmentCurves(const CEITCCXMLParser& document, const std::wstring& prefix,
                          SelectiveAdjustment& adjustment) {
    int capacity = 0;
    for (const wchar_t* channel : kCurveChannelNames) {
        int count = 0;
        if (!document.GetInt(prefix + channel + L"NodeCount", count)) return;
        // A running maximum with a ceiling: counts of 5, 3, 300 and 4 give 5, 5, 256 and 256. The
        // capacity starts at 0 and cannot pass the ceiling, so the bounds of the clamp stay in
        // order, and a negative count changes nothing.
        capacity = std::clamp(count, capacity, kMaxCurveNodes);
    }
    const std::array curves{&adjustment.RGBCurve, &adjustment.RCurve, &adjustment.GCurve, &adjustment.BCurve};
    for (std::size_t i = 0; i < curves.size(); ++i) {
        *curves[i] = ReadCurve(document, prefix + kCurveChannelNames[i], capacity);
    }

    const SelectiveAdjustment::LevelTable master = TabulateCurve(adjustment.RGBCurve);
    const auto withMaster = [&](const std::vector<CurvePoint>& curve) {
        SelectiveAdjustment::LevelTable table = TabulateCurve(curve);
        for (int level = 0; level < std::ssize(table); ++level) {
            // Adds the master's shift at this level instead of chaining the curves: where the
            // colour's table has 120 at level 100 and the master has 110, the result is 130. The
            // sum is 64 bits wide because the spline does not limit its entries to the range of
            // levels.
            table[level] = platform::Saturate(std::int64_t{table[level]} + master[level] - level);
        }
        return table;
    };
    adjustment.RedTable = withMaster(adjustment.RCurve);
    adjustment.GreenTable = withMaster(adjustment.GCurve);
    adjustment.BlueTable = withMaster(adjustment.BCurve);
}

void ReadAdjustment(const CEITCCXMLParser& document, const std::wstring& groupPrefix, CSelectiveAdjustmentGroup& group,
                    int index) {
    // The prefix brings its own dot, so the keys look like "TuningBrushes.[0].Enabled".
    const std::wstring name = groupPrefix + L"[" + std::to_wstring(index) + L"]";
    SelectiveAdjustment& adjustment = group.Adjustments[index];
    document.GetInt(name + L".Enabled", adjustment.Enabled);
    // The curves, keys and strokes of a disabled slot are not read, even if the document holds
    // them.
    if (!adjustment.Enabled) return;

    if (group.Family == AdjustmentFamily::Tuning) {
        // Cleared before ReadKeys runs, so that this cannot wipe out a value the keys supply.
        adjustment.OverlaySaturation = adjustment.OverlayHue = 0.0f;
        ReadAdjustmentCurves(document, name + L".Curves.", adjustment);
    }
    ReadKeys(document, name + L".", AdjustmentKeys(adjustment, group.Family, group.MaskKind));
    for (std::wstring& stroke : document.GetNumberedStrings(name, document.GetIntOr(name + L".NumStrokes", 0))) {
        group.AddStroke(index, std::move(stroke));
    }
}

}  // namespace

void ReadAdjustmentGroups(const CEITCCXMLParser& document, DevelopSettings& settings, CDevelopSettingsMask& mask) {
    for (const NamedGroup& named : kGroups) {
        const std::wstring prefix = named.prefix;
        CSelectiveAdjustmentGroup& group = settings.*named.group;
        // Presence decides, not the value: a group stored with Active = 0 still raises its flag,
        // while one without the key is left untouched.
        if (!document.GetInt(prefix + L"Active", group.Active)) continue;
        mask.Set(named.flag);
        for (int index = 0; index < group.kSize; ++index) ReadAdjustment(document, prefix, group, index);
    }
}

}  // namespace ovk

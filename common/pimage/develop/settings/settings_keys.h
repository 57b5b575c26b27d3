// The keys of a settings document, as tables that tie each key to its field.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "common/pimage/develop/settings/settings_document.h"
#include "common/pimage/develop/settings/settings_mask.h"

namespace ovk {

// The arrays "<name>X" and "<name>Y" of a curve. The shorter of those that are present gives the count.
struct NodeArrays {
    int* count;
    NodeCoordinates* x;
    NodeCoordinates* y;
};

// A number of nodes, which is limited to what a curve can hold.
struct NodeCount {
    int* count;
};

struct SettingsKey {
    std::wstring name;
    std::variant<int*, double*, float*, std::uint8_t*, CStringW*, std::span<int>, NodeCount, NodeArrays> field;
};
using SettingsKeys = std::vector<SettingsKey>;

// Keys that share a prefix and the flag that they raise.
struct SettingsKeyGroup {
    std::wstring prefix;
    std::optional<SettingsFlag> flag;
    SettingsKeys keys;
};

// Stores the keys that are present, in order; true if there was one.
bool ReadKeys(const CEITCCXMLParser& document, const std::wstring& prefix, const SettingsKeys& keys);

// Every key that is read whatever else the document holds.
std::vector<SettingsKeyGroup> UnconditionalKeys(DevelopSettings& settings);

SettingsKeys CurveKeys(CDevelopToneCurveParams& curves);
// Without the lens model.
SettingsKeys LensProfileKeys(LensDistortionProfile& profile);
// Without the curves and the strokes.
SettingsKeys AdjustmentKeys(SelectiveAdjustment& adjustment, AdjustmentFamily family, AdjustmentMaskKind kind);

// How the keys of a set of four curves begin.
inline constexpr std::array<const wchar_t*, 4> kCurveChannelNames = {L"RGB", L"R", L"G", L"B"};

}  // namespace ovk

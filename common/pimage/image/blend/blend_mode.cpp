/*
 * Turns a mode's name into its enumerator by searching a small constant table from the top. The
 * match is on the whole string and its case, so "normal" finds nothing. An unknown or empty name
 * gives no value rather than a default, which leaves the fallback to the caller.
 */
#include "common/pimage/image/blend/blend_mode.h"

#include <utility>

namespace ovk {
namespace {

using enum LayerBlendMode;

// A listed name does not promise an effect: DiffNoMask is found here, yet blending ignores it.
constexpr std::pair<std::wstring_view, LayerBlendMode> kModeNames[] = {
    {L"Normal", Normal},
    {L"Screen", Screen},
    {L"Multiply", Multiply},
    {L"Dodge", Dodge},
    {L"Burn", Burn},
    {L"Overlay", Overlay},
    {L"Difference", Difference},
    {L"Darken", Darken},
    {L"Lighten", Lighten},
    {L"HardLight", HardLight},
    {L"SoftLight", SoftLight},
    {L"Hue", Hue},
    {L"Saturation", Saturation},
    {L"Color", Color},
    {L"Luminosity", Luminosity},
    {L"Dissolve", Dissolve},
    {L"Exclusion", Exclusion},
    {L"VividLight", VividLight},
    {L"PinLight", PinLight},
    {L"LinearLight", LinearLight},
    {L"HardMix", HardMix},
    {L"Subtract", Subtract},
    {L"Divide", Divide},
    {L"DarkerColor", DarkerColor},
    {L"LighterColor", LighterColor},
    {L"ScreenOverlay", ScreenOverlay},
    {L"DiffNoMask", DiffNoMask},
};

}  // namespace

std::optional<LayerBlendMode> FindLayerBlendMode(std::wstring_view name) {
    for (const auto& [known, mode] : kModeNames) {
        if (known == name) return mode;
    }
    return std::nullopt;
}

}  // namespace ovk

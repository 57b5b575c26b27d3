#pragma once

#include <optional>
#include <string_view>

namespace ovk {

enum class LayerBlendMode : int {
    Normal = 0,
    Screen = 1,
    Multiply = 2,
    Dodge = 3,
    Burn = 4,
    Overlay = 5,
    Difference = 6,
    Darken = 7,
    Lighten = 8,
    HardLight = 9,
    SoftLight = 10,
    Hue = 11,
    Saturation = 12,
    Color = 13,
    Luminosity = 14,
    Dissolve = 15,
    Exclusion = 16,
    VividLight = 17,
    PinLight = 18,
    LinearLight = 19,
    HardMix = 20,
    Subtract = 21,
    Divide = 22,
    DarkerColor = 23,
    LighterColor = 24,
    LinearBurn = 25,
    LinearDodge = 26,
    ScreenOverlay = 27,  // Changes nothing at 16 bits per sample.
    DiffNoMask = 28,     // Changes nothing, like every code that is not listed.
};

// What a blend does with the fourth channel.
enum class LayerAlphaMode : int {
    ColorOnly = 0,
    SourceOver = 1,   // The layer's alpha is its coverage.
    AllChannels = 2,  // Alpha is mixed like a colour.
    AlphaOnly = 3,    // In Normal mode; other modes take it for ColorOnly.
};

// By the enumerator's exact name. LinearBurn and LinearDodge have no name.
std::optional<LayerBlendMode> FindLayerBlendMode(std::wstring_view name);

}  // namespace ovk

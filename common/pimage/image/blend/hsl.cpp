/*
 * Converts between RGB samples and hue, saturation and lightness held as fractions. The way in
 * finds the largest and smallest sample and places the hue by which colour is on top; the way back
 * rebuilds those two extremes and lets the hue's sixth decide which colour gets which. Colours are
 * passed by name, so the layouts serve for range and rounding, not for channel order.
 */
#include "common/pimage/image/blend/hsl.h"

#include <algorithm>

#include "common/pimage/image/pixel_layout.h"

namespace ovk {
namespace {

// Returning early on grey keeps both divisions by the range and by the saturation's divisor away
// from zero. Pure red comes out with a hue of about 1, not 0.
template <class Layout>
HSL FromRGB(int red, int green, int blue) {
    constexpr int kFullSum = 2 * Layout::kMax;
    const int high = std::max({red, green, blue});
    const int low = std::min({red, green, blue});
    HSL color{.l = static_cast<float>(high + low) * (1.0f / kFullSum)};
    if (high == low) return color;

    const auto range = static_cast<float>(high - low);
    color.s = range / static_cast<float>(color.l <= 0.5f ? high + low : kFullSum - (high + low));
    const auto fromTop = [&](int sample) { return static_cast<float>(high - sample) * (1.0f / 6 / range); };
    if (high == red) {
        color.h = green == low ? 5.0f / 6 + fromTop(blue) : 1.0f / 6 - fromTop(green);
    } else if (high == green) {
        color.h = blue == low ? 1.0f / 6 + fromTop(red) : 0.5f - fromTop(blue);
    } else {
        color.h = red == low ? 0.5f + fromTop(green) : 5.0f / 6 - fromTop(red);
    }
    return color;
}

template <class Layout>
std::array<int, 3> ToRGB(HSL color) {
    const auto scaled = [](float red, float green, float blue) {
        return std::array<int, 3>{Layout::Round(red * Layout::kMax), Layout::Round(green * Layout::kMax),
                                  Layout::Round(blue * Layout::kMax)};
    };
    // Hue and saturation may come from different pixels, so the lack of either one is enough to
    // make grey.
    if (color.s == 0 || color.h == HSL::kNoHue) return scaled(color.l, color.l, color.l);

    const float high = color.l > 0.5f ? color.s + color.l - color.s * color.l : (color.s + 1) * color.l;
    const float low = 2 * color.l - high;
    const int sixth = platform::Saturate(color.h * 6);
    // How far the middle colour has moved between the extremes within this sixth. Hue 0.25 at
    // saturation 1 and lightness 0.5 has extremes 1 and 0, lies halfway through sixth 1, and gives
    // red 0.5, green 1, blue 0.
    const float travelled = (color.h * 6 - static_cast<float>(sixth)) * (high - low);
    const float rising = low + travelled;
    const float falling = high - travelled;
    switch (sixth) {
        case 1:
            return scaled(falling, high, low);
        case 2:
            return scaled(low, high, rising);
        case 3:
            return scaled(low, falling, high);
        case 4:
            return scaled(rising, low, high);
        case 5:
            return scaled(high, low, falling);
        // Takes sixth 0 and also 6, which a hue of exactly 1 yields; nothing is travelled then, so
        // the result is red.
        default:
            return scaled(high, rising, low);
    }
}

}  // namespace

HSL RGBToHSL(int red, int green, int blue) {
    return FromRGB<layout::BGR24>(red, green, blue);
}

HSL RGBToHSL16(int red, int green, int blue) {
    return FromRGB<layout::RGBA64>(red, green, blue);
}

std::array<int, 3> HSLToRGB(HSL color) {
    return ToRGB<layout::BGR24>(color);
}

std::array<int, 3> HSLToRGB16(HSL color) {
    return ToRGB<layout::RGBA64>(color);
}

}  // namespace ovk

/*
 * Turns a light's temperature and tint into three channel gains that neutralise it. The two
 * colours are each divided by their luminance and multiplied per channel; the product is blended
 * with 1 by the strength and inverted, so a channel that the light favours is turned down.
 */
#include "common/pimage/develop/core/white_balance.h"

#include <algorithm>
#include <cstdint>

#include "common/pimage/develop/corrections/color/color_temperature.h"

namespace ovk {
namespace {

using Color = std::array<BYTE, 3>;

// A tint of 20 gives (235, 255, 235) and one of -20 gives (245, 235, 255). Beyond 255 either way
// the cast to BYTE would wrap.
Color TintColor(std::int64_t tint) {
    const auto below = [](std::int64_t amount) { return static_cast<BYTE>(255 - amount); };
    return tint >= 0 ? Color{below(tint), 255, below(tint)} : Color{below(-tint / 2), below(-tint), 255};
}

double InverseLuminance(Color color) {
    // The weights add up to 1024, hence the shift by 10. The floor of 1 keeps black from dividing
    // by zero.
    return 1.0 / std::max((306 * color[0] + 601 * color[1] + 117 * color[2]) >> 10, 1);
}

}  // namespace

ChannelGains CalcWhiteBalanceMultipliers(int kelvin, int tint, double strength) {
    ChannelGains gains{1.0, 1.0, 1.0};
    if (kelvin == 0 && tint == 0) return gains;

    const COLORREF blackBody = CColorTemperature().ToRGB(kelvin);
    const Color light{GetRValue(blackBody), GetGValue(blackBody), GetBValue(blackBody)};
    const Color cast = TintColor(tint);
    for (std::size_t channel = 0; channel < gains.size(); ++channel) {
        const double share = cast[channel] * InverseLuminance(cast) * light[channel] * InverseLuminance(light);
        // A share of 1.25 gives a gain of 0.8 at strength 1, about 0.89 at 0.5 and 1 at 0.
        gains[channel] = 1 / ((share - 1) * strength + 1);
    }
    return gains;
}

ChannelGains GetWhiteBalanceMultipliers(const DevelopSettings& settings) {
    if (!HasCustomWhite(settings)) return {1.0, 1.0, 1.0};
    const CDevelopWhiteBalanceParams& white = settings.WhiteBalance;
    return CalcWhiteBalanceMultipliers(white.Temperature, white.Tint, white.Strength * 0.01);
}

bool HasCustomWhite(const DevelopSettings& settings) {
    return settings.WhiteBalance.Active && !settings.WhiteBalance.AsShot;
}

}  // namespace ovk

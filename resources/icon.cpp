// The module's icon, a sun over a mountain, drawn when it is compiled.
#include "platform/resources.h"
#include "resources/resource_ids.h"

namespace ovk {
namespace {

using platform::IconResource;

constexpr RGBQUAD kSky{0xE8, 0xB0, 0x60, 0xFF};
constexpr RGBQUAD kSun{0x40, 0xD8, 0xFF, 0xFF};
constexpr RGBQUAD kMountain{0x48, 0x68, 0x28, 0xFF};

// Positions run from 0 to 1, from the top left.
constexpr RGBQUAD ColorAt(double x, double y) {
    const double fromPeak = x < 0.4 ? 0.4 - x : x - 0.4;
    if (y > 0.4 + fromPeak) return kMountain;
    return (x - 0.75) * (x - 0.75) + (y - 0.25) * (y - 0.25) < 0.02 ? kSun : kSky;
}

constexpr void Draw(RGBQUAD* pixels, int side) {
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) pixels[y * side + x] = ColorAt((x + 0.5) / side, (y + 0.5) / side);
    }
}

constexpr IconResource DrawIcon() {
    IconResource icon{.id = kPlugInIcon};
    Draw(icon.large, IconResource::kLargeSide);
    Draw(icon.small, IconResource::kSmallSide);
    return icon;
}

PLATFORM_ICON_RESOURCES constexpr IconResource kIcons[] = {DrawIcon()};

}  // namespace
}  // namespace ovk

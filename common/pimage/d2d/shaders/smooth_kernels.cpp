// The hybrid smooth: a bilateral mean of a source pixel and a few taps of the blurred image. The blur fills the gaps
// between the taps, so the cost does not depend on the radius.
#include <cmath>
#include <numbers>

#include "common/pimage/d2d/shaders/color_math.h"
#include "common/pimage/d2d/shaders/kernels.h"

namespace ovk::shaders {
namespace {

constexpr int kTapCount = 32;
// A tap that differs from the source by this much has no weight.
constexpr float kEdgeContrast = 0.2f;
// Pixels are weighed this many at a time, one in each lane of a Color.
constexpr std::size_t kLanes = 4;

struct Tap {
    POINT offset;
    float weight;
};

// Opposite pairs along a sunflower spiral: they cover the disc evenly, and leave a gradient where it is.
std::array<Tap, kTapCount> PlaceTaps(float radius) {
    constexpr float kFarthest = 1 << 24;
    constexpr float kHalfGoldenAngle = std::numbers::pi_v<float> * (2.0f - std::numbers::phi_v<float>);
    constexpr float kRimFade = 0.75f;
    std::array<Tap, kTapCount> taps;
    for (int i = 0; i < kTapCount; i += 2) {
        const float area = static_cast<float>(i + 1) / kTapCount;
        const float distance = std::min(kFarthest, radius) * std::sqrt(area);
        const float angle = static_cast<float>(i / 2) * kHalfGoldenAngle;
        const POINT offset{platform::SaturateRound(distance * std::cos(angle)),
                           platform::SaturateRound(distance * std::sin(angle))};
        taps[i] = {offset, 1.0f - kRimFade * area};
        taps[i + 1] = {{-offset.x, -offset.y}, taps[i].weight};
    }
    return taps;
}

// One channel of four pixels.
template <int Channel>
Color Gather(const Color (&pixels)[kLanes]) {
    const Color front = __builtin_shufflevector(pixels[0], pixels[1], 0, 4, 1, 5);
    const Color back = __builtin_shufflevector(pixels[2], pixels[3], 0, 4, 1, 5);
    if constexpr (Channel == 0) return __builtin_shufflevector(front, back, 0, 1, 4, 5);
    if constexpr (Channel == 1) return __builtin_shufflevector(front, back, 2, 3, 6, 7);
    return __builtin_shufflevector(__builtin_shufflevector(pixels[0], pixels[1], 2, 6, 3, 7),
                                   __builtin_shufflevector(pixels[2], pixels[3], 2, 6, 3, 7), 0, 1, 4, 5);
}

struct Luminance {
    static Color SquaredContrast(Color red, Color green, Color blue) {
        const Color luma = red * kLumaRed + green * kLumaGreen + blue * kLumaBlue;
        return luma * luma;
    }
    static Color Result(Color source, Color mean) { return source + Luma(mean - source); }
};

struct Rgb {
    static Color SquaredContrast(Color red, Color green, Color blue) {
        return (red * red + green * green + blue * blue) * (1.0f / 3.0f);
    }
    static Color Result(Color, Color mean) { return mean; }
};

// The sums are of premultiplied colours, so their alpha is the weight to divide by.
template <class Mode>
void AddTap(const Color* source, const Color* tap, float tapWeight, std::span<Color> sums) {
    for (std::size_t x = 0; x < sums.size(); x += kLanes) {
        Color pixels[kLanes], differences[kLanes];
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            pixels[lane] = tap[x + lane];
            differences[lane] = pixels[lane] - source[x + lane];
        }
        const Color contrast =
            Mode::SquaredContrast(Gather<0>(differences), Gather<1>(differences), Gather<2>(differences));
        const Color likeness = AtLeast(1.0f - contrast * (1.0f / (kEdgeContrast * kEdgeContrast)), 0.0f);
        const Color weights = likeness * likeness * tapWeight;
        for (std::size_t lane = 0; lane < kLanes; ++lane) sums[x + lane] += pixels[lane] * weights[lane];
    }
}

template <class Mode>
void ShadeSmooth(const ShaderCall& call, const RECT& tile, Surface& output) {
    static_assert(kTileWidth % kLanes == 0);
    const auto taps = PlaceTaps(call.GetConstants<float>());
    const std::size_t width = RectWidth(tile);
    const std::size_t paddedWidth = (width + kLanes - 1) / kLanes * kLanes;
    TileRow spareSource, spareTap, sums;
    for (int y = tile.top; y < tile.bottom; ++y) {
        const Color* source = call.slots[0]->Run(tile.left, y, {spareSource.data(), paddedWidth});
        std::copy_n(source, paddedWidth, sums.begin());
        for (const Tap& tap : taps) {
            const Color* blurred =
                call.slots[1]->Run(tile.left + tap.offset.x, y + tap.offset.y, {spareTap.data(), paddedWidth});
            AddTap<Mode>(source, blurred, tap.weight, {sums.data(), paddedWidth});
        }
        Color* out = output.Pixel(tile.left, y);
        for (std::size_t x = 0; x < width; ++x) {
            out[x] = Premultiplied(Mode::Result(Straight(source[x]), Straight(sums[x])), source[x][kAlpha]);
        }
    }
}

}  // namespace

void ShadeSmoothLuminance(const ShaderCall& call, const RECT& tile, Surface& output) {
    ShadeSmooth<Luminance>(call, tile, output);
}

void ShadeSmoothRgb(const ShaderCall& call, const RECT& tile, Surface& output) {
    ShadeSmooth<Rgb>(call, tile, output);
}

}  // namespace ovk::shaders

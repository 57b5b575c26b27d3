/*
 * Blends a layer pixel into a destination pixel in place, at 8 or 16 bits, through one set of
 * templates. The public functions set the sample type and channel order, and BlendWithAlphaMode
 * turns the channel count and alpha mode into a layout. PixelModes then looks up the mode's
 * routine in a table built at compile time; typically the routine works out a full-strength result
 * and MixIn moves the destination toward it by the opacity. SourceOver adds a weighting by the two
 * alphas around this. The one state kept between pixels is the thread's Dissolve generator.
 */
#include "common/pimage/image/blend/blend_pixel.h"

#include <array>
#include <functional>

#include "common/pimage/image/blend/channel_ops.h"
#include "common/pimage/image/blend/hsl.h"
#include "common/pimage/image/luminance.h"
#include "platform/runtime_random.h"

namespace ovk {
namespace {

using Mode = LayerBlendMode;
// The colours of a 64-bit pixel.
using RGB48 = PixelLayout<PixelFormat::Unknown, WORD, 3, 0, 1, 2>;

// Carries on from one pixel to the next, so a repeatable pattern needs RestartDissolve first and
// the same order of pixels. One generator per thread spares the blend a lock.
thread_local platform::RuntimeRandom dissolveRandom;

// Every mode on the pixels of one layout.
template <class Layout>
class PixelModes {
public:
    using Sample = typename Layout::Sample;

    static void Blend(Sample* dst, const Sample* src, int opacity, Mode mode, std::optional<int> weight) {
        static constexpr auto kRoutines = MakeRoutines();
        // At 16 bits a missing weight makes no difference, since the table holds Keep for this
        // mode there.
        if (mode == Mode::ScreenOverlay && !weight && Layout::kBits == 8) mode = Mode::Normal;
        const auto code = static_cast<std::size_t>(mode);
        // The table has 28 entries, 0 to 27, so DiffNoMask, which is 28, falls outside and changes
        // nothing. A negative code becomes a huge index in the cast and fails the same test.
        if (code < kRoutines.size()) kRoutines[code]({dst, src, opacity, weight.value_or(0)});
    }

private:
    using Pixel = std::array<Sample, Layout::kChannels>;

    struct Operands {
        Sample* dst;
        const Sample* src;
        int opacity;
        int weight;
    };
    using Routine = void (*)(const Operands&);

    static constexpr auto MakeRoutines() {
        using Ops = ChannelOps<Layout>;
        // A grey pixel has no hue or saturation to take, so those modes keep it. Its luminosity is
        // the sample itself, which makes Luminosity the same as Normal.
        constexpr bool kIsGray = Layout::kIsGray;
        const std::pair<Mode, Routine> rows[] = {
            {Mode::Normal, EachChannel<Ops::Normal>},
            {Mode::Screen, EachChannel<Ops::Screen>},
            {Mode::Multiply, EachChannel<Ops::Multiply>},
            {Mode::Dodge, EachChannel<Ops::Dodge>},
            {Mode::Burn, EachChannel<Ops::Burn>},
            {Mode::Overlay, EachChannel<Ops::Overlay>},
            {Mode::Difference, EachChannel<Ops::Difference>},
            {Mode::Darken, EachChannel<Ops::Darken>},
            {Mode::Lighten, EachChannel<Ops::Lighten>},
            {Mode::HardLight, EachChannel<Ops::HardLight>},
            {Mode::SoftLight, EachChannel<Ops::SoftLight>},
            {Mode::Hue, kIsGray ? Keep : TakeFromLayer<&HSL::h>},
            {Mode::Saturation, kIsGray ? Keep : TakeFromLayer<&HSL::s>},
            {Mode::Color, kIsGray ? Keep : TakeFromLayer<&HSL::h, &HSL::s>},
            {Mode::Luminosity, kIsGray ? EachChannel<Ops::Normal> : TakeLuminosity},
            {Mode::Dissolve, Dissolve},
            {Mode::Exclusion, EachChannel<Ops::Exclusion>},
            {Mode::VividLight, EachChannel<Ops::VividLight>},
            {Mode::PinLight, EachChannel<Ops::PinLight>},
            {Mode::LinearLight, EachChannel<Ops::LinearLight>},
            {Mode::HardMix, EachChannel<Ops::HardMix>},
            {Mode::Subtract, EachChannel<Ops::Subtract>},
            {Mode::Divide, EachChannel<Ops::Divide>},
            {Mode::DarkerColor, TakeWholePixel<std::less<>>},
            {Mode::LighterColor, TakeWholePixel<std::greater<>>},
            {Mode::LinearBurn, EachChannel<Ops::LinearBurn>},
            {Mode::LinearDodge, EachChannel<Ops::LinearDodge>},
            {Mode::ScreenOverlay, Layout::kBits == 8 ? EachChannel<Ops::ScreenOverlay> : Keep},
        };
        // Sized by the number of rows, so the modes listed must be exactly the codes from 0 up,
        // though in any order. A gap would leave a null routine that passes the size test in
        // Blend, and would push another code past the array's end.
        std::array<Routine, std::extent_v<decltype(rows)>> routines{};
        for (const auto& [mode, routine] : rows) routines[static_cast<std::size_t>(mode)] = routine;
        return routines;
    }

    // With fewer channels than the layout has, the rest of the destination, such as alpha, stays
    // as it was, and that part of `result` is not read.
    static void MixIn(const Operands& pixels, const Sample* result, int channels = Layout::kChannels) {
        for (int c = 0; c < channels; ++c) {
            Sample& sample = pixels.dst[c];
            // Full opacity needs its own branch because MixSample divides by 256: at opacity 255
            // it would take 0 toward 255 just as far as 255 * 255 >> 8 = 254.
            sample = pixels.opacity >= Layout::kMax ? result[c] : MixSample(sample, result[c], pixels.opacity);
        }
    }

    static void Keep(const Operands&) {}

    // The operation is a template argument, so the table can hold a plain function pointer for
    // each mode. A fourth channel goes through the operation too, but does not count in the sum.
    template <int (*Operation)(ChannelInput)>
    static void EachChannel(const Operands& pixels) {
        const Sample* dst = pixels.dst;
        const int sum = dst[Layout::kRed] + dst[Layout::kGreen] + dst[Layout::kBlue];
        Pixel result;
        for (int c = 0; c < Layout::kChannels; ++c) {
            result[c] = static_cast<Sample>(Operation({pixels.src[c], dst[c], sum, pixels.weight}));
        }
        MixIn(pixels, result.data());
    }

    // Hue, Saturation and Color differ in the components named here; the others stay the
    // destination's.
    template <float HSL::*... Components>
    static void TakeFromLayer(const Operands& pixels) {
        const HSL layer = HSLOf<Layout>(pixels.src);
        HSL color = HSLOf<Layout>(pixels.dst);
        ((color.*Components = layer.*Components), ...);
        Pixel result;
        StoreHSL<Layout>(color, result.data());
        MixIn(pixels, result.data(), Layout::kColorChannels);
    }

    // Adds one shift to all three colours, which keeps their differences until clamping. A layer
    // of grey 200 over red 100, green 50, blue 0 has luminosity 200 against 59.5, so 140.5 is
    // added and the colours become 240.5, 190.5 and 140.5 before Clamp.
    static void TakeLuminosity(const Operands& pixels) {
        const auto luminosity = [](const Sample* pixel) {
            return 0.3 * pixel[Layout::kRed] + 0.59 * pixel[Layout::kGreen] + 0.11 * pixel[Layout::kBlue];
        };
        const double difference = luminosity(pixels.src) - luminosity(pixels.dst);
        const double shift = Layout::kBits == 8 ? difference : platform::Saturate(difference);
        Pixel result;
        for (int c = 0; c < Layout::kColorChannels; ++c) result[c] = Layout::Clamp(pixels.dst[c] + shift);
        MixIn(pixels, result.data(), Layout::kColorChannels);
    }

    // Compares whole pixels, so colours of the two are not picked channel by channel. On equal
    // luminance the destination stays. In a layout with alpha, the winner's alpha is mixed in as
    // well.
    template <class Wins>
    static void TakeWholePixel(const Operands& pixels) {
        const auto luminance = [](const Sample* pixel) {
            return Luminance(pixel[Layout::kRed], pixel[Layout::kGreen], pixel[Layout::kBlue]);
        };
        if (Wins()(luminance(pixels.src), luminance(pixels.dst))) MixIn(pixels, pixels.src);
    }

    // Opacity is the chance of a copy here, not a strength: the pixel is replaced whole or left
    // alone. At 8 bits, opacity 128 gives 128 * 100 / 255 = 50 percent; opacities 1 and 2 round
    // down to 0.
    static void Dissolve(const Operands& pixels) {
        constexpr int kPercent = 100;
        if (dissolveRandom.Next() % kPercent >= pixels.opacity * kPercent / Layout::kMax) return;
        for (int c = 0; c < Layout::kChannels; ++c) pixels.dst[c] = pixels.src[c];
    }
};

// The mode applies where both pixels cover; elsewhere each shows by itself.
template <class Colors, class Sample = typename Colors::Sample>
void BlendByCoverage(Sample* dst, const Sample* src, int opacity, Mode mode, std::optional<int> weight) {
    constexpr int kAlpha = Colors::kAlpha;
    constexpr double kMax = Colors::kMax;
    const double srcAlpha = src[kAlpha] / kMax;
    const double dstAlpha = dst[kAlpha] / kMax;
    // The layer laid over the destination with premultiplied colours, alpha included. This
    // composite, not the bare layer, is what the mode then blends with the destination's colours.
    Sample over[4];
    for (int c = 0; c < 4; ++c) over[c] = Colors::Clamp(Colors::Clamp(dst[c] * (1 - srcAlpha)) + src[c]);
    Sample blended[] = {dst[0], dst[1], dst[2]};
    PixelModes<Colors>::Blend(blended, over, opacity, mode, weight);

    for (int c = 0; c < 3; ++c) {
        // The weights stand for layer alone, destination alone and both. With each alpha at a half
        // they are a quarter apiece, 0.75 in all, so the result is premultiplied by the joint
        // coverage.
        dst[c] = Colors::Clamp(over[c] * (1 - dstAlpha) * srcAlpha + dst[c] * (1 - srcAlpha) * dstAlpha +
                               blended[c] * dstAlpha * srcAlpha);
    }
    dst[kAlpha] =
        Colors::Clamp((1 - opacity / kMax) * dst[kAlpha] + static_cast<double>(over[kAlpha]) * opacity / kMax);
}

// A channel count other than 1 or 4 is taken as three colours, whatever the alpha mode. With 4,
// ColorOnly and AlphaOnly end in that branch too, and alpha stays.
template <class Colors, class WithAlpha, class Sample = typename Colors::Sample>
void BlendWithAlphaMode(Sample* dst, const Sample* src, int opacity, Mode mode, int channels, LayerAlphaMode alphaMode,
                        std::optional<int> weight) {
    if (channels == 1) {
        PixelModes<GrayLayoutOf<Colors>>::Blend(dst, src, opacity, mode, weight);
    } else if (channels == 4 && alphaMode == LayerAlphaMode::AllChannels) {
        PixelModes<WithAlpha>::Blend(dst, src, opacity, mode, weight);
    } else if (channels == 4 && alphaMode == LayerAlphaMode::SourceOver) {
        BlendByCoverage<Colors>(dst, src, opacity, mode, weight);
    } else {
        PixelModes<Colors>::Blend(dst, src, opacity, mode, weight);
    }
}

}  // namespace

void BlendPixel8(BYTE* dst, const BYTE* src, int opacity, Mode mode, int channels, std::optional<int> weight) {
    BlendPixelBGRA8(dst, src, opacity, mode, channels, LayerAlphaMode::AllChannels, weight);
}

void BlendPixelChannels16(WORD* dst, const WORD* src, int opacity, Mode mode, int channels) {
    BlendPixelRGBA16(dst, src, opacity, mode, channels, LayerAlphaMode::AllChannels);
}

void BlendPixelGray8(BYTE* dst, const BYTE* src, int opacity, Mode mode, std::optional<int> weight) {
    PixelModes<layout::Gray8>::Blend(dst, src, opacity, mode, weight);
}

void BlendPixelGray16(WORD* dst, const WORD* src, int opacity, Mode mode) {
    PixelModes<layout::Gray16>::Blend(dst, src, opacity, mode, {});
}

void BlendPixelBGRA8(BYTE* dst, const BYTE* src, int opacity, Mode mode, int channels, LayerAlphaMode alphaMode,
                     std::optional<int> weight) {
    BlendWithAlphaMode<layout::BGR24, layout::BGRA32>(dst, src, opacity, mode, channels, alphaMode, weight);
}

void BlendPixelRGBA16(WORD* dst, const WORD* src, int opacity, Mode mode, int channels, LayerAlphaMode alphaMode) {
    BlendWithAlphaMode<RGB48, layout::RGBA64>(dst, src, opacity, mode, channels, alphaMode, {});
}

// The two routes read SourceOver colours differently: CompositePixel16 takes them as not
// premultiplied, BlendPixelRGBA16 as premultiplied.
void BlendPixel16(WORD* dst, const WORD* src, int opacity, Mode mode, LayerAlphaMode alphaMode) {
    if (mode == Mode::Normal) return CompositePixel16(dst, src, opacity, 4, alphaMode);
    BlendPixelRGBA16(dst, src, opacity, mode, 4, alphaMode);
}

void RestartDissolve() {
    dissolveRandom = platform::RuntimeRandom();
}

}  // namespace ovk

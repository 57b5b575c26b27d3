/*
 * Feeds random pixels to the single-pixel blend routines and demands exactly the result of a
 * reference implementation, at 8 and at 16 bits. The round number alone picks mode, opacity and
 * weight, and the generator has a fixed seed, so a failure comes back at the same round. Dissolve
 * keeps a random sequence on either side, which stays in step only while each routine call is
 * paired with one call of the reference.
 */
#include <gmock/gmock.h>

#include <random>

#include "common/pimage/image/blend/blend_pixel.h"
#include "tests/common/pimage/image/blend/reference_blend.h"

namespace ovk {
namespace {

// Samples on either side of the points where the modes change formula, and any others.
template <int M>
int AnySample(std::mt19937& random) {
    static constexpr int kEdges8[] = {0, 1, 2, 63, 64, 126, 127, 128, 129, 130, 191, 253, 254, 255};
    static constexpr int kEdges16[] = {0,     1,     2,     255,   256,   16384, 32766, 32767,
                                       32768, 32769, 32770, 65279, 65280, 65533, 65534, 65535};
    // A third of the samples come from the edge table of their depth; evenly spread 16-bit values
    // would hardly ever hit those points.
    if (random() % 3 == 0) {
        if constexpr (M == 255) {
            return kEdges8[random() % std::size(kEdges8)];
        } else {
            return kEdges16[random() % std::size(kEdges16)];
        }
    }
    return static_cast<int>(random() % (M + 1));
}

template <int M, class Sample>
std::array<Sample, 4> AnyPixel(std::mt19937& random) {
    std::array<Sample, 4> pixel;
    for (Sample& sample : pixel) sample = static_cast<Sample>(AnySample<M>(random));
    // A grey destination or a pixel equal to the other's colours now and then.
    if (random() % 8 == 0) pixel[1] = pixel[2] = pixel[0];
    // The fourth sample is drawn as before and keeps its own value.
    return pixel;
}

std::string Describe(auto src, auto dst, int op, int mode, int variant) {
    return "mode " + std::to_string(mode) + ", variant " + std::to_string(variant) + ", op " + std::to_string(op) +
           ", src " + testing::PrintToString(src) + ", dst " + testing::PrintToString(dst);
}

TEST(BlendPixel, EveryModeFollowsItsArithmeticAtBothDepthsAndInGrey) {
    using Bytes = std::array<BYTE, 4>;
    using Words = std::array<WORD, 4>;
    // Codes 0 to 29. DiffNoMask is 28, so the last code lies beyond it and must also come out the
    // same on both sides.
    constexpr int kModes = 30;
    const int opacities8[] = {0, 1, 100, 127, 128, 200, 254, 255};
    const int opacities16[] = {0, 1, 257, 32767, 32768, 50000, 65534, 65535};
    std::mt19937 random(5);
    // Both sequences have to start from the beginning: the routines' own is restarted here, and
    // the reference's lives in the runtime below.
    RestartDissolve();
    test::reference::Runtime runtime;
    for (int round = 0; round < 12000; ++round) {
        const int mode = round % kModes;
        const auto blendMode = static_cast<LayerBlendMode>(mode);
        // The opacity changes once all modes have had their turn, so every mode meets every
        // opacity: 12000 rounds give each pair 50 times.
        const int op8 = opacities8[round / kModes % std::size(opacities8)];
        const int op16 = opacities16[round / kModes % std::size(opacities16)];
        const int weights[] = {0, 1, 100, 128, 254, 255, 300};
        // The weight is left out in 7 of every 21 rounds. In the others it steps through the
        // table, which ends with 300, above the range of a byte.
        const std::optional<int> weight =
            round / 7 % 3 == 0 ? std::nullopt : std::optional(weights[round / 3 % std::size(weights)]);

        const Bytes src8 = AnyPixel<255, BYTE>(random);
        const Bytes dst8 = AnyPixel<255, BYTE>(random);
        const Words src16 = AnyPixel<65535, WORD>(random);
        const Words dst16 = AnyPixel<65535, WORD>(random);

        // Each routine beside the channel count that its reading blends; the others stay as they were.
        for (int variant = 0; variant < 6; ++variant) {
            // In variants 3 and 4 a four-channel pixel is checked against three blended channels,
            // so the alpha must survive under AlphaOnly just as under ColorOnly. In variant 5 a
            // single channel acts as a grey whatever the alpha mode.
            const int channels = std::array{1, 3, 4, 3, 3, 1}[variant];
            Bytes got8 = dst8;
            Bytes expected8 = dst8;
            test::reference::BlendPixel<255>(expected8.data(), src8.data(), op8, mode, channels, weight, runtime);
            switch (variant) {
                case 0:
                    BlendPixelGray8(got8.data(), src8.data(), op8, blendMode, weight);
                    break;
                case 1:
                case 2:
                    BlendPixel8(got8.data(), src8.data(), op8, blendMode, channels, weight);
                    break;
                case 3:
                    BlendPixelBGRA8(got8.data(), src8.data(), op8, blendMode, 4, LayerAlphaMode::ColorOnly, weight);
                    break;
                case 4:
                    BlendPixelBGRA8(got8.data(), src8.data(), op8, blendMode, 4, LayerAlphaMode::AlphaOnly, weight);
                    break;
                default:
                    BlendPixelBGRA8(got8.data(), src8.data(), op8, blendMode, 1, LayerAlphaMode::AllChannels, weight);
            }
            ASSERT_EQ(got8, expected8) << Describe(src8, dst8, op8, mode, variant);

            Words got16 = dst16;
            Words expected16 = dst16;
            // The 16-bit routines take no weight, so the reference gets none either.
            test::reference::BlendPixel<65535>(expected16.data(), src16.data(), op16, mode, channels, {}, runtime);
            switch (variant) {
                case 0:
                    BlendPixelGray16(got16.data(), src16.data(), op16, blendMode);
                    break;
                case 1:
                case 2:
                    BlendPixelChannels16(got16.data(), src16.data(), op16, blendMode, channels);
                    break;
                case 3:
                    BlendPixelRGBA16(got16.data(), src16.data(), op16, blendMode, 4, LayerAlphaMode::ColorOnly);
                    break;
                case 4:
                    BlendPixel16(got16.data(), src16.data(), op16, blendMode, LayerAlphaMode::ColorOnly);
                    break;
                default:
                    BlendPixelRGBA16(got16.data(), src16.data(), op16, blendMode, 1, LayerAlphaMode::AllChannels);
            }
            ASSERT_EQ(got16, expected16) << Describe(src16, dst16, op16, mode, variant);
        }
    }
}

}  // namespace
}  // namespace ovk

/*
 * Converts stored pixels to float colours and back through a table of formats. Each entry is a
 * Codec whose sample type and channel order are fixed at compile time, reached through the
 * function pointers that FindTexelFormat's result carries.
 */
#include "platform/d2d/texel_formats.h"

#include <array>
#include <cstring>
#include <limits>

namespace platform::d2d {
namespace {

// `Channels` lists the channel that each stored sample holds.
template <class Sample, int... Channels>
struct Codec {
    static constexpr std::array kChannels{Channels...};
    // The largest integer sample stands for 1.0: a BYTE of 51 decodes to 51 / 255 = 0.2. Float
    // samples pass through unscaled.
    static constexpr float kScale = std::integral<Sample> ? std::numeric_limits<Sample>::max() : 1.0f;
    using Texel = std::array<Sample, kChannels.size()>;

    static void Decode(const BYTE* texels, std::span<Color> colors) {
        for (Color& color : colors) {
            Texel texel;
            std::memcpy(&texel, texels, sizeof texel);
            texels += sizeof texel;
            // Channels that the format does not store stay zero, so an A8 texel gives black with
            // its alpha.
            Color stored{};
            for (std::size_t i = 0; i < texel.size(); ++i) stored[kChannels[i]] = texel[i];
            color = stored / kScale;
        }
    }

    static void Encode(std::span<const Color> colors, BYTE* texels) {
        for (const Color& color : colors) {
            const Color scaled = color * kScale;
            Texel texel;
            // The same list serves both directions. For B8G8R8A8 it is 2, 1, 0, 3, so the first
            // byte takes channel 2, blue.
            for (std::size_t i = 0; i < texel.size(); ++i) texel[i] = ToSample(scaled[kChannels[i]]);
            std::memcpy(texels, &texel, sizeof texel);
            texels += sizeof texel;
        }
    }

    // Float samples are not clamped, so values below 0 or above 1 survive a round trip.
    static Sample ToSample(float value) {
        if constexpr (std::integral<Sample>) {
            return SaturateRound<Sample>(value);
        } else {
            return value;
        }
    }

    static constexpr TexelFormat For(DXGI_FORMAT format) { return {format, sizeof(Texel), Decode, Encode}; }
};

constexpr TexelFormat kFormats[] = {
    Codec<float, 0, 1, 2, kAlpha>::For(DXGI_FORMAT_R32G32B32A32_FLOAT),
    Codec<WORD, 0, 1, 2, kAlpha>::For(DXGI_FORMAT_R16G16B16A16_UNORM),
    Codec<BYTE, 0, 1, 2, kAlpha>::For(DXGI_FORMAT_R8G8B8A8_UNORM),
    Codec<BYTE, 2, 1, 0, kAlpha>::For(DXGI_FORMAT_B8G8R8A8_UNORM),
    Codec<BYTE, kAlpha>::For(DXGI_FORMAT_A8_UNORM),
};

}  // namespace

// The result points into a constant table and stays valid for the life of the program.
const TexelFormat* FindTexelFormat(DXGI_FORMAT format) {
    const auto* found = std::ranges::find(kFormats, format, &TexelFormat::format);
    return found == std::end(kFormats) ? nullptr : found;
}

}  // namespace platform::d2d

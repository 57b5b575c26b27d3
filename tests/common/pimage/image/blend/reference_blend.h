// The blend modes of one pixel written out the plainest way: a formula per mode and depth, the HSL conversions in
// single precision, then the mix by opacity. M is 255 or 65535; 8-bit colours are blue, green, red, 16-bit ones red,
// green, blue, and a fourth sample is alpha.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "tests/support/reference_luma.h"

namespace ovk::test::reference {

// Hue is a fraction of a turn, with red at both 0 and 1; saturation and lightness run from 0 to 1.
// A hue of -1 means there is none: ToHsl sets it for grey and ToRgb looks for it.
struct Hsl {
    float h;
    float s;
    float l;
};

template <int M>
Hsl ToHsl(int r, int g, int b) {
    const float perSum = M == 255 ? 1.0f / 510 : 1.0f / 131070;
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    Hsl hsl{-1, 0, static_cast<float>(max + min) * perSum};
    // Grey leaves here, since the hue divides by max - min. Past this point sum lies strictly
    // between 0 and 2M, so neither saturation divisor can be zero.
    if (max == min) return hsl;
    const int sum = max + min;
    hsl.s = hsl.l <= 0.5f ? static_cast<float>(max - min) / static_cast<float>(sum)
                          : static_cast<float>(max - min) / static_cast<float>(2 * M - sum);
    const float u = (1.0f / 6) / static_cast<float>(max - min);
    if (max == r) {
        hsl.h = g == min ? 5.0f / 6 + static_cast<float>(max - b) * u : 1.0f / 6 - static_cast<float>(max - g) * u;
    } else if (max == g) {
        hsl.h = b == min ? 1.0f / 6 + static_cast<float>(max - r) * u : 0.5f - static_cast<float>(max - b) * u;
    } else {
        hsl.h = r == min ? 0.5f + static_cast<float>(max - g) * u : 5.0f / 6 - static_cast<float>(max - r) * u;
    }
    return hsl;
}

// Red, green, blue.
template <int M>
std::array<int, 3> ToRgb(Hsl hsl) {
    const auto out = [](float x) { return static_cast<int>(std::trunc(x * static_cast<float>(M) + 0.5f)); };
    const float h = hsl.h;
    const float s = hsl.s;
    const float l = hsl.l;
    const float m2 = l > 0.5f ? s + l - s * l : (s + 1) * l;
    // In mode 11 a grey source brings h == -1 along with the destination's saturation. Without
    // this test k would be -6, and the default case would turn the pixel red.
    if (s == 0 || h == -1) return {out(l), out(l), out(l)};
    const int k = static_cast<int>(std::trunc(h * 6));
    const float f = h * 6 - static_cast<float>(k);
    const float m1 = 2 * l - m2;
    const float v = f * (m2 - m1);
    const float up = m1 + v;
    const float down = m2 - v;
    switch (k) {
        case 1:
            return {out(down), out(m2), out(m1)};
        case 2:
            return {out(m1), out(m2), out(up)};
        case 3:
            return {out(m1), out(down), out(m2)};
        case 4:
            return {out(up), out(m1), out(m2)};
        case 5:
            return {out(m2), out(m1), out(down)};
        // Takes k == 0 and also k == 6, which pure red can reach because ToHsl gives it 5/6 + 1/6.
        // f is then 0, so the middle channel equals m1 and the colour is red again.
        default:
            return {out(m2), out(up), out(m1)};
    }
}

// One channel of the modes that work channel by channel. `sum` is that of the destination's three colours, and is
// 3d in grey. Empty for the modes that take whole pixels.
template <int M>
std::optional<int> Channel(int mode, std::int64_t s, std::int64_t d, std::int64_t sum, bool gray,
                           std::optional<int> weight) {
    constexpr bool k8 = M == 255;
    constexpr int bits = k8 ? 8 : 16;
    // The operands are 64 bits wide because 65535 * 65535 does not fit an int. Screen divides by
    // M, whereas product shifts by the depth, so 255 and 255 give a product of 254.
    const auto screen = [&] { return s + d - (s * d) / M; };
    const auto product = [&] { return (s * d) >> bits; };
    // Modes 5 and 9 differ only in the sample that decides. With s = 200 and d = 100 at 8 bits,
    // mode 5 looks at d and gives 2 * 78 = 156; mode 9 looks at s and gives 2 * 222 - 255 = 189.
    const auto multiplyOrScreen = [&](std::int64_t deciding) {
        return deciding >= (k8 ? 128 : 32768) ? 2 * screen() - M : 2 * product();
    };
    switch (mode) {
        case 0:
            return s;
        case 1:
            return screen();
        case 2:
            return product();
        case 3: {
            const std::int64_t k = gray ? d : sum / 3;
            return std::min(d + ((s * k) >> (k8 ? 7 : 15)), std::int64_t{M});
        }
        case 4:
            if (k8 && !gray) return std::max(d - (((255 - s) * (255 - sum / 3)) >> 8), std::int64_t{0});
            if (k8) return std::max(d - (((255 - s) * (255 - d)) >> 8), std::int64_t{0});
            if (!gray) {
                const double a = sum / (3 * 65535.0);
                return std::trunc(std::max((d / 65535.0 - (1 - s / 65535.0 - (a - a * s / 65535.0))) * 65535, 0.0));
            }
            return std::trunc(std::max(d - (65535 - d - (s - s * d / 65535.0)), 0.0));
        case 5:
            return multiplyOrScreen(d);
        case 6:
            return std::abs(d - s);
        case 7:
            return std::min(s, d);
        case 8:
            return std::max(s, d);
        case 9:
            return multiplyOrScreen(s);
        // Mixes a darkened A and a lightened B by s itself. In 8-bit grey with d = 100, s = 0
        // gives A = 100 - 38 = 62, and s = 255 gives B = (199 + 100) >> 1 = 149.
        case 10:
            if (k8) {
                const std::int64_t a = gray ? d : sum / 3;
                const std::int64_t A = std::max(d - (((255 - a) * (255 - s)) >> 10), std::int64_t{0});
                const std::int64_t B = std::min((((a * s) >> 7) + d) >> 1, std::int64_t{255});
                return std::trunc((1 - s / 255.0) * A + (s / 255.0) * B);
            } else {
                const double a = gray ? d / 65535.0 : sum / (3 * 65535.0);
                const double sn = s / 65535.0;
                const double dn = d / 65535.0;
                const double A = std::trunc(std::max(dn - (1 - a) * (1 - sn) * 0.25, 0.0) * 65535);
                const double B = std::trunc(std::min(a * sn + dn * 0.5, 1.0) * 65535);
                return std::trunc(A * (1 - sn) + B * sn);
            }
        case 16:
            // Clamped where the sum would wrap past white.
            return std::min(s + d - 2 * product(), std::int64_t{M});
        case 17:
            // The two ends return first; d == 0 would otherwise divide by zero below. In between,
            // at 8 bits, s = 200 over d = 100 gives 255 - 70 = 185, and s = 100 over d = 200 gives
            // 25600 / 111 = 230.
            if (d == 0) return 0;
            if (d == M) return M;
            if (k8 && d <= 127) return std::max(255 + ((s - 255) * 256) / (2 * d), std::int64_t{0});
            if (k8) return std::min((s * 256) / (511 - 2 * d), std::int64_t{255});
            if (d < 32768) {
                const float x = 65535.0f - (65535.0f - static_cast<float>(s)) * (32768.0f / static_cast<float>(d));
                return std::trunc(std::clamp(x, 0.0f, 65535.0f));
            } else {
                const float x = static_cast<float>(s) * 65536.0f / (131071.0f - 2.0f * static_cast<float>(d));
                return std::trunc(std::clamp(x, 0.0f, 65535.0f));
            }
        case 18:
            // Clamps d to the range 2s - M to 2s: at 8 bits s = 200 lifts d = 100 to 145, and s =
            // 50 lowers d = 120 to 100.
            if (d < 2 * s - M) return 2 * s - M;
            if (d > 2 * s) return 2 * s;
            return d;
        case 19:
            if (s <= (M + 1) / 2) return std::min(std::max(2 * s + d - M, std::int64_t{0}), std::int64_t{M});
            return std::min(2 * s + d - (M + 1), std::int64_t{M});
        case 20:
            return s < M - d ? 0 : M;
        case 21:
            return std::max(d - s, std::int64_t{0});
        case 22:
            if (!(s > d && d != 0)) return M;
            if (k8) return (d * 256) / (s + 1);
            return std::trunc(std::min(static_cast<float>(d) * 65791.0f / static_cast<float>(s + 255), 65535.0f));
        case 25:
            return std::max(s + d - M, std::int64_t{0});
        case 26:
            return std::min(s + d, std::int64_t{M});
        case 27: {
            if (!k8) return std::nullopt;
            if (!weight) return s;
            const std::int64_t sc = s + d - (s * d) / 255;
            const std::int64_t ov = d < 128 ? 2 * ((s * d) >> 8) : 2 * sc - 255;
            if (*weight >= 255) return sc;
            // The weight moves the result from ov to sc in steps of 1/256. With s = d = 100 and a
            // weight of 128, ov is 78, sc is 161 and the result is 78 + 41 = 119.
            return (ov + static_cast<std::int64_t>(std::floor((sc - ov) * *weight / 256.0))) % 256;
        }
        default:
            return std::nullopt;
    }
}

// The destination moved toward t by op, or set to t at full opacity.
template <int M>
int Mix(int d, int t, int op) {
    // The divisor below is M + 1, so full opacity has to be its own case: going from 0 to 255 at
    // 255 would reach only 254. The floor rounds downwards whichever way d moves, so at half
    // opacity 7 to 10 and 10 to 7 both give 8.
    if (op >= M) return t;
    return d + static_cast<int>(std::floor(static_cast<double>(t - d) * op / (M + 1)));
}

// A state of the runtime's generator, which Dissolve draws from.
struct Runtime {
    std::uint32_t state = 1;
    // Unsigned arithmetic makes the state wrap modulo 2^32. Bits 16 to 30 form the result, 0 to
    // 32767; the first one from state 1 is 41.
    int Next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

// Blends `s` into `d`, `channels` samples (1 in grey), by mode at opacity op.
template <int M, class Sample>
void BlendPixel(Sample* d, const Sample* s, int op, int mode, int channels, std::optional<int> weight, Runtime& rand) {
    const bool gray = channels == 1;
    const int red = gray ? 0 : M == 255 ? 2 : 0;
    const int green = gray ? 0 : 1;
    const int blue = gray ? 0 : M == 255 ? 0 : 2;
    int t[4] = {d[0], channels > 1 ? d[1] : 0, channels > 2 ? d[2] : 0, channels > 3 ? d[3] : 0};
    int mixed = channels;

    if (mode == 15) {
        // Opacity is the chance of replacement in whole per cent: op = 128 of 255 gives 50, so
        // draws 0 to 49 copy the pixel, alpha included. One number is drawn for the pixel even at
        // opacity 0, so the sequence does not depend on op.
        const int r = rand.Next() % 100;
        if (r < op * 100 / M) std::copy_n(s, channels, d);
        return;
    }
    if (gray && mode >= 11 && mode <= 13) {
        t[0] = d[0];
    } else if (gray && mode == 14) {
        t[0] = s[0];
    } else if (gray && (mode == 23 || mode == 24)) {
        t[0] = mode == 23 ? std::min(s[0], d[0]) : std::max(s[0], d[0]);
    } else if (mode >= 11 && mode <= 13) {
        const Hsl hs = ToHsl<M>(s[red], s[green], s[blue]);
        const Hsl hd = ToHsl<M>(d[red], d[green], d[blue]);
        const Hsl chosen = mode == 11   ? Hsl{hs.h, hd.s, hd.l}
                           : mode == 12 ? Hsl{hd.h, hs.s, hd.l}
                                        : Hsl{hs.h, hs.s, hd.l};
        const std::array<int, 3> rgb = ToRgb<M>(chosen);
        t[red] = rgb[0];
        t[green] = rgb[1];
        t[blue] = rgb[2];
        // Keeps the destination's alpha out of the mix; the channel-by-channel modes put alpha
        // through their formula too.
        mixed = 3;
    } else if (mode == 14) {
        const double delta =
            (0.3 * s[red] + 0.59 * s[green] + 0.11 * s[blue]) - (0.3 * d[red] + 0.59 * d[green] + 0.11 * d[blue]);
        for (int c = 0; c < 3; ++c) {
            // 8 bits cut the fraction after adding, 16 bits before: 10 with a delta of -2.5
            // becomes 7 in one and 8 in the other.
            t[c] = M == 255 ? static_cast<int>(std::trunc(std::min(std::max(d[c] + delta, 0.0), 255.0)))
                            : static_cast<int>(std::min(std::max(d[c] + std::trunc(delta), 0.0), 65535.0));
        }
        mixed = 3;
    } else if (mode == 23 || mode == 24) {
        const auto lum = [&](const Sample* p) { return RoundedLuma(p[red], p[green], p[blue]); };
        const bool layer = mode == 23 ? lum(s) < lum(d) : lum(s) > lum(d);
        for (int c = 0; c < channels; ++c) t[c] = layer ? s[c] : d[c];
    } else {
        const std::int64_t sum = gray ? 3 * d[0] : d[0] + d[1] + d[2];
        for (int c = 0; c < channels; ++c) {
            const std::optional<int> value = Channel<M>(mode, s[c], d[c], sum, gray, weight);
            // d is still untouched here, as results gather in t, so leaving early keeps the whole
            // pixel as it was.
            if (!value) return;
            t[c] = *value;
        }
    }
    for (int c = 0; c < mixed; ++c) d[c] = static_cast<Sample>(Mix<M>(d[c], t[c], op));
}

}  // namespace ovk::test::reference

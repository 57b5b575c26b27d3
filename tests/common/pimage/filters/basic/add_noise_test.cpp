/*
 * Compares CAddNoise with a plain pixel-by-pixel version of the same noise. Both consume one
 * sequence of pseudo-random draws, and the number of draws a pixel takes depends on the settings
 * and on whether the pixel is skipped. One draw too many or too few therefore shifts the noise of
 * the pixels that follow. The cases also go past the accepted ranges of strength, density and
 * seed.
 */
#include <algorithm>
#include <cstdint>

#include "common/pimage/filters/basic/add_noise.h"
#include "platform/parallel.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

struct NoiseCase {
    int strength, density;
    bool monochrome, colorNoise, selective;
    COLORREF tint, reference;
    int seed;
};

// The noise written out: the runtime library's generator, one draw after another in memory order.
CDIBPtr PlainNoise(const CDIBPtr& src, const NoiseCase& test) {
    // Seeds are held to 1 to 999, so the case with 1500 draws like 999 and the one with 0 like 1.
    std::uint32_t state = std::clamp(test.seed, 1, 999);
    const auto draw = [&] {
        // The unsigned product wraps at 32 bits, which the generator relies on. Bits 16 to 30 form
        // the draw, from 0 to 32767.
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    };
    const int d = std::clamp(test.density, 1, 1000);
    const int s = std::clamp(test.strength, 1, 255);
    // The divisor maps a draw to about -s to s. For s = 50 it is 327, so draw / q is 0 to 100 and
    // the noise -50 to 50. Truncation can overshoot: s = 128 gives 127, and the largest draw
    // yields 258 - 128 = 130.
    const int q = 32767 / (2 * s);
    // The lower bound of 1 avoids a division by zero when the tint lacks a colour.
    const int qR = 32767 / std::max(1, static_cast<int>(GetRValue(test.tint)));
    const int qG = 32767 / std::max(1, static_cast<int>(GetGValue(test.tint)));
    const int qB = 32767 / std::max(1, static_cast<int>(GetBValue(test.tint)));
    const auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    const CDIBPtr out = CDIBFactory::CloneDIB(src);
    const int height = src->GetHeight();
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < src->GetWidth(); ++x) {
            // Row 0 in memory is the bottom row of the picture, while PixelAt counts from the top.
            const Rgba in = PixelAt(src, x, height - 1 - row);
            const int r = in[0];
            const int g = in[1];
            const int b = in[2];
            const int dist =
                test.selective ? 3 * (std::abs(GetRValue(test.reference) - r) +
                                      std::abs(GetGValue(test.reference) - g) + std::abs(GetBValue(test.reference) - b))
                               : 0;
            // The draw happens even if the distance alone rules the pixel out. A skipped pixel
            // uses one draw, a monochrome one two, a coloured one four and a tinted one seven.
            if (draw() / 32 + dist > d) continue;
            const int nR = draw() / q - s;
            if (test.monochrome) {
                const int v = clamp(r + nR);
                SetPixelAt(out, x, height - 1 - row, {v, v, v, 255});
                continue;
            }
            const int nG = draw() / q - s;
            const int nB = draw() / q - s;
            int tR = 0;
            int tG = 0;
            int tB = 0;
            // The tint only adds: for a red of 100 the divisor is 327 and the addition 0 to 100.
            if (test.colorNoise) {
                tR = draw() / qR;
                tG = draw() / qG;
                tB = draw() / qB;
            }
            SetPixelAt(out, x, height - 1 - row, {clamp(r + nR + tR), clamp(g + nG + tG), clamp(b + nB + tB), 255});
        }
    }
    return out;
}

TEST(AddNoise, EveryPixelTakesItsDrawsInTurn) {
    const NoiseCase cases[] = {
        {1, 1000, true, false, false, 0, 0, 97},
        {2, 700, true, false, false, 0, 0, 5},
        {3, 1000, false, false, false, 0, 0, 998},
        {50, 400, false, false, false, 0, 0, 1500},
        {127, 1000, true, false, false, 0, 0, 0},
        {128, 1000, false, true, false, RGB(100, 7, 255), 0, 31},
        {200, 900, false, true, false, RGB(0, 1, 64), 0, 2},
        {255, 1000, false, false, true, 0, RGB(128, 128, 128), 77},
        {300, 0, false, true, true, RGB(33, 160, 5), RGB(200, 40, 90), 400},
    };
    const CDIBPtr src = NoiseImage(64, 3, PixelFormat::BGR24);
    // With one processor the image is worked through as a single sequence, as in PlainNoise, where
    // the generator's state runs on from row to row.
    const platform::ScopedProcessorCount one(1);
    for (const NoiseCase& test : cases) {
        CAddNoiseParams params;
        params.m_strength = test.strength;
        params.m_density = test.density;
        params.m_monochrome = test.monochrome;
        params.m_colorNoise = test.colorNoise;
        params.m_selectiveColor = test.selective;
        params.m_tintColor = test.tint;
        params.m_refColor = test.reference;
        params.m_seed = test.seed;
        EXPECT_TRUE(SameImage(CAddNoise().Run(src, params), PlainNoise(src, test))) << "strength " << test.strength;
    }
}

}  // namespace
}  // namespace ovk

/*
 * Checks the streaming path of CUnsharpMask against a slow reference that keeps whole planes in
 * 64-bit integers. The reference splits each RGBA64 pixel into luma and two colour differences,
 * blurs the luma along rows and then columns, sharpens it with the shared Sharpened, and adds the
 * colour differences back. Three sources run under four radii, and the three colour channels must
 * match exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "common/pimage/filters/sharpen/unsharp_mask.h"
#include "tests/common/pimage/filters/sharpen/sharpen_reference.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

using Plane = std::vector<std::vector<long long>>;

// The kernel (r + 1 - |i|) squared, over the positions that lie inside, divided by the weights used and truncated.
long long BlurAt(int r, int at, int size, const auto& value) {
    // For r = 1 the weights are 1, 4, 1. At position 0 with the values 10 and 20 the left one
    // drops out, giving (4 * 10 + 20) / 5 = 12. The centre is always inside, so the divisor is at
    // least (r + 1) squared.
    long long sum = 0;
    long long weights = 0;
    for (int i = -r; i <= r; ++i) {
        if (at + i < 0 || at + i >= size) continue;
        const long long weight = static_cast<long long>(r + 1 - std::abs(i)) * (r + 1 - std::abs(i));
        sum += weight * value(at + i);
        weights += weight;
    }
    return sum / weights;
}

CDIBPtr StreamingReference(const CDIBPtr& src, int r, Settings settings) {
    const int width = src->GetWidth();
    const int height = src->GetHeight();
    Plane luma(height, std::vector<long long>(width)), cb = luma, cr = luma, across = luma;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto [red, green, blue, alpha] = PixelAtMemoryRow(src, x, y);
            // The luma weights add up to 16384 and those of each difference to 0, so a grey pixel
            // keeps its level as luma.
            luma[y][x] = (4899 * red + 9617 * green + 1868 * blue + 8192) >> 14;
            // 536879103 is 32768 * 16384 + 8191: it centres the differences on 32768 and rounds
            // them, so grey gives exactly 32768.
            cb[y][x] = (-2765 * red - 5427 * green + 8192 * blue + 536879103) >> 14;
            cr[y][x] = (8192 * red - 6860 * green - 1332 * blue + 536879103) >> 14;
        }
        for (int x = 0; x < width; ++x) across[y][x] = BlurAt(r, x, width, [&](int at) { return luma[y][at]; });
    }
    const CDIBPtr out = CDIBFactory::CloneDIB(src);
    // The columns need every row of across finished. Each pass truncates by itself, so joining
    // both into one division would change results.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const long long blurred = BlurAt(r, y, height, [&](int at) { return across[at][x]; });
            const long long own = Sharpened(static_cast<int>(luma[y][x]), static_cast<int>(blurred), settings, true);
            const long long toBlue = cb[y][x] - 32768;
            const long long toRed = cr[y][x] - 32768;
            const auto limit = [](long long value) { return static_cast<WORD>(std::clamp(value, 0LL, 65535LL)); };
            const std::array<WORD, 3> rgb = {limit(own + ((22970 * toRed + 8192) >> 14)),
                                             limit(own + ((-5638 * toBlue - 11700 * toRed + 8192) >> 14)),
                                             limit(own + ((29032 * toBlue + 8192) >> 14))};
            // Only the three colours, 6 of the 8 bytes, are written; the fourth sample stays as
            // cloned.
            std::memcpy(out->GetRow(y) + 8 * x, rgb.data(), 6);
        }
    }
    return out;
}

TEST(StreamingSharpenExact, BlursTheLumaWithItsSquaredTentAndTruncates) {
    // r is the radius with its fraction dropped. At 15 the window of 31 is taller than all three
    // sources, so every column sum is cut at one end or both.
    const struct {
        float radius;
        int r;
        Settings settings;
    } cases[] = {{1.9f, 1, {100, 0, 50}}, {2.5f, 2, {180, 4, 30}}, {4.0f, 4, {60, 1, 0}}, {15.9f, 15, {250, 10, 75}}};
    const CDIBPtr noise = NoiseImage(37, 29, PixelFormat::RGBA64, 8);
    // Sums that are whole multiples of their weights must give those multiples.
    const CDIBPtr stripes = PaintImage(37, 29, PixelFormat::RGBA64, [&](int, int y) {
        const double level = PixelAtMemoryRow(noise, 0, y)[1] / 65535.0;
        return UnitColor{level, level, level, 1.0};
    });
    const CDIBPtr narrow = NoiseImage(3, 20, PixelFormat::RGBA64, 9);
    for (const auto& [radius, r, settings] : cases) {
        for (const CDIBPtr& src : {noise, stripes, narrow}) {
            CUnsharpMaskParams params;
            params.m_allowStreaming = true;
            params.m_radius = radius;
            params.m_amount = settings.amount;
            params.m_threshold = settings.threshold;
            params.m_detail = settings.detail;
            const CDIBPtr sharpened = CUnsharpMask().Run(src, params);
            const CDIBPtr expected = StreamingReference(src, r, settings);
            ASSERT_TRUE(sharpened);
            for (int y = 0; y < src->GetHeight(); ++y) {
                for (int x = 0; x < src->GetWidth(); ++x) {
                    const auto actual = PixelAtMemoryRow(sharpened, x, y);
                    const auto wanted = PixelAtMemoryRow(expected, x, y);
                    for (int c = 0; c < 3; ++c) {
                        ASSERT_EQ(actual[c], wanted[c])
                            << "radius " << radius << " at " << x << ", " << y << " channel " << c;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test

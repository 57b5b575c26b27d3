#include <cmath>
#include <vector>

#include "common/pimage/filters/resample/separable.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// The box of a reduction by `factor` takes the source pixels from factor * i - factor / 2 up to factor * i + factor / 2
// - 1: its interval is open at the left end and closed at the right, where the factor is even and a pixel sits on each.
// Before the first pixel the image is mirrored without repeating it.
std::vector<int> BoxPixels(int i, int factor) {
    std::vector<int> pixels;
    for (int j = factor * i - factor / 2; j <= factor * i + (factor - 1) / 2; ++j) pixels.push_back(std::abs(j));
    return pixels;
}

// Each pass floors colour means and rounds alpha, in the units 1 / 65535 of its 16.16 weights.
int Mean(const std::vector<int>& values, bool alpha) {
    const int weight = 65536 / static_cast<int>(values.size());
    long long sum = 0;
    for (const int value : values) sum += static_cast<long long>(weight) * value;
    return alpha ? static_cast<int>(std::rint(static_cast<float>(sum * (1.0 / 65535)))) : static_cast<int>(sum >> 16);
}

TEST(SeparableResampler, ABoxReductionAveragesTheBlockThatEndsOnTheCenter) {
    for (const PixelFormat format : kLayoutFormats) {
        for (const int factor : {2, 4}) {
            const CDIBPtr src = NoiseImage(8 * factor, 5 * factor, format);
            const CDIBPtr dst = CreateDIBLike(*src, 8, 5);
            ASSERT_TRUE(ResampleSeparable(*src, *dst, {.kernel = kBoxKernel, .useFloatPath = false}, {}));
            const int height = src->GetHeight();
            std::vector<Rgba> pixels;
            for (int row = 0; row < height; ++row) {
                for (int x = 0; x < src->GetWidth(); ++x) pixels.push_back(PixelAt(src, x, height - 1 - row));
            }
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 8; ++x) {
                    for (int channel = 0; channel < 4; ++channel) {
                        const bool alpha =
                            channel == 3 && (format == PixelFormat::BGRA32 || format == PixelFormat::RGBA64);
                        std::vector<int> across;
                        for (const int row : BoxPixels(y, factor)) {
                            std::vector<int> along;
                            for (const int column : BoxPixels(x, factor))
                                along.push_back(pixels[row * src->GetWidth() + column][channel]);
                            across.push_back(Mean(along, alpha));
                        }
                        ASSERT_EQ(PixelAt(dst, x, 4 - y)[channel], Mean(across, alpha))
                            << testing::PrintToString(format) << " by " << factor << " at " << x << ", " << y;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/pimage/filters/sharpen/edge_mask.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// The share of the sharpened result at mask level e, written out by hand: 1.3 - 1.5 exp(-(e / max) / m) within 0 and
// 1, with m the amount in hundredths, and 1 for m up to 0.
double EdgeWeight(int e, int maskMax, int amount) {
    const double m = amount * 0.01;
    if (m <= 0) return 1.0;
    const double edge = maskMax == 255 ? e / 255.0 : e * 1.5259021896696422e-05;
    return std::clamp(1.3 - 1.5 * std::exp(-edge / m), 0.0, 1.0);
}

// The mix of source and result in double, or the weight itself when it is shown, narrowed to single precision and
// rounded half to even.
int Blended(int source, int result, double weight, bool showMask, int max) {
    const double value = showMask ? weight * max : source * (1.0 - weight) + result * weight;
    return std::clamp(static_cast<int>(std::nearbyint(static_cast<float>(value))), 0, max);
}

PixelFormat MaskFormat(const CDIBPtr& image) {
    return MaxSample(image) == 255 ? PixelFormat::Gray8 : PixelFormat::Gray16;
}

// `result` blended in place toward `src` under `mask`, over the whole picture.
CDIBPtr Blend(const CDIBPtr& src, const CDIBPtr& result, const CDIBPtr& mask, int amount, bool showMask) {
    const CDIBPtr blended = CDIBFactory::CloneDIB(result);
    const SharpenArea area{.width = src->GetWidth(), .height = src->GetHeight()};
    EXPECT_TRUE(BlendWithMask(*src, *blended, *mask, area, {amount, showMask}, {}));
    return blended;
}

// Each colour by hand; a grey image has one, and alpha is never written.
std::function<Rgba(int, int)> Expected(const CDIBPtr& src, const CDIBPtr& result, const CDIBPtr& mask, int amount,
                                       bool showMask) {
    return [=](int x, int y) {
        const int max = MaxSample(src);
        const double weight = EdgeWeight(PixelAt(mask, x, y)[0], MaxSample(mask), amount);
        const Rgba in = PixelAt(src, x, y);
        Rgba out = PixelAt(result, x, y);
        for (int channel = 0; channel < 3; ++channel) {
            out[channel] = Blended(in[channel], out[channel], weight, showMask, max);
        }
        return out;
    };
}

// Levels where the mix or the shown weight lies within a single-precision step of a half: the narrowing turns
// 125.499997 into 125.5, which goes up to 126, and 126.499997 into 126.5, which stays at 126.
TEST(EdgeBlend, RoundsTheNarrowedMixHalfToEven) {
    const struct {
        PixelFormat format;
        int amount;
        bool showMask;
        int edge;
        Rgba source, result;
    } cases[] = {
        {PixelFormat::BGR24, 18, false, 61, {0, 1, 2, 255}, {139, 140, 141, 255}},
        {PixelFormat::BGRA32, 18, false, 61, {3, 0, 1, 9}, {142, 139, 140, 77}},
        {PixelFormat::Gray8, 18, false, 61, {1}, {140}},
        {PixelFormat::RGBA64, 4, true, 3367, {0, 0, 0, 0}, {1, 2, 3, 4}},
        {PixelFormat::Gray16, 2, true, 1869, {100}, {200}},
        {PixelFormat::BGR24, 0, true, 0, {10, 20, 30, 255}, {1, 2, 3, 255}},
        {PixelFormat::RGBA64, -5, false, 0, {10, 20, 30, 40}, {1, 2, 3, 4}},
    };
    for (const auto& [format, amount, showMask, edge, source, result] : cases) {
        const CDIBPtr src = CreateDIB(1, 1, format), res = CreateDIB(1, 1, format);
        SetPixelAt(src, 0, 0, source);
        SetPixelAt(res, 0, 0, result);
        const CDIBPtr mask = CreateDIB(1, 1, MaskFormat(src));
        SetPixelAt(mask, 0, 0, {edge});
        EXPECT_TRUE(EveryPixelIs(Blend(src, res, mask, amount, showMask), Expected(src, res, mask, amount, showMask)))
            << testing::PrintToString(format) << ' ' << amount << ' ' << edge;
    }
}

// A mask made from a mask source of another depth than the image's is read on its own scale, not by its low byte or
// by pairs of its bytes.
TEST(EdgeBlend, WeighsEveryPixelByItsOwnMaskLevel) {
    for (const PixelFormat format : kLayoutFormats) {
        for (const PixelFormat maskFormat : {PixelFormat::Gray8, PixelFormat::Gray16}) {
            const CDIBPtr src = NoiseImage(23, 11, format, 3), res = NoiseImage(23, 11, format, 4);
            const CDIBPtr mask = NoiseImage(23, 11, maskFormat, 5);
            for (const int amount : {0, 9, 50, 100, 320}) {
                for (const bool showMask : {false, true}) {
                    EXPECT_TRUE(EveryPixelIs(Blend(src, res, mask, amount, showMask),
                                             Expected(src, res, mask, amount, showMask)))
                        << testing::PrintToString(format) << ' ' << testing::PrintToString(maskFormat) << ' ' << amount
                        << ' ' << showMask;
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test

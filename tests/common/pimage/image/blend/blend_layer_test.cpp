/*
 * Checks how a whole layer is laid on a base picture: where it lands, which masks and formats are
 * accepted, and what each pixel becomes. Results are mostly compared with a slower route to the
 * same picture, such as ScalarBlend, which visits one pixel at a time, or a plain paste.
 * BlendLayer writes into the base it is given and returns success, while BlendLayerToCopy returns
 * a new picture and leaves the base for comparison. NoiseImage repeats itself for the same size,
 * format and seed, so a second call serves as an untouched twin.
 */
#include "common/pimage/image/blend/blend_layer.h"

#include <gmock/gmock.h>

#include <climits>
#include <cmath>

#include "common/pimage/image/blend/blend_pixel.h"
#include "common/pimage/image/convert/convert.h"
#include "common/pimage/image/paste.h"
#include "platform/parallel.h"
#include "platform/rect.h"
#include "tests/common/pimage/image/raw_images.h"

namespace ovk::test {
namespace {

using enum PixelFormat;

// A mask needs the size of its picture and the same sample depth; other combinations are refused,
// as a later test shows.
CDIBPtr NoiseMask(const CDIBPtr& image, unsigned seed) {
    return NoiseImage(image->GetWidth(), image->GetHeight(), image->Is16BitPerSample() ? Gray16 : Gray8, seed);
}

template <class Sample>
Sample* SamplesAt(const CDIBPtr& image, int x, int y) {
    // Row 0 in memory is the bottom of the picture, while y counts from the top. The offset is
    // added after the cast, so it counts samples, not bytes: x = 3 in a four-channel picture is 12
    // samples on.
    return reinterpret_cast<Sample*>(image->GetRow(image->GetHeight() - 1 - y)) + x * image->GetChannelCount();
}

// The general case, a pixel at a time and from the top.
CDIBPtr ScalarBlend(const CDIBPtr& base, const CDIBPtr& baseMask, const CDIBPtr& layer, const CDIBPtr& layerMask,
                    const LayerBlendParams& params) {
    const CDIBPtr dst = CDIBFactory::CloneDIB(base);
    // 64 bits are needed because the product of two 16-bit masks, up to 65535 * 65535, does not
    // fit in an int.
    const std::int64_t full = MaxSample(base);
    const std::int64_t opacity = params.opacityPercent * full / 100;
    const int channels = base->GetChannelCount();
    for (int i = 0; i < layer->GetWidth() * layer->GetHeight(); ++i) {
        const POINT from{i % layer->GetWidth(), i / layer->GetWidth()};
        const POINT to{from.x + params.x, from.y + params.y};
        // The clip rectangle is in the base's coordinates and is dereferenced here, so callers
        // must set it.
        if (!PtInRect(base->GetRect(), to) || !PtInRect(*params.clipRect, to)) continue;
        const std::int64_t first = baseMask ? PixelAt(baseMask, to.x, to.y)[0] : full;
        const std::int64_t second = layerMask ? PixelAt(layerMask, from.x, from.y)[0] : full;
        // A mask that is not given counts as full, so with one mask the minimum is simply that
        // mask.
        std::int64_t coverage = std::min(first, second);
        if (baseMask && layerMask) {
            // Two masks multiply. Grey at 8 bits rounds to the nearest, so two full masks stay at
            // 255; the other formats divide by full + 1 and truncate, which gives 65025 / 256 =
            // 254.
            coverage = base->GetFormat() == Gray8 ? std::lround(first * second / 255.0) : first * second / (full + 1);
        }
        const double exact = static_cast<double>(coverage * opacity) / full;
        // One channel rounds, several truncate: coverage 100 at opacity 127 is 49.8, which becomes
        // 50 for grey and 49 for colour.
        const int amount = static_cast<int>(channels == 1 ? std::rint(static_cast<float>(exact)) : exact);
        if (full == 255) {
            BlendPixelBGRA8(SamplesAt<BYTE>(dst, to.x, to.y), SamplesAt<BYTE>(layer, from.x, from.y), amount,
                            params.mode, channels, params.alphaMode);
        } else {
            BlendPixelRGBA16(SamplesAt<WORD>(dst, to.x, to.y), SamplesAt<WORD>(layer, from.x, from.y), amount,
                             params.mode, channels, params.alphaMode);
        }
    }
    return dst;
}

TEST(BlendLayer, AgreesWithAScalarLoop) {
    for (const PixelFormat format : kLayoutFormats) {
        const CDIBPtr base = NoiseImage(23, 17, format, 1);
        const CDIBPtr layer = NoiseImage(19, 21, format, 2);
        // The five bits of the variant choose base mask, layer mask, alpha mode, position, and
        // mode together with opacity. Both positions push part of the layer off the base, so
        // clipping is covered as well.
        for (int variant = 0; variant < 32; ++variant) {
            const CDIBPtr baseMask = variant & 1 ? NoiseMask(base, 3) : CDIBPtr();
            const CDIBPtr layerMask = variant & 2 ? NoiseMask(layer, 4) : CDIBPtr();
            const LayerBlendParams params{
                .alphaMode = variant & 4 ? LayerAlphaMode::AllChannels : LayerAlphaMode::ColorOnly,
                .x = variant & 8 ? -5 : 7,
                .y = variant & 8 ? 3 : -6,
                .mode = variant & 16 ? LayerBlendMode::Overlay : LayerBlendMode::Normal,
                .opacityPercent = variant & 16 ? 100 : 50,
                .clipRect = RECT{1, 2, 22, 14}};
            EXPECT_TRUE(SameImage(BlendLayerToCopy(base, baseMask, layer, layerMask, params),
                                  ScalarBlend(base, baseMask, layer, layerMask, params)))
                << testing::PrintToString(format) << " " << variant;
        }
    }
}

TEST(BlendLayer, AnOpaqueLayerIsAPasteInEveryFormat) {
    for (const PixelFormat format : kAllFormats) {
        const CDIBPtr layer = NoiseImage(11, 9, format, 2);
        // The last two positions put the layer wholly outside, where adding its size to the offset
        // would overflow an int. Such a blend still succeeds and changes nothing that the paste
        // does not.
        for (const POINT at : {POINT{-5, 3}, POINT{3, -2}, POINT{INT_MAX, 0}, POINT{0, INT_MIN}}) {
            const CDIBPtr blended = NoiseImage(13, 7, format);
            const CDIBPtr pasted = NoiseImage(13, 7, format);
            PasteDIB(pasted, layer, at);
            EXPECT_TRUE(BlendLayer(blended, {}, layer, {}, {.x = at.x, .y = at.y, .opacityPercent = 100}));
            EXPECT_TRUE(SameImage(blended, pasted));
        }
    }
}

TEST(BlendLayer, ALayerMaskAtFullOpacityInterpolates) {
    for (const PixelFormat format : kLayoutFormats) {
        const CDIBPtr base = NoiseImage(9, 9, format, 1);
        const CDIBPtr layer = NoiseImage(9, 9, format, 2);
        const CDIBPtr mask = NoiseMask(layer, 3);
        const int full = MaxSample(base);
        SetPixelAt(mask, 0, 0, {0});
        SetPixelAt(mask, 1, 0, {full});
        const CDIBPtr dst = BlendLayerToCopy(base, {}, layer, mask, {.opacityPercent = 100});
        EXPECT_EQ(PixelAt(dst, 0, 0), PixelAt(base, 0, 0));
        for (int i = 0; i < 81; ++i) {
            // It also reads the masks, since PixelAt gives a grey in the colour channels too. The
            // factor 1.0 keeps the later division by full from being an integer one.
            const auto blue = [&](const CDIBPtr& image) { return 1.0 * PixelAt(image, i % 9, i / 9)[2]; };
            ASSERT_NEAR(blue(dst), std::lerp(blue(base), blue(layer), blue(mask) / full), 2);
        }
        // Only a full mask over 64 bits carries the alpha along.
        EXPECT_EQ(PixelAt(dst, 1, 0)[3], PixelAt(format == RGBA64 ? layer : base, 1, 0)[3]);
        EXPECT_EQ(PixelAt(dst, 2, 0)[3], PixelAt(base, 2, 0)[3]);
    }
}

TEST(BlendLayer, SourceOverUsesTheLayersAlpha) {
    for (const PixelFormat format : {BGRA32, RGBA64}) {
        const CDIBPtr layer = FlatImage(3, 3, format, {1, 1, 0, 0.2});
        const LayerBlendParams over{.alphaMode = LayerAlphaMode::SourceOver, .opacityPercent = 100};
        const auto onto = [&](UnitColor color) {
            return BlendLayerToCopy(FlatImage(3, 3, format, color), {}, layer, {}, over);
        };
        // A layer alpha of 0.2 leaves four fifths of an opaque base: red is 0.2, blue is 0.8 and
        // the alpha stays 1. On a fully transparent base, below, the layer comes through
        // unchanged.
        EXPECT_LE(MaxDifference(onto({0, 1, 1, 1}), FlatImage(3, 3, format, {0.2, 1, 0.8, 1})), 1);
        EXPECT_LE(MaxDifference(onto({0, 1, 1, 0}), layer), 1);
    }
}

// The two shortcuts of a fully opaque Normal blend: through a layer mask, and source-over at 32 bits without one.
TEST(BlendLayer, OpaqueShortcutsFollowTheirArithmetic) {
    struct Case {
        PixelFormat format;
        LayerAlphaMode alphaMode;
        bool masked;
    };
    using enum LayerAlphaMode;
    const Case cases[] = {{Gray8, ColorOnly, true},    {Gray16, ColorOnly, true},  {BGR24, ColorOnly, true},
                          {BGRA32, AllChannels, true}, {BGRA32, SourceOver, true}, {RGBA64, ColorOnly, true},
                          {RGBA64, SourceOver, true},  {RGBA64, AlphaOnly, true},  {BGRA32, SourceOver, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.format) + " " + std::to_string(static_cast<int>(test.alphaMode)));
        const CDIBPtr base = NoiseImage(13, 11, test.format, 1);
        const CDIBPtr layer = NoiseImage(9, 8, test.format, 2);
        const CDIBPtr mask = test.masked ? NoiseMask(layer, 3) : CDIBPtr();
        const int full = MaxSample(base);
        for (int i = 0; i < 9; ++i) {
            // Plants the special mask values 0, full, 1 and full - 1 along a diagonal, since noise
            // might not contain them.
            if (mask) SetPixelAt(mask, i, i % 8, {std::array{0, full, 1, full - 1}[i % 4]});
            // Source-over at 32 bits takes its own loop where the base is opaque.
            if (i % 2) SetPixelAt(base, i + 2, 4, {PixelAt(base, i + 2, 4)[0], 7, 9, 255});
        }
        const LayerBlendParams params{.alphaMode = test.alphaMode, .x = -3, .y = 2, .opacityPercent = 100};
        const CDIBPtr expected = CDIBFactory::CloneDIB(base);
        const int channels = base->GetChannelCount();
        for (int j = 0; j < layer->GetHeight(); ++j) {
            // The layer starts three columns left of the base, so its first visible column is 3.
            // The other sides fit, so no further clipping is needed.
            for (int i = 3; i < layer->GetWidth(); ++i) {
                const int m = mask ? PixelAt(mask, i, j)[0] : full;
                if (full == 255) {
                    BYTE* d = SamplesAt<BYTE>(expected, i - 3, j + 2);
                    const BYTE* s = SamplesAt<BYTE>(layer, i, j);
                    // The multiplication by a float reciprocal and the truncation must stay as
                    // they are, because the pictures are compared bit for bit. The base's alpha is
                    // already full and is not written.
                    if (!mask && d[3] == 255) {
                        const float a = s[3] * (1 / 255.0f);
                        for (int c = 0; c < 3; ++c)
                            d[c] = static_cast<BYTE>(std::min(s[c] * a + d[c] * (1 - a), 255.0f));
                    } else if (m != 0 && channels == 1) {
                        d[0] = static_cast<BYTE>(d[0] +
                                                 std::nearbyint(static_cast<float>((s[0] - d[0]) * m) * (1 / 255.0f)));
                    } else if (m != 0) {
                        CompositePixel8(d, s, m, channels, test.alphaMode);
                    }
                } else {
                    WORD* d = SamplesAt<WORD>(expected, i - 3, j + 2);
                    const WORD* s = SamplesAt<WORD>(layer, i, j);
                    const auto move = [&](int c) {
                        // The divisor is 65536, so even a full mask falls short: from 0 towards
                        // 65535 it reaches 65534. The floor rounds downwards for falling samples
                        // as well.
                        d[c] = static_cast<WORD>(d[c] + std::floor((s[c] - d[c]) * static_cast<double>(m) / 65536));
                    };
                    if (channels == 4 && test.alphaMode != ColorOnly) {
                        CompositePixel16(d, s, m, 4, test.alphaMode);
                    } else if (channels == 4 && m == 65535) {
                        // A full mask therefore needs its own copy to arrive exactly, and this one
                        // takes the alpha along even though the mode is ColorOnly.
                        std::copy_n(s, 4, d);
                    } else {
                        for (int c = 0; c < std::min(channels, 3); ++c) move(c);
                    }
                }
            }
        }
        EXPECT_TRUE(SameImage(BlendLayerToCopy(base, {}, layer, mask, params), expected));
    }
}

TEST(BlendLayer, PackedPixelsAreCopiedWhereNoMaskIsZero) {
    const CDIBPtr base = NoiseImage(9, 2, Gray4, 1);
    const CDIBPtr layer = NoiseImage(9, 2, Gray4, 2);
    // Packed pixels cannot be mixed, so a mask value of 0.1 copies as fully as 1 would. The offset
    // of 2 keeps the odd columns of both masks on top of each other, which leaves columns 3, 5 and
    // 7 to change.
    const CDIBPtr odd = PaintImage(9, 2, Gray8, [](int x, int) { return UnitColor{x % 2 * 0.1}; });
    EXPECT_TRUE(HasBits(BlendLayerToCopy(base, odd, layer, odd, {.x = 2}),
                        [&](int x, int y) { return x > 2 && x % 2 ? BitsAt(layer, x - 2, y) : BitsAt(base, x, y); }));
}

TEST(BlendLayer, DissolveAndTheWeightReachThePixels) {
    const CDIBPtr base = NoiseImage(20, 20, BGR24, 1);
    const CDIBPtr layer = NoiseImage(20, 20, BGR24, 2);
    const auto blend = [&](LayerBlendMode mode, int percent) {
        return BlendLayerToCopy(base, {}, layer, {},
                                {.mode = mode, .opacityPercent = percent, .screenOverlayWeight = 255});
    };
    // Dissolve draws random numbers, and one thread keeps the draws in a fixed pixel order. The
    // two equal blends at 50 percent also show that each blend starts the sequence anew.
    const platform::ScopedProcessorCount oneThread(1);
    EXPECT_TRUE(SameImage(blend(LayerBlendMode::Dissolve, 0), base));
    EXPECT_TRUE(SameImage(blend(LayerBlendMode::Dissolve, 100), layer));
    EXPECT_TRUE(SameImage(blend(LayerBlendMode::Dissolve, 50), blend(LayerBlendMode::Dissolve, 50)));
    // A weight of 255 turns ScreenOverlay into plain Screen, so equality proves that the weight
    // was passed on.
    EXPECT_TRUE(SameImage(blend(LayerBlendMode::ScreenOverlay, 70), blend(LayerBlendMode::Screen, 70)));
}

TEST(BlendLayer, ConvertsTheLayerButWidensMasksOnlyForACopy) {
    const CDIBPtr base = NoiseImage(4, 4, RGBA64);
    const CDIBPtr layer = NoiseImage(4, 4, BGR24, 2);
    const CDIBPtr mask = FlatImage(4, 4, Gray8, {0.5});
    const LayerBlendParams params{.opacityPercent = 100};
    const CDIBPtr copy = BlendLayerToCopy(base, {}, layer, mask, params);
    // In place, the narrow layer and mask are refused. This call must write nothing, or the next
    // one would blend onto an altered base and the comparison with the copy would fail.
    EXPECT_FALSE(BlendLayer(base, {}, layer, mask, params));
    EXPECT_TRUE(BlendLayer(base, {}, ConvertPixelFormat(layer, RGBA64), FlatImage(4, 4, Gray16, {0.5}), params));
    EXPECT_TRUE(SameImage(copy, base));
}

TEST(BlendLayer, RefusesWhatDoesNotFitAndWritesNothing) {
    const LayerBlendParams params{.opacityPercent = 100};
    for (const PixelFormat format : {BGR24, RGB555}) {
        const CDIBPtr dst = NoiseImage(4, 4, format);
        const CDIBPtr layer = NoiseImage(4, 4, format, 2);
        // The masks differ from a fitting one in height, in depth or in format. For RGB555 even a
        // Gray8 mask of the right size is refused.
        for (const CDIBPtr& mask : {NoiseImage(4, 3, Gray8), NoiseImage(4, 4, Gray16), NoiseImage(4, 4, RGB555),
                                    NoiseImage(4, 4, format == RGB555 ? Gray8 : BGR24)}) {
            EXPECT_FALSE(BlendLayer(dst, mask, layer, {}, params));
            EXPECT_FALSE(BlendLayer(dst, {}, layer, mask, params));
        }
        EXPECT_FALSE(BlendLayer(dst, {}, {}, {}, params));
        EXPECT_FALSE(BlendLayerToCopy({}, {}, layer, {}, params));
        // The inner routine expects the layer in the base's format already.
        EXPECT_FALSE(BlendLayerImpl(dst, {}, NoiseImage(4, 4, Gray8), {}, params));
        EXPECT_TRUE(SameImage(dst, NoiseImage(4, 4, format)));
    }
}

TEST(BlendLayer, ReportsEveryTenthRowOfTheFirstThreadAndCanBeCancelled) {
    const CDIBPtr base = NoiseImage(4, 65, BGR24);
    const CDIBPtr layer = NoiseImage(4, 60, BGR24);
    const auto blend = [&](Progress progress) {
        return BlendLayerToCopy(base, {}, layer, {}, {.opacityPercent = 50}, progress);
    };
    const platform::ScopedProcessorCount twoThreads(2);
    std::vector<std::pair<int, int>> heard;
    // Records the call and returns true, which lets the blend go on.
    const auto listen = [&](int row, int rows) { return heard.emplace_back(row, rows), true; };
    EXPECT_TRUE(blend(Progress::To(listen)));
    // The 60 rows are split between two threads, so the first has 30 and reports after its 10th,
    // 20th and 30th. The total it names is still that of the whole layer.
    EXPECT_THAT(heard, testing::ElementsAre(std::pair{10, 60}, std::pair{20, 60}, std::pair{30, 60}));

    const ProgressCallback refuse = [](void*, int, int) -> BOOL { return 0; };
    EXPECT_FALSE(blend({refuse, &heard}));
    // The same refusing callback has no effect when its data pointer is null.
    EXPECT_TRUE(blend({refuse, nullptr}));
}

}  // namespace
}  // namespace ovk::test

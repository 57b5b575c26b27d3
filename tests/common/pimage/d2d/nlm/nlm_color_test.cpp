#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/pimage/d2d/nlm/nlm_color.h"
#include "common/pimage/d2d/nlm/nlm_level.h"
#include "common/pimage/d2d/nlm/pyramid_nlm_denoise.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

// Rec. 709 weights in linear light, with a plain power curve of 1.5 on both sides, 65535 standing for 1. All in single
// precision, through tables of the curves at the whole arguments -65536 to 65536 with straight lines between them.
constexpr float kKr = 0.2126f, kKb = 0.0722f, kKg = 1.0f - kKr - kKb;
constexpr int kMiddle = 65536;

struct Curves {
    std::vector<float> encode, decode;
};

const Curves& Tables() {
    static const Curves curves = [] {
        Curves c{std::vector<float>(2 * kMiddle + 1), std::vector<float>(2 * kMiddle + 1)};
        for (int i = -65535; i <= 65535; ++i) {
            const float x = static_cast<float>(std::abs(i)) * (1.0f / 65535);
            const float s = i < 0 ? -65535.0f : 65535.0f;
            c.encode[kMiddle + i] = s * (x > 1.0f / 4096 ? std::pow(x, 1.0f / 1.5f) : 16 * x);
            c.decode[kMiddle + i] = s * (x > 1.0f / 256 ? std::pow(x, 1.5f) : x / 16);
        }
        for (std::vector<float>* table : {&c.encode, &c.decode}) {
            table->front() = (*table)[1];
            table->back() = (*table)[2 * kMiddle - 1];
        }
        return c;
    }();
    return curves;
}

float Linear(int v) {
    return Tables().decode[kMiddle + v];
}

// Between the two entries nearest `t`, the second one away from zero; the first is limited to `lowest`..65535. The
// split weighs them by the distance of `t` from its integer part, the merge by the difference.
float Encoded(float t, int lowest, bool byDistance) {
    const int whole = static_cast<int>(t);
    const int i = std::clamp(whole, lowest, 65535);
    const int j = i >= 0 ? i + 1 : i - 1;
    const float fraction = t - static_cast<float>(whole);
    const std::vector<float>& encode = Tables().encode;
    return encode[kMiddle + i] +
           (encode[kMiddle + j] - encode[kMiddle + i]) * (byDistance ? std::abs(fraction) : fraction);
}

int Limited(float v) {
    return std::clamp(static_cast<int>(v), 0, 65535);
}

struct Planes {
    int y, cb, cr;
};

// An 8-bit sample stands for 256 v + 127.
Planes Forward(const Rgba& pixel, bool eightBit) {
    const auto linear = [&](int v) { return Linear(eightBit ? 256 * v + 127 : v); };
    const float r = linear(pixel[0]), g = linear(pixel[1]), b = linear(pixel[2]);
    const float y = kKg * g + kKr * r + kKb * b;
    const float cb = (-kKr * r - kKg * g + (1.0f - kKb) * b) * (1.0f / (1.0f - kKb));
    const float cr = ((1.0f - kKr) * r - kKg * g - kKb * b) * (1.0f / (1.0f - kKr));
    return {Limited(Encoded(y, 0, true) + 0.5f), Limited(Encoded(cb, -65535, true) * 0.5f + 32768.5f),
            Limited(Encoded(cr, -65535, true) * 0.5f + 32768.5f)};
}

// Red, green and blue gamma-encoded again, on the 16-bit scale and not yet rounded.
std::array<float, 3> InverseEncoded(const Planes& planes) {
    const float y = Linear(planes.y);
    const float cb = Linear(2 * planes.cb - kMiddle) * (1.0f - kKb);
    const float cr = Linear(2 * planes.cr - kMiddle) * (1.0f - kKr);
    const auto out = [](float v) { return Encoded(v, 0, false); };
    return {out(y + cr), out(y - cb * (kKb / kKg) - cr * (kKr / kKg)), out(y + cb)};
}

Rgba Inverse(const Planes& planes) {
    const std::array<float, 3> encoded = InverseEncoded(planes);
    return {Limited(encoded[0] + 0.5f), Limited(encoded[1] + 0.5f), Limited(encoded[2] + 0.5f), 0};
}

// The offsets that 8-bit output adds before it truncates: draws of the C library's generator from seed 1, each taken
// modulo 10000 in ten-thousandths.
constexpr int kDitherSize = 4093;

std::vector<float> DitherOffsets() {
    std::vector<float> offsets(kDitherSize);
    std::uint32_t state = 1;
    for (float& offset : offsets) {
        state = state * 214013u + 2531011u;
        offset = static_cast<float>(((state >> 16) & 0x7FFF) % 10000) * 0.0001f;
    }
    return offsets;
}

// Every corner of the colour cube, and between them.
CDIBPtr Colours(PixelFormat format = PixelFormat::RGBA64) {
    return PaintImage(27, 9, format, [](int x, int y) {
        return UnitColor{x % 3 / 2.0, x / 3 % 3 / 2.0, x / 9 / 2.0 * (1 - y / 10.0), (x + y) / 40.0};
    });
}

// The darkest 8-bit levels, which at 16 bits lie at 257 v, by the end of the curves' straight part.
CDIBPtr Darkest(PixelFormat format) {
    return PaintImage(16, 16, format, [](int x, int y) {
        return UnitColor{x / 255.0, y / 255.0, (x + y) % 3 / 255.0, 1};
    });
}

TEST(ColorDenoise, SplitsIntoGammaEncodedLumaAndColourDifferences) {
    for (const PixelFormat format : {PixelFormat::RGBA64, PixelFormat::BGR24, PixelFormat::BGRA32}) {
        for (const CDIBPtr& source : {Colours(format), Darkest(format), NoiseImage(31, 7, format, 9)}) {
            ChromaPlanes kept;
            ASSERT_TRUE(DenoiseColor(source, {}, {}, {}, false, kept));
            for (int y = 0; y < source->GetHeight(); ++y) {
                for (int x = 0; x < source->GetWidth(); ++x) {
                    const Planes expected = Forward(PixelAt(source, x, y), format != PixelFormat::RGBA64);
                    SCOPED_TRACE(testing::Message() << testing::PrintToString(format) << ' ' << x << ' ' << y);
                    EXPECT_EQ(PixelAt(kept[0], x, y)[0], expected.cb);
                    EXPECT_EQ(PixelAt(kept[1], x, y)[0], expected.cr);
                }
            }
        }
    }
}

TEST(ColorDenoise, MergesTheLumaWithGivenColourDifferencesAndKeepsAlpha) {
    const CDIBPtr source = Colours();
    const auto cb = [](int x, int y) { return 20000 + 1500 * x + 10 * y; };
    const auto cr = [](int x, int y) { return 50000 - 1200 * x + 700 * y; };
    ChromaPlanes given;
    for (CDIBPtr& plane : given) plane = CreateDIB(source->GetWidth(), source->GetHeight(), PixelFormat::Gray16);
    for (int y = 0; y < source->GetHeight(); ++y) {
        for (int x = 0; x < source->GetWidth(); ++x) {
            SetPixelAt(given[0], x, y, {cb(x, y)});
            SetPixelAt(given[1], x, y, {cr(x, y)});
        }
    }
    const CDIBPtr result = DenoiseColor(source, {}, {}, {}, false, given);
    ASSERT_TRUE(result);
    for (int y = 0; y < source->GetHeight(); ++y) {
        for (int x = 0; x < source->GetWidth(); ++x) {
            const Rgba in = PixelAt(source, x, y), out = PixelAt(result, x, y);
            const Rgba expected = Inverse({Forward(in, false).y, cb(x, y), cr(x, y)});
            SCOPED_TRACE(testing::Message() << x << ' ' << y);
            for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(out[channel], expected[channel]);
            EXPECT_EQ(out[3], in[3]);
        }
    }
}

// Where a row's walk through the offsets starts is free, but each colour takes the next offset at every pixel and
// wraps at the end of the table: a row longer than the table must match from exactly one start.
TEST(ColorDenoise, DithersEightBitOutputByWalkingTheTableOfOffsets) {
    const std::vector<float> offsets = DitherOffsets();
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::BGRA32}) {
        const CDIBPtr source = NoiseImage(kDitherSize + 9, 2, format, 4);
        ChromaPlanes none;
        const CDIBPtr result = DenoiseColor(source, {}, {}, {}, false, none);
        ASSERT_TRUE(result);
        for (int y = 0; y < source->GetHeight(); ++y) {
            std::vector<std::array<float, 3>> levels;
            std::vector<Rgba> out;
            for (int x = 0; x < source->GetWidth(); ++x) {
                levels.push_back(InverseEncoded(Forward(PixelAt(source, x, y), true)));
                out.push_back(PixelAt(result, x, y));
            }
            for (int channel = 0; channel < 3; ++channel) {
                const auto startsHere = [&](int start) {
                    for (int x = 0; x < std::ssize(out); ++x) {
                        const float dithered = levels[x][channel] / 256 + offsets[(start + x) % kDitherSize];
                        if (std::clamp(static_cast<int>(dithered), 0, 255) != out[x][channel]) return false;
                    }
                    return true;
                };
                int starts = 0;
                for (int start = 0; start < kDitherSize; ++start) starts += startsHere(start);
                EXPECT_EQ(starts, 1) << testing::PrintToString(format) << " row " << y << " channel " << channel;
            }
        }
    }
}

// A plane three rows high has a pyramid of one level, at which the strength is squared.
TEST(ColorDenoise, AColourDifferencePlaneIsDenoisedAtTwiceTheStrengthWithSmallPatchesAndPixelSums) {
    const CDIBPtr plane = PaintImage(40, 3, PixelFormat::Gray16, [](int x, int y) {
        return UnitColor{(x > 20 ? 0.85 : 0.15) + 0.004 * ((x * 7 + y * 13) % 5 - 2)};
    });
    for (const float c : {0.2f, 0.3f, 0.45f}) {
        SCOPED_TRACE(c);
        const CDIBPtr expected = CDIBFactory::CloneDIB(plane);
        ASSERT_TRUE(NLMDenoiseLevel(expected, {.strength = std::min(2 * c * 2 * c, 1.0f),
                                               .blend = 0.8f,
                                               .searchRadius = std::max(4 * std::sqrt(c), 2.0f),
                                               .patchRadius = 1,
                                               .blockMode = false,
                                               .curve = BlendCurve::Chroma}));
        const CDIBPtr result = DenoiseChromaPlane(CDIBFactory::CloneDIB(plane), {c, 0.8f, 0.0f}, {}, false);
        EXPECT_TRUE(SameImage(result, expected));
        EXPECT_FALSE(SameImage(result, plane));
    }
}

CDIBPtr Denoised(const CDIBPtr& image, float lumaAmount, float lumaStrength, float colorAmount, float colorStrength,
                 float scale) {
    CPyramidNLMDenoiseParams params;
    params.m_lumaAmount = lumaAmount;
    params.m_lumaStrength = lumaStrength;
    params.m_colorAmount = colorAmount;
    params.m_colorStrength = colorStrength;
    params.m_scale = scale;
    return CPyramidNLMDenoise().Run(image, params);
}

// In single precision, as the filter works.
PlaneSettings Settings(float amount, float strength, float scale, bool isLuma) {
    const float a = amount * amount * std::min(std::sqrt(scale), 1.0f);
    if (isLuma) return {a, strength * 0.65f + 0.1f, std::min(2 * a, 1.0f)};
    return {a, strength * 0.65f + 0.35f, a};
}

TEST(PyramidNLM, DerivesEachPlanesSettingsFromTheAmountsStrengthsAndScale) {
    const struct {
        float lumaAmount, lumaStrength, colorAmount, colorStrength, scale;
    } cases[] = {{0.6f, 0.5f, 0.7f, 0.4f, 0.25f}, {0.9f, 1.0f, 0.3f, 0.0f, 1.0f}, {0.5f, 0.2f, 1.0f, 1.0f, 4.0f}};
    const CDIBPtr grey = SceneImage(48, 40, PixelFormat::Gray16);
    const CDIBPtr colour = SceneImage(48, 40, PixelFormat::RGBA64);
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const PlaneSettings luma = Settings(c.lumaAmount, c.lumaStrength, c.scale, true);
        const PlaneSettings chroma = Settings(c.colorAmount, c.colorStrength, c.scale, false);
        EXPECT_TRUE(SameImage(Denoised(grey, c.lumaAmount, c.lumaStrength, 0, 0, c.scale),
                              DenoiseGray(CDIBFactory::CloneDIB(grey), luma, {}, false)));
        ChromaPlanes none;
        EXPECT_TRUE(SameImage(Denoised(colour, c.lumaAmount, c.lumaStrength, c.colorAmount, c.colorStrength, c.scale),
                              DenoiseColor(colour, luma, chroma, {}, false, none)));
    }
}

}  // namespace
}  // namespace ovk

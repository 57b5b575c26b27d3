#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "common/pimage/d2d/nlm/nlm_color.h"
#include "common/pimage/d2d/nlm/nlm_level.h"
#include "common/pimage/d2d/nlm/pyramid_nlm_denoise.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

// Rec. 709 weights in linear light, with a plain power curve of 1.5 on both sides, 65535 standing for 1.
constexpr double kKr = 0.2126, kKb = 0.0722, kKg = 1 - kKr - kKb;

double Linear(double v) {
    const double x = std::abs(v) / 65535;
    return std::copysign(65535 * (x > 1.0 / 256 ? std::pow(x, 1.5) : x / 16), v);
}

double Encoded(double v) {
    const double x = std::abs(v) / 65535;
    return std::copysign(65535 * (x > 1.0 / 4096 ? std::pow(x, 1 / 1.5) : 16 * x), v);
}

int Limited(double v) {
    return std::clamp(static_cast<int>(v), 0, 65535);
}

struct Planes {
    int y, cb, cr;
};

Planes Forward(const Rgba& pixel) {
    const double r = Linear(pixel[0]), g = Linear(pixel[1]), b = Linear(pixel[2]);
    const double y = kKg * g + kKr * r + kKb * b;
    const double cb = (-kKr * r - kKg * g + (1 - kKb) * b) / (1 - kKb);
    const double cr = ((1 - kKr) * r - kKg * g - kKb * b) / (1 - kKr);
    return {Limited(Encoded(std::clamp(y, 0.0, 65535.0)) + 0.5), Limited(Encoded(cb) * 0.5 + 32768.5),
            Limited(Encoded(cr) * 0.5 + 32768.5)};
}

Rgba Inverse(const Planes& planes) {
    const double y = Linear(planes.y);
    const double cb = Linear(2.0 * planes.cb - 65536) * (1 - kKb);
    const double cr = Linear(2.0 * planes.cr - 65536) * (1 - kKr);
    const auto out = [](double v) { return Limited(Encoded(std::clamp(v, 0.0, 65535.0)) + 0.5); };
    return {out(y + cr), out(y - cb * kKb / kKg - cr * kKr / kKg), out(y + cb), 0};
}

// Every corner of the colour cube, and between them.
CDIBPtr Colours() {
    return PaintImage(27, 9, PixelFormat::RGBA64, [](int x, int y) {
        return UnitColor{x % 3 / 2.0, x / 3 % 3 / 2.0, x / 9 / 2.0 * (1 - y / 10.0), (x + y) / 40.0};
    });
}

TEST(ColorDenoise, SplitsIntoGammaEncodedLumaAndColourDifferences) {
    const CDIBPtr source = Colours();
    ChromaPlanes kept;
    ASSERT_TRUE(DenoiseColor(source, {}, {}, {}, false, kept));
    for (int y = 0; y < source->GetHeight(); ++y) {
        for (int x = 0; x < source->GetWidth(); ++x) {
            const Planes expected = Forward(PixelAt(source, x, y));
            SCOPED_TRACE(testing::Message() << x << ' ' << y);
            EXPECT_NEAR(PixelAt(kept[0], x, y)[0], expected.cb, 1);
            EXPECT_NEAR(PixelAt(kept[1], x, y)[0], expected.cr, 1);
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
            const Rgba expected = Inverse({Forward(in).y, cb(x, y), cr(x, y)});
            SCOPED_TRACE(testing::Message() << x << ' ' << y);
            for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(out[channel], expected[channel], 3);
            EXPECT_EQ(out[3], in[3]);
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

/*
 * Compares the denoise effect pixel for pixel with a pyramid written out node by node. One noisy
 * source is rendered twice, through CD2DEffectDenoise with its settings as properties and through
 * ReferenceDenoise, which reads them from g_settings while its graph is set up. The reference uses
 * the real denoise transforms, so the comparison is about the sizes, strengths and order around
 * them, not about the filters' own arithmetic.
 */
#include <cmath>
#include <random>

#include "common/pimage/d2d/effect_renderer.h"
#include "common/pimage/d2d/effects/effect_denoise.h"
#include "common/pimage/d2d/effects/effect_description.h"
#include "common/pimage/d2d/effects/graph_builder.h"
#include "common/pimage/d2d/effects/transform_denoise.h"
#include "tests/common/pimage/d2d/d2d_fixture.h"
#include "tests/common/pimage/d2d/reference_effect.h"

namespace ovk::test {
namespace {

struct DenoiseSettings {
    float luma;
    float color;
    float scale;
    UINT32 quality;
    D2D1_VECTOR_2F size;
};

// Has to be filled before the reference effect is prepared, since that effect is registered
// without properties.
DenoiseSettings g_settings;

// The three-level pyramid, spelled out: details of the full and half levels around one half, the quarter level
// denoised, then each finer level rebuilt from the denoised coarser one and denoised in turn.
class ReferenceDenoise final : public CD2DEffectBase {
public:
    static constexpr GUID kClassId{0x5D1C7A20, 0x43B1, 0x4C0E, {0x9A, 0x51, 0x27, 0x6E, 0x0B, 0x88, 0x14, 0xC3}};

    static HRESULT Register(ID2D1Factory1& factory) {
        return RegisterReferenceEffect<ReferenceDenoise>(factory, L"Reference denoise");
    }

    HRESULT SetGraph(ID2D1TransformGraph& graph) override {
        const DenoiseSettings& s = g_settings;
        GraphBuilder builder(*m_context, graph, "ReferenceDenoise::SetGraph");
        const float w = s.size.x, h = s.size.y;
        // Both smaller sizes are rounded up from the full one: 45 x 27 gives 23 x 14 and 12 x 7.
        const float w1 = std::ceil(w / 2), h1 = std::ceil(h / 2), w2 = std::ceil(w / 4), h2 = std::ceil(h / 4);
        // A scale below 1 weakens both strengths, by a different curve for quality 1: there 0.25
        // gives about 0.435, while at the other qualities 0.49 gives 0.7.
        const float f = s.quality == 1 ? std::pow(s.scale, 0.6f) : std::sqrt(s.scale);
        const float luma = f * s.luma, color = f * s.color;
        // Every Scale keeps Direct2D's own default interpolation, which is linear.
        const auto scale = [&](GraphBuilder::Source from, float x, float y) {
            return builder.AddScale(from, {x, y}, D2D1_SCALE_INTERPOLATION_MODE_LINEAR);
        };
        const auto arithmetic = [&](D2D1_VECTOR_4F c, GraphBuilder::Source a, GraphBuilder::Source b) {
            return builder.AddEffect(CLSID_D2D1ArithmeticComposite, {{D2D1_ARITHMETICCOMPOSITE_PROP_COEFFICIENTS, c}},
                                     {a, b});
        };
        const auto denoise = [&](GraphBuilder::Source from, float lumaStrength) {
            // Luma strength depends on the level, but color strength is the same on all three.
            const DenoiseStrengths strengths{lumaStrength, color};
            ComPtr<ID2D1TransformNode> node;
            // Quality 1 selects NLM and any other value SWA, which the test tries with 0 and 2.
            if (s.quality == 1) {
                node = platform::MakeCounted<CD2DTransformDenoiseNLM>(*m_context, strengths);
            } else {
                node = platform::MakeCounted<CD2DTransformDenoiseSWA>(*m_context, strengths);
            }
            return builder.AddTransform(node, {from});
        };
        const auto input = GraphBuilder::Input(0);
        // The factors are ratios of the rounded sizes, 23 / 45 and not one half, so that the
        // inverse factor leads back to the exact size of the finer level.
        const auto s1 = scale(input, w1 / w, h1 / h);
        // The composite computes x * a * b + y * a + z * b + w. This stores half the difference
        // around one half, so that negative detail is not lost: an input of 0.6 over a smoothed
        // 0.4 gives 0.6.
        const auto d0 = arithmetic({0, -0.5f, 0.5f, 0.5f}, scale(s1, w / w1, h / h1), input);
        const auto s2 = scale(s1, w2 / w1, h2 / h1);
        const auto d1 = arithmetic({0, -0.5f, 0.5f, 0.5f}, scale(s2, w1 / w2, h1 / h2), s1);
        // Luma strength doubles from level to level, from a quarter here to the full value at full
        // size.
        const auto t2 = denoise(s2, luma * 0.25f);
        // The coefficients 1, 2 and -1 undo the detail step: 0.4 + 2 x 0.6 - 1 is 0.6 again. d1
        // comes from levels not yet denoised, so its noise returns here and the sum has to be
        // denoised in turn.
        const auto t1 = denoise(arithmetic({0, 1, 2, -1}, scale(t2, w1 / w2, h1 / h2), d1), luma * 0.5f);
        const auto t0 = denoise(arithmetic({0, 1, 2, -1}, scale(t1, w / w1, h / h1), d0), luma);
        return builder.Finish(t0);
    }
};

CDIBPtr Noisy(int width, int height) {
    // The fixed seed gives the test the same noise on every run.
    std::mt19937 random(11);
    return PaintImage(width, height, PixelFormat::RGBA64, [&](int x, int y) {
        const auto next = [&](double mean) { return mean + 0.05 * std::normal_distribution<>()(random); };
        const double base = x < width / 2 ? 0.3 : 0.7;
        // Calls within braces run from left to right, so the random numbers reach the channels in
        // a fixed order.
        return UnitColor{next(base), next(base + 0.1 * (y % 7) / 7), next(0.5), 1};
    });
}

class DenoiseGraph : public Direct2DTest {};

TEST_F(DenoiseGraph, LevelsOfFullHalfAndQuarterSizeAreDenoisedFromTheCoarsestWithTheirStrengths) {
    using Denoise = CD2DEffectDenoise;
    const DenoiseSettings cases[] = {
        {0.8f, 0.3f, 1.0f, 1, {}}, {0.5f, 0.9f, 0.25f, 1, {}}, {0.7f, 0.6f, 0.49f, 0, {}}, {1.0f, 0.2f, 0.8f, 2, {}}};
    const CDIBPtr source = Noisy(45, 27);
    for (DenoiseSettings c : cases) {
        // The effect is not left to find the image size itself; it is passed as a property, and
        // the reference reads the same value.
        c.size = ToVector(source->GetSize());
        CD2DEffectRenderer renderer(true);
        const auto effect = renderer.Prepare(source, Denoise::Register, Denoise::kClassId);
        ASSERT_TRUE(effect);
        effect->SetValue(Denoise::kLumaAmount, c.luma);
        effect->SetValue(Denoise::kColorAmount, c.color);
        effect->SetValue(Denoise::kScale, c.scale);
        effect->SetValue(Denoise::kQualityLevel, c.quality);
        effect->SetValue(Denoise::kImageSize, c.size);
        const CDIBPtr denoised = renderer.Render();

        g_settings = c;
        CD2DEffectRenderer reference(true);
        ASSERT_TRUE(reference.Prepare(source, ReferenceDenoise::Register, ReferenceDenoise::kClassId));
        EXPECT_TRUE(SameImage(denoised, reference.Render())) << c.luma << ' ' << c.quality;
    }
}

}  // namespace
}  // namespace ovk::test

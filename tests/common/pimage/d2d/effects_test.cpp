#include <cmath>
#include <random>

#include "common/pimage/d2d/effect_renderer.h"
#include "common/pimage/d2d/effects/effect_dehaze.h"
#include "common/pimage/d2d/effects/effect_dehaze_clarity.h"
#include "common/pimage/d2d/effects/effect_denoise.h"
#include "common/pimage/d2d/effects/effect_local_tone_map.h"
#include "common/pimage/d2d/effects/effect_skin_tune.h"
#include "common/pimage/d2d/effects/transform_denoise.h"
#include "common/pimage/d2d/effects/transform_hybrid_smooth.h"
#include "tests/common/pimage/d2d/d2d_fixture.h"
#include "tests/support/sandbox.h"

namespace ovk::test {
namespace {

using platform::MakeCounted;

class Effects : public Direct2DTest {
protected:
    template <class Effect>
    ComPtr<ID2D1Effect> Start(const CDIBPtr& source = SceneImage(2, 2, PixelFormat::BGRA32)) {
        m_renderer.SetEffect(nullptr);
        return m_renderer.Prepare(source, Effect::Register, Effect::kClassId);
    }

    CD2DEffectRenderer m_renderer{true};
    ComPtr<ID2D1Device> m_device = &m_renderer.GetContextWrapper()->GetDeviceContext()->GetDevice();
    ComPtr<ID2D1EffectContext> m_context = MakeCounted<ID2D1EffectContext>(m_device);
};

template <class Value>
Value Stored(const ComPtr<ID2D1Effect>& effect, UINT32 property, std::optional<Value> given = std::nullopt) {
    if (given) effect->SetValue(property, *given);
    Value value{};
    EXPECT_EQ(effect->GetValue(property, value), S_OK);
    return value;
}

// Two flat halves that meet in a hard edge.
CDIBPtr EdgeImage(double noise) {
    return PaintImage(301, 67, PixelFormat::RGBA64, [noise, random = std::mt19937()](int x, int) mutable {
        const auto next = [&](double mean) { return mean + noise * std::normal_distribution<>()(random); };
        return x < 150 ? UnitColor{next(0.2), next(0.25), next(0.3), 1} : UnitColor{next(0.8), next(0.7), next(0.6), 1};
    });
}

TEST_F(Effects, PropertiesStartAtTheirDeclaredDefaultsAndFollowTheirRules) {
    using ToneMap = CD2DEffectLocalToneMap;
    EXPECT_EQ(Stored<float>(Start<CD2DEffectSkinTune>(), CD2DEffectSkinTune::kRadius), 0.01f);
    EXPECT_EQ(Stored<float>(Start<CD2DEffectDenoise>(), CD2DEffectDenoise::kColorAmount), 0.5f);
    EXPECT_EQ(Stored<float>(Start<CD2DEffectDehazeClarity>(), CD2DEffectDehazeClarity::kAmount, 1.5f), 1.5f);

    const auto dehaze = Start<CD2DEffectDehaze>();
    EXPECT_EQ(Stored<float>(dehaze, CD2DEffectDehaze::kAmount, 1.4f), 1.0f);
    EXPECT_EQ(Stored<float>(dehaze, CD2DEffectDehaze::kAmount, NAN), 0.0f);
    EXPECT_EQ(dehaze->SetValue(CD2DEffectDehaze::kImageSize, 1.0f), E_INVALIDARG);
    float tooSmall;
    EXPECT_EQ(dehaze->GetValue(CD2DEffectDehaze::kImageSize, tooSmall), E_NOT_SUFFICIENT_BUFFER);

    const auto toneMap = Start<ToneMap>();
    EXPECT_EQ(Stored<float>(toneMap, ToneMap::kRadius), 64.0f);
    EXPECT_EQ(Stored<float>(toneMap, ToneMap::kRadius, NAN), 1.0f);
    EXPECT_EQ(toneMap->SetValue(ToneMap::kMultiscaleLevels, 0u), E_INVALIDARG);
    EXPECT_EQ(Stored<UINT32>(toneMap, ToneMap::kMultiscaleLevels), 4u);
}

TEST_F(Effects, TransformsAskForWhatTheirShadersRead) {
    constexpr RECT kOutput{10, 10, 20, 20};
    const auto smooth = MakeCounted<CD2DTransformHybridSmooth>(*m_context);
    smooth->SetRadius(2.3f);
    const std::pair<ComPtr<ID2D1DrawTransform>, std::vector<RECT>> cases[] = {
        {smooth, {kOutput, {7, 7, 23, 23}}},
        {MakeCounted<CD2DTransformDehazeClarity>(*m_context, 2.5f, 1.0f), {kOutput, {7, 7, 23, 23}, kOutput}},
        {MakeCounted<CD2DTransformDenoiseNLM>(*m_context, DenoiseStrengths{}), {{7, 7, 23, 23}}},
        {MakeCounted<CD2DTransformDenoiseSWA>(*m_context, DenoiseStrengths{}), {{6, 6, 24, 24}}},
    };
    for (const auto& [transform, expected] : cases) {
        std::vector<RECT> rects(transform->GetInputCount());
        EXPECT_EQ(transform->MapOutputRectToInputRects(kOutput, rects), S_OK);
        EXPECT_EQ(rects, expected);
        rects.emplace_back();
        EXPECT_EQ(transform->MapOutputRectToInputRects(kOutput, rects), E_INVALIDARG);
    }
    EXPECT_THAT(GetLevelRadii(64.0f, 4), testing::Pointwise(testing::FloatNear(1e-4f), {4.096f, 10.24f, 25.6f, 64.0f}));
}

TEST_F(Effects, DenoiseConstantsFollowTheStrengths) {
    const auto info = MakeCounted<ID2D1DrawInfo>(m_device->Shaders());
    const auto call = [&] { return platform::d2d::ShaderCall{{}, info->GetConstantBuffer()}; };
    MakeCounted<CD2DTransformDenoiseNLM>(*m_context, DenoiseStrengths{0.125f, 0.5f})->SetDrawInfo(info);
    EXPECT_THAT((call().GetConstants<std::array<float, 4>>()),
                testing::Pointwise(testing::FloatNear(0.1f), {1.0f, 1.0f, 4739.8f, 77.702f}));
    MakeCounted<CD2DTransformDenoiseSWA>(*m_context, DenoiseStrengths{0.25f, 0.5f})->SetDrawInfo(info);
    EXPECT_THAT((call().GetConstants<std::array<float, 6>>()),
                testing::Pointwise(testing::FloatNear(1e-6f), {4.0f, 1.0f, 1.0f, 0.0003969f, 0.00189f, 0.5f}));
}

TEST_F(Effects, TheSkinTableWeighsReddishColours) {
    const auto table = CD2DEffectSkinTune::MakeLUT(1.0f, 0.5f);
    const auto at = [&](int red, int green, int blue) { return table.at(green * 256 + blue * 16 + red); };
    EXPECT_EQ(at(7, 7, 7).x + at(7, 7, 7).y, 0.0f);
    EXPECT_NEAR(at(15, 0, 0).x, 0.99995, 1e-5);
    EXPECT_NEAR(at(15, 10, 7).x, 0.8226, 1e-4);
    EXPECT_NEAR(at(15, 10, 7).y, 0.5 * std::sqrt(0.8226), 1e-4);
    EXPECT_NEAR(at(0, 15, 0).x, 0.0039, 1e-4);
    EXPECT_NEAR(at(15, 3, 15).z, 0.000335, 1e-6);
}

TEST_F(Effects, DenoiseRemovesNoiseKeepsEdgesAndAtZeroRebuildsTheImage) {
    using Denoise = CD2DEffectDenoise;
    const CDIBPtr clean = EdgeImage(0.0), noisy = EdgeImage(0.03);
    for (const UINT32 quality : {0u, 1u}) {
        const auto effect = Start<Denoise>(noisy);
        effect->SetValue(Denoise::kImageSize, ToVector(noisy->GetSize()));
        effect->SetValue(Denoise::kQualityLevel, quality);
        EXPECT_GT(Psnr(m_renderer.Render(), clean), Psnr(noisy, clean) + 6) << quality;
        effect->SetValue(Denoise::kScale, 0.0f);
        EXPECT_LE(MaxDifference(m_renderer.Render(), noisy), 4) << quality;
    }
}

TEST_F(Effects, TheToneMapSmoothsButKeepsEdges) {
    using ToneMap = CD2DEffectLocalToneMap;
    const CDIBPtr clean = EdgeImage(0.0), noisy = EdgeImage(0.03);
    const auto effect = Start<ToneMap>(noisy);
    effect->SetValue(ToneMap::kRadius, 20.0f);
    const Rgba before = PixelAt(noisy, 70, 30), after = PixelAt(m_renderer.Render(), 70, 30);
    EXPECT_NE(after[0], before[0]);
    EXPECT_NEAR(after[0] - after[2], before[0] - before[2], 1);

    effect->SetValue(ToneMap::kLuminanceMode, BOOL{false});
    EXPECT_GT(Psnr(m_renderer.Render(), clean), Psnr(noisy, clean) + 10);
    effect->SetValue(ToneMap::kRadius, 250.0f);
    EXPECT_NEAR(PixelAt(m_renderer.Render(), 290, 60)[0], 0.8 * 65535, 0.05 * 65535);
}

TEST_F(Effects, ShaderFilesMustExistAndNameAKernel) {
    EXPECT_EQ(LoadPixelShaderFromCustomEffectsFolder(*m_context, {{}, "Missing.cso"}), E_FAIL);
    EXPECT_EQ(m_trace, L"");
    EXPECT_EQ(m_context->LoadPixelShader({}, "kernel Missing\n"), E_INVALIDARG);
    EXPECT_EQ(MakeCounted<ID2D1DrawInfo>(m_device->Shaders())->SetPixelShader({}), E_NOT_FOUND);

    const ScratchFolder folder;
    EXPECT_EQ(LoadEffectFromFile(folder.Write("empty.cso", "")), "");
    EXPECT_FALSE(LoadEffectFromFile(folder.Path()));
    EXPECT_THROW(LoadEffectFromFile({}), int);
}

TEST_F(Effects, AHalfBuiltGraphDrawsNothing) {
    // The effects that dehazing uses inside are not registered on this factory.
    const auto graph = MakeCounted<ID2D1TransformGraph>(1, m_device->Shaders());
    const auto dehaze = MakeCounted<CD2DEffectDehaze>();
    ASSERT_EQ(dehaze->Initialize(m_context, graph), S_OK);
    EXPECT_EQ(dehaze->PrepareForRender(), S_OK);
    EXPECT_THAT(m_trace, testing::HasSubstr(L"in function CD2DEffectDehaze::SetGraph\n"));
    platform::d2d::RenderPlan plan;
    EXPECT_THROW(graph->PlanOn(plan, {&plan.Add({.bounds = {0, 0, 1, 1}})}), platform::d2d::DrawError);
}

}  // namespace
}  // namespace ovk::test

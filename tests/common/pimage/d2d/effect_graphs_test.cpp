#include <cmath>
#include <optional>

#include "common/pimage/d2d/effect_renderer.h"
#include "common/pimage/d2d/effect_run.h"
#include "common/pimage/d2d/effects/effect_dehaze.h"
#include "common/pimage/d2d/effects/effect_dehaze_clarity.h"
#include "common/pimage/d2d/effects/effect_description.h"
#include "common/pimage/d2d/effects/effect_local_tone_map.h"
#include "common/pimage/d2d/effects/effect_skin_tune.h"
#include "common/pimage/d2d/effects/transform_hybrid_smooth.h"
#include "tests/common/pimage/d2d/d2d_fixture.h"
#include "tests/common/pimage/d2d/reference_effect.h"

namespace ovk::test {
namespace {

using platform::MakeCounted;

ComPtr<ID2D1TransformNode> AddEffectNode(ID2D1EffectContext& context, ID2D1TransformGraph& graph, const GUID& classId,
                                         const std::function<void(ID2D1Effect&)>& set) {
    ComPtr<ID2D1Effect> effect;
    EXPECT_EQ(context.CreateEffect(classId, effect), S_OK);
    set(*effect);
    ComPtr<ID2D1TransformNode> node;
    EXPECT_EQ(context.CreateTransformNodeFromEffect(effect, node), S_OK);
    EXPECT_EQ(graph.AddNode(node.Get()), S_OK);
    return node;
}

void SetScale(ID2D1Effect& effect, float scale) {
    effect.SetValue(D2D1_SCALE_PROP_SCALE, D2D1_VECTOR_2F{scale, scale});
}

// The multi-scale smooth as a graph of its own: a chain of levels on an image reduced so that no level is wider than
// 100 pixels.
class ReferenceToneMap final : public CD2DEffectBase {
public:
    static constexpr GUID kClassId{0x3C0FFEE1, 0x1D2B, 0x4E5F, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};

    static HRESULT Register(ID2D1Factory1& factory) {
        using Self = ReferenceToneMap;
        return RegisterEffect(factory, kClassId, CreateEffect<Self>,
                              {.displayName = L"Reference",
                               .description = L"Reference",
                               .properties = {
                                   {Bind<&Self::radius>(L"Radius"), L"float", L"Radius"},
                                   {Bind<&Self::luminanceMode>(L"LuminanceMode"), L"bool", L"Luminance Mode"},
                                   {Bind<&Self::levels>(L"MultiscaleLevels"), L"uint32", L"Multiscale Levels"},
                               }});
    }

    HRESULT SetGraph(ID2D1TransformGraph& graph) override {
        graph.Clear();
        float r = radius, s = 1.0f;
        if (r > 100.0f) {
            s = 100.0f / r;
            r = 100.0f;
        }
        ComPtr<ID2D1TransformNode> image =
            AddEffectNode(*m_context, graph, CLSID_D2D1Scale, [&](ID2D1Effect& e) { SetScale(e, s); });
        graph.ConnectToEffectInput(0, image.Get(), 0);
        float sigma = r * std::pow(2.5f, -static_cast<float>(levels - 1));
        for (UINT32 level = 0; level < levels; ++level, sigma *= 2.5f) {
            const auto blur = AddEffectNode(*m_context, graph, CLSID_D2D1GaussianBlur, [&](ID2D1Effect& e) {
                e.SetValue(D2D1_GAUSSIANBLUR_PROP_STANDARD_DEVIATION, sigma / 4);
                e.SetValue(D2D1_GAUSSIANBLUR_PROP_OPTIMIZATION, UINT32{D2D1_GAUSSIANBLUR_OPTIMIZATION_QUALITY});
            });
            const auto border = AddEffectNode(*m_context, graph, CLSID_D2D1Border, [](ID2D1Effect& e) {
                e.SetValue(D2D1_BORDER_PROP_EDGE_MODE_X, UINT32{D2D1_BORDER_EDGE_MODE_CLAMP});
                e.SetValue(D2D1_BORDER_PROP_EDGE_MODE_Y, UINT32{D2D1_BORDER_EDGE_MODE_CLAMP});
            });
            graph.ConnectNode(blur.Get(), border.Get(), 0);
            graph.ConnectNode(image.Get(), blur.Get(), 0);
            const auto smooth = MakeCounted<CD2DTransformHybridSmooth>(*m_context);
            smooth->SetRadius(sigma);
            smooth->SetLuminanceMode(luminanceMode != 0);
            graph.AddNode(smooth.Get());
            graph.ConnectNode(image.Get(), smooth.Get(), 0);
            graph.ConnectNode(border.Get(), smooth.Get(), 1);
            image = smooth;
        }
        const auto up = AddEffectNode(*m_context, graph, CLSID_D2D1Scale, [&](ID2D1Effect& e) { SetScale(e, 1 / s); });
        graph.ConnectNode(image.Get(), up.Get(), 0);
        return graph.SetOutputNode(up.Get());
    }

    float radius = 64.0f;
    BOOL luminanceMode = true;
    UINT32 levels = 4;
};

// The skin tune's source and smoothed source, made as its graph should make them, drawn by a skin-tune transform of its
// own: the smooth reaches twice a share of the diagonal and is fed by a blur of half that.
struct SkinSettings {
    float smoothing, glow, radius;
    D2D1_VECTOR_2F size;
};
SkinSettings g_skin;

class ReferenceSkinTune final : public CD2DEffectBase {
public:
    static constexpr GUID kClassId{0x3C0FFEE2, 0x1D2B, 0x4E5F, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x78}};

    static HRESULT Register(ID2D1Factory1& factory) {
        return RegisterReferenceEffect<ReferenceSkinTune, CD2DEffectSkinTune>(factory, L"Reference");
    }

    HRESULT SetGraph(ID2D1TransformGraph& graph) override {
        graph.Clear();
        const float r = std::hypot(g_skin.size.x, g_skin.size.y) * g_skin.radius;
        const auto blur = AddEffectNode(*m_context, graph, CLSID_D2D1GaussianBlur, [&](ID2D1Effect& e) {
            e.SetValue(D2D1_GAUSSIANBLUR_PROP_STANDARD_DEVIATION, r / 2);
        });
        const auto smooth = MakeCounted<CD2DTransformHybridSmooth>(*m_context);
        smooth->SetRadius(2 * r);
        graph.AddNode(smooth.Get());

        const auto tune = MakeCounted<CD2DEffectSkinTune>();
        tune->Initialize(m_context, MakeCounted<ID2D1TransformGraph>(1, s_device->Shaders()));
        const auto& bindings = s_factory->FindRegistration(CD2DEffectSkinTune::kClassId)->properties;
        bindings[CD2DEffectSkinTune::kSmoothing].set(tune.Get(), reinterpret_cast<const BYTE*>(&g_skin.smoothing), 4);
        bindings[CD2DEffectSkinTune::kGlow].set(tune.Get(), reinterpret_cast<const BYTE*>(&g_skin.glow), 4);
        graph.AddNode(tune.Get());

        graph.ConnectToEffectInput(0, blur.Get(), 0);
        graph.ConnectToEffectInput(0, smooth.Get(), 0);
        graph.ConnectNode(blur.Get(), smooth.Get(), 1);
        graph.ConnectToEffectInput(0, tune.Get(), 0);
        graph.ConnectNode(smooth.Get(), tune.Get(), 1);
        return graph.SetOutputNode(tune.Get());
    }

    static inline ID2D1Factory1* s_factory = nullptr;
    static inline ID2D1Device* s_device = nullptr;
};

// The dehaze pass at quality level 0, drawn by a dehaze effect of its own: its inputs are the source, a tone map of
// two levels whose radius is a fortieth of the diagonal, and a copy reduced to the nearest sixteenth, blurred by a
// 960th of the diagonal and enlarged again, in that order.
struct DehazeSettings {
    float amount;
    D2D1_VECTOR_2F size;
};
DehazeSettings g_dehaze;

class ReferenceDehaze final : public CD2DEffectBase {
public:
    static constexpr GUID kClassId{0x3C0FFEE3, 0x1D2B, 0x4E5F, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x79}};

    static HRESULT Register(ID2D1Factory1& factory) {
        return RegisterReferenceEffect<ReferenceDehaze, CD2DEffectDehaze>(factory, L"Reference");
    }

    HRESULT SetGraph(ID2D1TransformGraph& graph) override {
        using ToneMap = CD2DEffectLocalToneMap;
        graph.Clear();
        const float w = g_dehaze.size.x, h = g_dehaze.size.y, diagonal = std::hypot(w, h);
        constexpr UINT32 kLevels = 2;
        const auto base = AddEffectNode(*m_context, graph, ToneMap::kClassId, [&](ID2D1Effect& e) {
            e.SetValue(ToneMap::kRadius, diagonal * 0.0125f * kLevels);
            e.SetValue(ToneMap::kLuminanceMode, BOOL{false});
            e.SetValue(ToneMap::kMultiscaleLevels, kLevels);
        });
        graph.ConnectToEffectInput(0, base.Get(), 0);

        const auto cubic = [&](D2D1_VECTOR_2F by) {
            return AddEffectNode(*m_context, graph, CLSID_D2D1Scale, [&](ID2D1Effect& e) {
                e.SetValue(D2D1_SCALE_PROP_SCALE, by);
                e.SetValue(D2D1_SCALE_PROP_INTERPOLATION_MODE, UINT32{D2D1_SCALE_INTERPOLATION_MODE_CUBIC});
            });
        };
        const float m = std::round(w / 16), n = std::round(h / 16);
        const auto reduced = cubic({m / w, n / h});
        graph.ConnectToEffectInput(0, reduced.Get(), 0);
        const auto blur = AddEffectNode(*m_context, graph, CLSID_D2D1GaussianBlur, [&](ID2D1Effect& e) {
            e.SetValue(D2D1_GAUSSIANBLUR_PROP_STANDARD_DEVIATION, diagonal / 960);
            e.SetValue(D2D1_GAUSSIANBLUR_PROP_OPTIMIZATION, UINT32{D2D1_GAUSSIANBLUR_OPTIMIZATION_QUALITY});
        });
        graph.ConnectNode(reduced.Get(), blur.Get(), 0);
        const auto enlarged = cubic({w / m, h / n});
        graph.ConnectNode(blur.Get(), enlarged.Get(), 0);

        const auto pass = MakeCounted<CD2DEffectDehaze>();
        pass->Initialize(m_context, MakeCounted<ID2D1TransformGraph>(1, ReferenceSkinTune::s_device->Shaders()));
        const auto& bindings = ReferenceSkinTune::s_factory->FindRegistration(CD2DEffectDehaze::kClassId)->properties;
        bindings[CD2DEffectDehaze::kAmount].set(pass.Get(), reinterpret_cast<const BYTE*>(&g_dehaze.amount), 4);
        graph.AddNode(pass.Get());
        graph.ConnectToEffectInput(0, pass.Get(), 0);
        graph.ConnectNode(base.Get(), pass.Get(), 1);
        graph.ConnectNode(enlarged.Get(), pass.Get(), 2);
        return graph.SetOutputNode(pass.Get());
    }
};

// What the dehaze effect asked of its two sub-effects, which stand in for them and pass one input through.
struct Asked {
    int made = 0;
    std::optional<float> radius, amount;
    std::optional<BOOL> luminanceMode;
    std::optional<UINT32> levels;
};
Asked g_toneMap, g_clarity;

template <Asked& Record, UINT32 PassedInput>
class StandIn final : public CD2DEffectBase {
public:
    static HRESULT Register(ID2D1Factory1& factory, const GUID& classId, bool isToneMap) {
        using Self = StandIn;
        std::vector<PropertyDescription> properties;
        const PropertyDescription radius{Bind<&Self::radius, kRecordRadius>(L"Radius"), L"float", L"Radius"};
        if (isToneMap) {
            properties = {radius, {Bind<&Self::mode, kRecordMode>(L"LuminanceMode"), L"bool", L"Luminance Mode"}};
        } else {
            properties = {{Bind<&Self::amount, kRecordAmount>(L"Amount"), L"float", L"Amount"}, radius};
        }
        properties.push_back({Bind<&Self::levels, kRecordLevels>(L"MultiscaleLevels"), L"uint32", L"Levels"});
        return RegisterEffect(factory, classId, Create,
                              {.displayName = L"Stand-in",
                               .description = L"Stand-in",
                               .inputs = isToneMap ? std::vector<std::wstring_view>{L"Source"}
                                                   : std::vector<std::wstring_view>{L"Source", L"AmountMask"},
                               .properties = properties});
    }

    HRESULT SetGraph(ID2D1TransformGraph& graph) override {
        graph.Clear();
        const auto node = AddEffectNode(*m_context, graph, CLSID_D2D1Scale, [](ID2D1Effect& e) { SetScale(e, 1); });
        graph.ConnectToEffectInput(PassedInput, node.Get(), 0);
        return graph.SetOutputNode(node.Get());
    }

    float radius = 0, amount = 0;
    BOOL mode = 0;
    UINT32 levels = 0;

private:
    static HRESULT Create(ComPtr<IUnknown>& effect) {
        ++Record.made;
        return CreateEffect<StandIn>(effect);
    }
    static constexpr auto kRecordRadius = [](float& v) { return (Record.radius = v, true); };
    static constexpr auto kRecordAmount = [](float& v) { return (Record.amount = v, true); };
    static constexpr auto kRecordMode = [](BOOL& v) { return (Record.luminanceMode = v, true); };
    static constexpr auto kRecordLevels = [](UINT32& v) { return (Record.levels = v, true); };
};

class EffectGraphs : public Direct2DTest {
protected:
    CD2DEffectRenderer m_renderer{true};
};

CDIBPtr Picture(int width, int height) {
    return PaintImage(width, height, PixelFormat::RGBA64, [=](int x, int y) {
        const double edge = x < width / 2 ? 0.2 : 0.75;
        return UnitColor{edge + 0.1 * std::sin(x * 0.7) * std::cos(y * 0.3), edge + 0.05 * ((x * 7 + y * 3) % 5),
                         edge - 0.1 * std::sin(y * 0.5), 1};
    });
}

TEST_F(EffectGraphs, TheToneMapCapsItsWorkingRadiusAt100OnAReducedImage) {
    using ToneMap = CD2DEffectLocalToneMap;
    const CDIBPtr source = Picture(60, 36);
    const struct {
        float radius;
        UINT32 levels;
        BOOL luminanceMode;
    } cases[] = {{20.0f, 1, false}, {80.0f, 3, false}, {250.0f, 4, false}, {250.0f, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << ' ' << c.levels << ' ' << c.luminanceMode);
        const auto render = [&](auto registerEffect, const GUID& classId) {
            m_renderer.SetEffect(nullptr);
            const auto effect = m_renderer.Prepare(source, registerEffect, classId);
            EXPECT_EQ(effect->SetValue(ToneMap::kRadius, c.radius), S_OK);
            EXPECT_EQ(effect->SetValue(ToneMap::kLuminanceMode, c.luminanceMode), S_OK);
            EXPECT_EQ(effect->SetValue(ToneMap::kMultiscaleLevels, c.levels), S_OK);
            return m_renderer.Render();
        };
        const CDIBPtr expected = render(ReferenceToneMap::Register, ReferenceToneMap::kClassId);
        const CDIBPtr result = render(ToneMap::Register, ToneMap::kClassId);
        ASSERT_TRUE(expected && result);
        EXPECT_LE(MaxDifference(result, expected), 2);
        EXPECT_GT(MaxDifference(result, source), 1000);
    }
}

TEST_F(EffectGraphs, DehazeSizesItsSubEffectsByTheDiagonalAndTheQuality) {
    const struct {
        D2D1_VECTOR_2F size;
        UINT32 quality;
        UINT32 levels;
        float toneMapRadius;
        std::optional<float> clarityRadius;
    } cases[] = {
        {{1000, 1000}, 1, 3, 53.033f, 5.3033f},
        {{6000, 4000}, 1, 3, 270.42f, 27.042f},
        {{6000, 4000}, 0, 2, 180.28f, std::nullopt},
        {{1000, 1000}, 2, 4, 70.711f, 7.0711f},
    };
    const auto factory = m_renderer.GetContextWrapper()->GetFactory();
    ASSERT_EQ((StandIn<g_toneMap, 0>::Register(*factory, CD2DEffectLocalToneMap::kClassId, true)), S_OK);
    ASSERT_EQ((StandIn<g_clarity, 1>::Register(*factory, CD2DEffectDehazeClarity::kClassId, false)), S_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << 'x' << c.size.y << " quality " << c.quality);
        g_toneMap = g_clarity = {};
        m_renderer.SetEffect(nullptr);
        const auto effect = m_renderer.Prepare(Picture(16, 16), CD2DEffectDehaze::Register, CD2DEffectDehaze::kClassId);
        ASSERT_TRUE(effect);
        effect->SetValue(CD2DEffectDehaze::kAmount, 0.8f);
        effect->SetValue(CD2DEffectDehaze::kImageSize, c.size);
        effect->SetValue(CD2DEffectDehaze::kQualityLevel, c.quality);
        m_renderer.Render();

        EXPECT_EQ(g_toneMap.made, 1);
        EXPECT_NEAR(g_toneMap.radius.value_or(0), c.toneMapRadius, c.toneMapRadius * 1e-4);
        EXPECT_EQ(g_toneMap.luminanceMode, BOOL{false});
        EXPECT_EQ(g_toneMap.levels, c.levels);
        EXPECT_EQ(g_clarity.made, c.clarityRadius ? 1 : 0);
        if (!c.clarityRadius) continue;
        EXPECT_NEAR(g_clarity.radius.value_or(0), *c.clarityRadius, *c.clarityRadius * 1e-4);
        EXPECT_EQ(g_clarity.amount, 0.4f);
        EXPECT_EQ(g_clarity.levels, c.levels);
    }
}

// Reduced to the nearest whole sixteenth of the stated size, halves away from zero, blurred by a 960th of its diagonal
// and enlarged again, both with cubic interpolation.
TEST_F(EffectGraphs, DehazesLowFrequenciesAreABlurOfASixteenthSizedCopy) {
    const auto factory = m_renderer.GetContextWrapper()->GetFactory();
    ASSERT_EQ((StandIn<g_toneMap, 0>::Register(*factory, CD2DEffectLocalToneMap::kClassId, true)), S_OK);
    ASSERT_EQ((StandIn<g_clarity, 1>::Register(*factory, CD2DEffectDehazeClarity::kClassId, false)), S_OK);
    const CDIBPtr source = Picture(96, 64);
    const auto effect = m_renderer.Prepare(source, CD2DEffectDehaze::Register, CD2DEffectDehaze::kClassId);
    ASSERT_TRUE(effect);
    effect->SetValue(CD2DEffectDehaze::kImageSize, D2D1_VECTOR_2F{2008, 1208});
    const CDIBPtr result = m_renderer.Render();

    auto& context = *m_renderer.GetContextWrapper()->GetDeviceContext();
    const auto make = [&](const GUID& classId, const ComPtr<ID2D1Image>& input) {
        ComPtr<ID2D1Effect> made;
        EXPECT_EQ(context.CreateEffect(classId, made), S_OK);
        made->SetInput(0, input);
        return made;
    };
    const auto scale = [&](const ComPtr<ID2D1Image>& input, D2D1_VECTOR_2F by) {
        const auto made = make(CLSID_D2D1Scale, input);
        made->SetValue(D2D1_SCALE_PROP_SCALE, by);
        made->SetValue(D2D1_SCALE_PROP_INTERPOLATION_MODE, UINT32{D2D1_SCALE_INTERPOLATION_MODE_CUBIC});
        return made;
    };
    const auto reduced =
        scale(m_renderer.GetContextWrapper()->GetD2DBitmapFromDIB(source), {126.0f / 2008, 76.0f / 1208});
    const auto blurred = make(CLSID_D2D1GaussianBlur, reduced);
    blurred->SetValue(D2D1_GAUSSIANBLUR_PROP_STANDARD_DEVIATION, static_cast<float>(std::hypot(2008.0, 1208.0) / 960));
    blurred->SetValue(D2D1_GAUSSIANBLUR_PROP_OPTIMIZATION, UINT32{D2D1_GAUSSIANBLUR_OPTIMIZATION_QUALITY});
    const auto enlarged = scale(blurred, {2008.0f / 126, 1208.0f / 76});
    const CDIBPtr expected = RenderEffectToDIB(*m_renderer.GetContextWrapper(), *enlarged, {96, 64}, true);
    ASSERT_TRUE(result) << std::string(m_trace.begin(), m_trace.end());
    ASSERT_TRUE(expected);
    EXPECT_LE(MaxDifference(result, expected), 2);
    EXPECT_GT(MaxDifference(result, source), 1000);
}

TEST_F(EffectGraphs, TheDehazePassReadsTheSourceTheToneMapAndTheLowFrequenciesInThatOrder) {
    ReferenceSkinTune::s_factory = m_renderer.GetContextWrapper()->GetFactory().Get();
    ReferenceSkinTune::s_device = &m_renderer.GetContextWrapper()->GetDeviceContext()->GetDevice();
    const CDIBPtr source = Picture(96, 64);
    for (const DehazeSettings& c : {DehazeSettings{0.8f, {2008, 1208}}, DehazeSettings{0.5f, {96, 64}}}) {
        SCOPED_TRACE(c.amount);
        g_dehaze = c;
        m_renderer.SetEffect(nullptr);
        ASSERT_TRUE(m_renderer.Prepare(source, ReferenceDehaze::Register, ReferenceDehaze::kClassId));
        const CDIBPtr expected = m_renderer.Render();
        m_renderer.SetEffect(nullptr);
        const auto effect = m_renderer.Prepare(source, CD2DEffectDehaze::Register, CD2DEffectDehaze::kClassId);
        ASSERT_TRUE(effect);
        effect->SetValue(CD2DEffectDehaze::kAmount, c.amount);
        effect->SetValue(CD2DEffectDehaze::kImageSize, c.size);
        effect->SetValue(CD2DEffectDehaze::kQualityLevel, UINT32{0});
        const CDIBPtr result = m_renderer.Render();
        ASSERT_TRUE(expected && result) << std::string(m_trace.begin(), m_trace.end());
        EXPECT_LE(MaxDifference(result, expected), 2);
        EXPECT_GT(MaxDifference(result, source), 1000);
    }
}

TEST_F(EffectGraphs, SkinTuneSmoothsOverTwiceAShareOfTheDiagonalAfterABlurOfHalfThat) {
    using SkinTune = CD2DEffectSkinTune;
    ReferenceSkinTune::s_factory = m_renderer.GetContextWrapper()->GetFactory().Get();
    ReferenceSkinTune::s_device = &m_renderer.GetContextWrapper()->GetDeviceContext()->GetDevice();
    const CDIBPtr source = PaintImage(64, 40, PixelFormat::RGBA64, [](int x, int y) {
        return UnitColor{0.75 + 0.1 * std::sin(x * 0.9 + y), 0.5 + 0.08 * std::cos(y * 1.3), 0.4 + 0.002 * x, 1};
    });
    const SkinSettings cases[] = {{1.0f, 0.5f, 0.01f, {4000, 3000}}, {0.6f, 0.0f, 0.1f, {64, 40}}};
    for (const SkinSettings& c : cases) {
        SCOPED_TRACE(c.radius);
        g_skin = c;
        m_renderer.SetEffect(nullptr);
        ASSERT_TRUE(m_renderer.Prepare(source, ReferenceSkinTune::Register, ReferenceSkinTune::kClassId));
        const CDIBPtr expected = m_renderer.Render();
        m_renderer.SetEffect(nullptr);
        const auto effect = m_renderer.Prepare(source, SkinTune::Register, SkinTune::kClassId);
        ASSERT_TRUE(effect);
        effect->SetValue(SkinTune::kSmoothing, c.smoothing);
        effect->SetValue(SkinTune::kGlow, c.glow);
        effect->SetValue(SkinTune::kRadius, c.radius);
        effect->SetValue(SkinTune::kImageSize, c.size);
        const CDIBPtr result = m_renderer.Render();
        ASSERT_TRUE(expected && result);
        EXPECT_LE(MaxDifference(result, expected), 2);
        EXPECT_GT(MaxDifference(result, source), 1000);
    }
}

}  // namespace
}  // namespace ovk::test

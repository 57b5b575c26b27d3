/*
 * Compares the clarity effect pixel for pixel with a second graph, built by a plain loop over the
 * levels from the real detail transform. The test renders both through CD2DEffectRenderer with the
 * same source and mask. The effect gets its settings as properties, while the reference reads them
 * from a global that has to be filled before its graph is built.
 */
#include <cmath>

#include "common/pimage/d2d/effect_renderer.h"
#include "common/pimage/d2d/effects/effect_dehaze_clarity.h"
#include "common/pimage/d2d/effects/effect_description.h"
#include "common/pimage/d2d/effects/graph_builder.h"
#include "tests/common/pimage/d2d/d2d_fixture.h"
#include "tests/common/pimage/d2d/reference_effect.h"

namespace ovk::test {
namespace {

struct ClaritySettings {
    float amount;
    float radius;
    UINT32 levels;
};

// ReferenceClarity is registered with a name and inputs but no properties, so its settings reach
// it this way.
ClaritySettings g_clarity;

// Level by level, radii growing by 2.5 up to the given one: a blur of a quarter of the radius, then the detail
// transform over the level's source, that blur and the mask.
class ReferenceClarity final : public CD2DEffectBase {
public:
    static constexpr GUID kClassId{0x3A7E90C4, 0x1F22, 0x4D6B, {0xB0, 0x5C, 0x61, 0x0D, 0x9E, 0x47, 0x2A, 0x18}};

    static HRESULT Register(ID2D1Factory1& factory) {
        return RegisterReferenceEffect<ReferenceClarity>(factory, L"Reference clarity", {L"Source", L"AmountMask"});
    }

    HRESULT SetGraph(ID2D1TransformGraph& graph) override {
        GraphBuilder builder(*m_context, graph, "ReferenceClarity::SetGraph");
        // The first level has the smallest radius: 8 over 4 levels starts at 8 / 2.5^3 = 0.512 and
        // goes on with 1.28, 3.2 and 8. `levels` has to be at least 1, as the subtraction is
        // unsigned.
        float sigma = g_clarity.radius * std::pow(2.5f, -static_cast<float>(g_clarity.levels - 1));
        GraphBuilder::Source image = GraphBuilder::Input(0);
        for (UINT32 level = 0; level < g_clarity.levels; ++level, sigma *= 2.5f) {
            // The blur takes a quarter of the level's radius as it is, but the transform gets at
            // least 1: a level of 0.512 blurs by 0.128 and passes 1.
            const auto blur = builder.AddBlur(image, sigma / 4, D2D1_GAUSSIANBLUR_OPTIMIZATION_SPEED);
            const auto transform =
                platform::MakeCounted<CD2DTransformDehazeClarity>(*m_context, std::max(1.0f, sigma), g_clarity.amount);
            // The next level starts from this result and not from the input, so the levels cannot
            // change places.
            image = builder.AddTransform(transform, {image, blur, GraphBuilder::Input(1)});
        }
        return builder.Finish(image);
    }
};

class ClarityGraph : public Direct2DTest {};

TEST_F(ClarityGraph, EachLevelAddsDetailOverAQuarterOfItsRadius) {
    using Clarity = CD2DEffectDehazeClarity;
    const CDIBPtr source = SceneImage(41, 29, PixelFormat::RGBA64);
    const CDIBPtr mask = NoiseImage(41, 29, PixelFormat::RGBA64, 4);
    const ClaritySettings cases[] = {{1.0f, 8.0f, 4}, {0.6f, 20.0f, 3}, {1.5f, 6.0f, 1}, {0.8f, 0.3f, 2}};
    for (const ClaritySettings& c : cases) {
        const auto render = [&](const GUID& classId, CD2DEffectRenderer::RegisterFunction registerEffect,
                                bool setProperties) {
            CD2DEffectRenderer renderer(true);
            const auto effect = renderer.Prepare(source, registerEffect, classId);
            EXPECT_TRUE(effect);
            // ASSERT_TRUE returns no value and so cannot stand in a lambda that returns an image;
            // a failed Prepare ends in a null image instead.
            if (!effect) return CDIBPtr();
            if (setProperties) {
                effect->SetValue(Clarity::kAmount, c.amount);
                effect->SetValue(Clarity::kRadius, c.radius);
                effect->SetValue(Clarity::kMultiscaleLevels, c.levels);
            }
            effect->SetInput(1, renderer.GetContextWrapper()->GetD2DBitmapFromDIB(mask));
            return renderer.Render();
        };
        g_clarity = c;
        // The effect is given the radius as it stands, the reference one of at least 1. The case
        // of 0.3 thus matches only if the effect raises it to 1 before dividing it among the
        // levels.
        g_clarity.radius = std::max(1.0f, c.radius);
        const CDIBPtr rendered = render(Clarity::kClassId, Clarity::Register, true);
        EXPECT_TRUE(SameImage(rendered, render(ReferenceClarity::kClassId, ReferenceClarity::Register, false)))
            << c.radius << ' ' << c.levels;
        // Two graphs that both passed the source through would satisfy the comparison above.
        EXPECT_FALSE(SameImage(rendered, source));
    }
}

}  // namespace
}  // namespace ovk::test

/*
 * Tests the Direct2D layer by drawing small float images and comparing each pixel with a formula
 * worked out in the test. The Drawing fixture builds the device chain; its helpers upload a
 * Surface, wrap it in an effect, draw it into a readable target and copy the pixels back, while
 * Error reduces the comparison to one number. The remaining tests need no device: they drive
 * RenderPlan, the parser for effect registrations and the transform graph directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/d2d/device.h"

namespace {

using namespace platform::d2d;
using platform::MakeCounted;

constexpr D2D1_PIXEL_FORMAT kFloat{DXGI_FORMAT_R32G32B32A32_FLOAT};

// The same size and seed give the same picture, which ImagesAreDrawnOverTheTarget relies on when
// it builds its background twice. The braces around the four calls fix their order, so the
// channels are reproducible too. All pixels are written in one run from the first, so the rows
// must lie next to each other.
Surface Noise(int width, int height, unsigned seed = 1) {
    std::mt19937 random(seed);
    const auto next = [&] { return std::uniform_real_distribution<float>()(random); };
    Surface noise({0, 0, width, height});
    std::generate_n(noise.Pixel(0, 0), width * height, [&] { return Color{next(), next(), next(), next()}; });
    return noise;
}

// The largest difference in any channel from `expected(x, y)`.
template <class Expected>
float Error(const Surface& actual, Expected expected) {
    float largest = 0.0f;
    for (int y = 0; y < actual.Height(); ++y) {
        for (int x = 0; x < actual.Width(); ++x) {
            const Color difference = actual.At(x, y) - expected(x, y);
            for (int channel = 0; channel < 4; ++channel) {
                // std::max would drop a NaN, since every comparison with it is false, and a broken
                // pixel would pass as a perfect one.
                if (std::isnan(difference[channel])) return INFINITY;
                largest = std::max(largest, std::abs(difference[channel]));
            }
        }
    }
    return largest;
}

class Drawing : public testing::Test {
protected:
    // The chain runs from the Direct3D device through its DXGI interface to the Direct2D device
    // and its context. The local references are released at the end, so the context must keep
    // alive whatever it still needs. Direct2D requires BGRA support of the Direct3D device.
    Drawing() {
        constexpr D3D_FEATURE_LEVEL kLevels[] = {D3D_FEATURE_LEVEL_11_0};
        ComPtr<ID3D11Device> direct3D;
        ComPtr<IDXGIDevice> dxgi;
        ComPtr<ID2D1Device> device;
        D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_WARP, D3D11_CREATE_DEVICE_BGRA_SUPPORT, kLevels, direct3D);
        direct3D->QueryInterface(dxgi);
        D2D1CreateFactory(m_factory);
        m_factory->CreateDevice(dxgi, device);
        device->CreateDeviceContext(m_context);
    }

    // The members are destroyed only after TearDown, so they are released here by hand before the
    // count. Locals of the test body are already gone by now, and anything still alive is a leaked
    // reference.
    void TearDown() override {
        m_context = nullptr;
        m_factory = nullptr;
        EXPECT_EQ(platform::CountedObjectsAlive(), 0);
    }

    ComPtr<ID2D1Bitmap1> Upload(const Surface& image, UINT32 options = D2D1_BITMAP_OPTIONS_NONE) {
        ComPtr<ID2D1Bitmap1> bitmap;
        m_context->CreateBitmap({UINT32(image.Width()), UINT32(image.Height())}, image.Pixel(0, 0),
                                image.Width() * sizeof(Color), {kFloat, options}, bitmap);
        return bitmap;
    }

    // Fills input 0 only; an effect with more inputs gets the others from the caller. A null input
    // is allowed here and shows up as an error when drawing.
    ComPtr<ID2D1Effect> Effect(const GUID& classId, const ComPtr<ID2D1Image>& input) {
        ComPtr<ID2D1Effect> effect;
        EXPECT_EQ(m_context->CreateEffect(classId, effect), S_OK);
        effect->SetInput(0, input);
        return effect;
    }

    // Draws over `canvas`, or over nothing, and keeps the answer of EndDraw in m_result.
    Surface Draw(ID2D1Image& image, Surface canvas, bool clear = true) {
        // The target starts out with the pixels of the canvas. With a clear they must vanish, so a
        // canvas of noise reveals any pixel that the drawing leaves out or fails to reset; without
        // one they are the background.
        const auto target = Upload(canvas, D2D1_BITMAP_OPTIONS_TARGET | D2D1_BITMAP_OPTIONS_CPU_READ);
        m_context->BeginDraw();
        m_context->SetTarget(target);
        if (clear) m_context->Clear();
        m_context->DrawImage(image);
        m_result = m_context->EndDraw();
        D2D1_MAPPED_RECT mapped;
        target->Map(mapped);
        // A single copy for all rows relies on the mapped rows being as long as those of the
        // canvas.
        std::memcpy(canvas.Pixel(0, 0), mapped.bits, mapped.pitch * canvas.Height());
        return canvas;
    }

    ComPtr<ID2D1Factory1> m_factory;
    ComPtr<ID2D1DeviceContext> m_context;
    HRESULT m_result = S_OK;
};

TEST_F(Drawing, BlurMatchesAGaussianOfTheMirroredImage) {
    constexpr int kWidth = 41, kHeight = 35;
    const Surface noise = Noise(kWidth, kHeight);
    // The left 15 columns are dimmed to a tenth, which gives the blur a hard edge to smooth
    // besides the noise.
    const Surface image =
        PaintSurface(noise.Rect(), [&](int x, int y) { return noise.At(x, y) * (x < 15 ? 0.1f : 1.0f); });
    // Reflects an index at the borders with the edge pixel repeated: for length 41, -1 becomes 0
    // and 41 becomes 40. The doubled remainder is needed because % keeps the sign of a negative
    // index. Since the pattern repeats every 2 * length, a window far wider than the image, as
    // with deviation 300, folds back as often as necessary.
    const auto mirror = [](int i, int length) {
        i = (i % (2 * length) + 2 * length) % (2 * length);
        return i < length ? i : 2 * length - 1 - i;
    };
    for (const float deviation : {0.3f, 1.0f, 2.0f, 2.1f, 5.0f, 17.5f, 300.0f}) {
        // One pass blurs along a single axis. The window reaches just past five deviations, where
        // the weight has dropped to about e^-12.5, or 4e-6, and dividing by the total makes up for
        // the tails left out.
        const auto pass = [&](const Surface& from, int dx, int dy) {
            return PaintSurface(from.Rect(), [&](int x, int y) {
                Color sum{};
                float total = 0.0f;
                for (int i = int(-5 * deviation) - 1; i <= int(5 * deviation) + 1; ++i) {
                    const float weight = std::exp(float(-i * i) / (2 * deviation * deviation));
                    sum += from.At(mirror(x + i * dx, kWidth), mirror(y + i * dy, kHeight)) * weight;
                    total += weight;
                }
                return sum / total;
            });
        };
        // A two-dimensional Gaussian is the product of two one-dimensional ones, so a horizontal
        // and a vertical pass give the full blur.
        const Surface expected = pass(pass(image, 1, 0), 0, 1);
        const auto blur = Effect(CLSID_D2D1GaussianBlur, Upload(image));
        blur->SetValue(D2D1_GAUSSIANBLUR_PROP_STANDARD_DEVIATION, deviation);
        // Up to deviation 2 the result has to be nearly exact; above it a coarser match is enough.
        // The values 2.0 and 2.1 test both sides of that limit.
        EXPECT_LT(Error(Draw(*blur, Noise(kWidth, kHeight)), [&](int x, int y) { return expected.At(x, y); }),
                  deviation <= 2.0f ? 3e-4f : 0.01f)
            << deviation;
    }
}

TEST_F(Drawing, ScaleGoesByPixelCentresAndKeepsItsEdges) {
    // Red and green hold the pixel's own coordinates, so a drawn colour tells which source
    // position was sampled.
    const Surface ramp = PaintSurface({0, 0, 40, 40}, [](int x, int y) { return Color{float(x), float(y), 0.5f, 1}; });
    for (const UINT32 mode : {D2D1_SCALE_INTERPOLATION_MODE_LINEAR, D2D1_SCALE_INTERPOLATION_MODE_CUBIC}) {
        for (const D2D1_VECTOR_2F scale : {D2D1_VECTOR_2F{0.5f, 0.25f}, {2.52f, 1.49f}}) {
            const auto effect = Effect(CLSID_D2D1Scale, Upload(ramp));
            effect->SetValue(D2D1_SCALE_PROP_SCALE, scale);
            effect->SetValue(D2D1_SCALE_PROP_INTERPOLATION_MODE, mode);
            const Surface drawn = Draw(*effect, Noise(110, 70));
            const auto expected = [&](int x, int y) {
                // The size is rounded: 40 * 2.52 = 100.8 gives 101 columns. The canvas of 110 by
                // 70 is larger, so the pixels beyond must be transparent.
                if (x >= std::lround(40 * scale.x) || y >= std::lround(40 * scale.y)) return Color{};
                // Pixel centres map to pixel centres: at scale 0.5, x = 10 samples (10.5 / 0.5) -
                // 0.5 = 20.5.
                const float u = (float(x) + 0.5f) / scale.x - 0.5f, v = (float(y) + 0.5f) / scale.y - 0.5f;
                const bool inside = std::min(u, v) > 8 && std::max(u, v) < 31;
                // Near the borders the filter reaches past the ramp and its values are no longer
                // linear, so red and green are compared with themselves there. Blue and alpha
                // still have to be 0.5 and 1, which fails if the edges fade out.
                return Color{inside ? u : drawn.At(x, y)[0], inside ? v : drawn.At(x, y)[1], 0.5f, 1};
            };
            EXPECT_LT(Error(drawn, expected), 1e-4f) << mode << " " << scale.x;
        }
    }
}

TEST_F(Drawing, BorderRepeatsTheEdgeAndCompositeIsUnclamped) {
    const Surface a = Noise(5, 4), b = Noise(9, 8, 2);
    const auto composite = Effect(CLSID_D2D1ArithmeticComposite, Effect(CLSID_D2D1Border, Upload(a)));
    composite->SetInput(1, Upload(b));
    // The coefficients belong to a * b, a, b and the constant, in that order. With inputs from 0
    // to 1 the results run from -3 to 5, so clamping anywhere would show.
    composite->SetValue(D2D1_ARITHMETICCOMPOSITE_PROP_COEFFICIENTS, D2D1_VECTOR_4F{3, -2, 5, -1});
    const auto expected = [&](int x, int y) {
        // Here a is read outside its 5 by 4 pixels, where At has to give the nearest edge pixel,
        // just as the border effect does.
        return 3 * a.At(x, y) * b.At(x, y) - 2 * a.At(x, y) + 5 * b.At(x, y) - 1;
    };
    EXPECT_LT(Error(Draw(*composite, Noise(9, 8)), expected), 1e-5f);
}

TEST_F(Drawing, ImagesAreDrawnOverTheTarget) {
    const Surface top = Noise(6, 6), under = Noise(6, 6, 2);
    // Source-over with premultiplied colour: the top is added as it is, and only what lies under
    // it is weighted by the top's alpha.
    const auto over = [&](int x, int y) { return top.At(x, y) + under.At(x, y) * (1 - top.At(x, y)[kAlpha]); };
    EXPECT_LT(Error(Draw(*Upload(top), Noise(6, 6, 2), false), over), 1e-6f);
}

TEST_F(Drawing, ErrorsWaitForEndDrawAndAreThenForgotten) {
    const auto blur = Effect(CLSID_D2D1GaussianBlur, nullptr);
    Draw(*blur, Noise(4, 4));
    EXPECT_EQ(m_result, D2DERR_INVALID_GRAPH_CONFIGURATION);
    // An effect that is its own input makes the smallest possible cycle.
    blur->SetInput(0, blur);
    Draw(*blur, Noise(4, 4));
    EXPECT_EQ(m_result, D2DERR_CYCLIC_GRAPH);
    // A border continues its image without end, and blurring that is answered with an
    // out-of-memory error instead of a picture.
    blur->SetInput(0, Effect(CLSID_D2D1Border, Upload(Noise(4, 4))));
    Draw(*blur, Noise(4, 4));
    EXPECT_EQ(m_result, E_OUTOFMEMORY);
    // The same effect and context draw correctly once the input is good, so none of the earlier
    // errors sticks.
    blur->SetInput(0, Upload(Noise(4, 4)));
    Draw(*blur, Noise(4, 4));
    EXPECT_EQ(m_result, S_OK);
    // There is no matching BeginDraw, as Draw has already ended its own.
    EXPECT_EQ(m_context->EndDraw(), D2DERR_WRONG_STATE);
    // The property is a float, and a double has the wrong size for it.
    EXPECT_EQ(blur->SetValue(D2D1_GAUSSIANBLUR_PROP_STANDARD_DEVIATION, 1.0), E_INVALIDARG);
    EXPECT_EQ(blur->SetValue(9, 1.0f), D2DERR_INVALID_PROPERTY);
}

TEST(RenderPlan, RunsEachPassOnceAndFreesItAfterItsLastReader) {
    constexpr RECT kRect{0, 0, 2, 2};
    int runs = 0;
    const auto paint = [&](Surfaces, const RECT& wanted) {
        ++runs;
        return Surface(wanted);
    };
    RenderPlan plan;
    Pass& shared = plan.Add({.bounds = kRect, .run = paint});
    // Nothing leads from the final pass to this one, so it must not run, nor keep the shared
    // output alive as a reader that never comes.
    plan.Add({.inputs = {&shared}, .bounds = kRect, .run = paint});
    Pass& left = plan.Add({.inputs = {&shared}, .bounds = kRect, .run = paint});
    // Naming the same input twice must not upset the count of readers still to come.
    Pass& right = plan.Add({.inputs = {&shared, &shared}, .bounds = kRect, .run = paint});
    const auto join = [&](Surfaces in, const RECT& wanted) {
        // By now left and right have both run, so the output they shared is freed, while their own
        // outputs are still there to be read.
        EXPECT_TRUE(IsRectEmpty(shared.output.Rect()));
        EXPECT_EQ(in[0]->Rect(), kRect);
        return Surface(wanted);
    };
    plan.Run(plan.Add({.inputs = {&left, &right}, .bounds = kRect, .run = join}), kRect);
    // The three are shared, left and right; join does not count itself.
    EXPECT_EQ(runs, 3);
}

TEST(Registration, RefusesDescriptionsThatDoNotHold) {
    // Wraps the body in a description that is valid apart from it, with two inputs and, unless
    // switched off, the four system properties. Only Size has a binding, so other properties in
    // the body have nothing to attach to.
    const auto parse = [](const std::wstring& body, bool withSystemProperties = true) {
        std::wstring xml = L"<Effect><Inputs><Input name='A'/><Input name='B'/></Inputs>" + body;
        for (const std::wstring name : {L"DisplayName", L"Author", L"Category", L"Description"}) {
            if (withSystemProperties) xml += L"<Property name='" + name + L"' type='string' value='x'/>";
        }
        const D2D1_PROPERTY_BINDING bindings[] = {{L"Size"}};
        return ParseRegistration(xml + L"</Effect>", bindings, [](ComPtr<IUnknown>&) { return E_FAIL; });
    };
    const auto sized = [](const std::wstring& value) {
        return L"<Property name='Size' type='vector2'><Property name='Default' value='" + value + L"'/></Property>";
    };
    const auto good = parse(sized(L"(1.0, -2.0)"));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->inputCount, 2u);
    // Defaults are kept as the raw bytes of the value: 1.0f is 00 00 80 3F and -2.0f is 00 00 00
    // C0 in little-endian order.
    EXPECT_EQ(good->properties.at(0).defaultValue, (std::vector<BYTE>{0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0}));

    EXPECT_FALSE(parse(L"", false));
    // In turn: too few components, too many, an element left open, a property without a binding,
    // and a type that is not accepted.
    for (const std::wstring& body :
         std::vector<std::wstring>{sized(L"(1.0)"), sized(L"(1, 2, 3)"), L"<Open>",
                                   L"<Property name='Other' type='float'/>", L"<Property name='Size' type='blob'/>"}) {
        EXPECT_FALSE(parse(body)) << testing::PrintToString(body);
    }
}

TEST(TransformGraph, ForgetsTheConnectionsOfARemovedNode) {
    const auto graph = MakeCounted<ID2D1TransformGraph>(1, std::make_shared<ShaderTable>());
    const auto first = MakeCounted<EffectNode>(CreateBuiltInEffect(CLSID_D2D1GaussianBlur));
    const auto second = MakeCounted<EffectNode>(CreateBuiltInEffect(CLSID_D2D1GaussianBlur));
    // Plans into a fresh RenderPlan each time, with one pass standing for the graph's only input.
    // Nothing is run; a broken graph shows up during the planning itself.
    const auto plan = [&] {
        RenderPlan passes;
        graph->PlanOn(passes, {&passes.Add({.bounds = {0, 0, 1, 1}})});
    };
    // A node must be in the graph before it can become the output.
    EXPECT_EQ(graph->SetOutputNode(second.Get()), E_NOT_FOUND);
    graph->SetSingleTransformNode(first.Get());
    graph->AddNode(second.Get());
    // Each blur has one input and so has the graph, which makes index 1 out of range both here and
    // in the next line.
    EXPECT_EQ(graph->ConnectNode(first.Get(), second.Get(), 1), E_INVALIDARG);
    EXPECT_EQ(graph->ConnectToEffectInput(1, second.Get(), 0), E_INVALIDARG);
    graph->ConnectNode(first.Get(), second.Get(), 0);
    graph->SetOutputNode(second.Get());
    // Adding a node again succeeds and leaves its connections alone, as the plan that follows
    // proves.
    EXPECT_EQ(graph->AddNode(second.Get()), S_OK);
    EXPECT_NO_THROW(plan());
    graph->RemoveNode(first.Get());
    EXPECT_EQ(graph->RemoveNode(first.Get()), E_NOT_FOUND);
    // With its source gone, the second node has an input that nothing feeds, and the plan is
    // refused.
    EXPECT_THROW(plan(), DrawError);
}

}  // namespace

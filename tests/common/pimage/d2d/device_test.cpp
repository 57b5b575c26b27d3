#include "common/pimage/d2d/effect_renderer.h"
#include "common/pimage/d2d/effect_run.h"
#include "tests/common/pimage/d2d/d2d_fixture.h"
#include "tests/support/recording_user.h"

namespace ovk::test {
namespace {

using platform::GraphicsAdapter;
using testing::HasSubstr;
using Device = Direct2DTest;

GraphicsAdapter Named(const wchar_t* name, std::uint64_t memory) {
    return {DXGI_ADAPTER_DESC{name, memory}};
}

std::wstring AdapterOf(const ContextWrapperPtr& wrapper) {
    DXGI_ADAPTER_DESC description;
    if (wrapper) wrapper->GetDeviceContext()->GetDevice().GetDxgiDevice().GetAdapter()->GetDesc(description);
    return description.Description;
}

TEST_F(Device, ChoosesItsAdapter) {
    const struct {
        std::vector<GraphicsAdapter> adapters;
        bool require16Bit;
        std::wstring chosen;
        const wchar_t* trace = L"";
    } cases[] = {
        {{Named(L"First", 1)}, true, L"First"},
        {{Named(L"First", 1), {}, Named(L"NVIDIA", 3), Named(L"AMD", 2), Named(L"Other", 9)}, false, L"NVIDIA"},
        {{Named(L"First", 2), Named(L"NVIDIA", 2)}, false, L"First"},
        {{Named(L"First", 1), Named(L"A Corporation", 2)}, false, L"A Corporation"},
        {{}, false, L"WARP", L"USING WARP FOR DIRECT2D"},
        {{{.featureLevel = D3D_FEATURE_LEVEL_9_3}}, false, L"WARP", L"USING WARP FOR DIRECT2D"},
        {{{.description = DXGI_ADAPTER_DESC{L"Old"}, .has16BitBuffers = false}}, false, L"Old"},
        {{{.has16BitBuffers = false}}, true, L"WARP"},
        {{{.driverStatus = E_FAIL}}, false, L"", L"   *** D2D ERROR *** 0x80004005 occurred in "},
    };
    for (const auto& machine : cases) {
        const platform::ScopedGraphicsAdapters adapters(machine.adapters);
        m_trace.clear();
        EXPECT_EQ(AdapterOf(CDirect2DManager::GetDeviceContext(machine.require16Bit)), machine.chosen);
        EXPECT_THAT(m_trace, HasSubstr(machine.trace));
        EXPECT_EQ(m_trace.empty(), *machine.trace == 0);
    }
}

TEST_F(Device, ARendererWithoutADeviceFails) {
    const platform::ScopedGraphicsAdapters adapters({GraphicsAdapter{.driverStatus = E_FAIL}});
    CD2DEffectRenderer renderer(false);
    EXPECT_FALSE(renderer.SetInputDIB(SceneImage(4, 4, PixelFormat::BGRA32)));
    EXPECT_FALSE(renderer.Render());
    EXPECT_THAT(m_trace, HasSubstr(L"in function CDirect2DManager::CreateDirect2DDeviceContextFromFactory\n"));
}

TEST_F(Device, OnlyAMissingInterfaceIsShownToTheUser) {
    RecordingUser user;
    for (const HRESULT result : {S_FALSE, E_FAIL, E_NOINTERFACE}) EXPECT_EQ(Traced(result, "Caller"), result);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_THAT(user.messages[0].text, HasSubstr(L"Direct2D"));
    EXPECT_EQ(user.messages[0].style, 48u);
}

TEST_F(Device, ImagesSurviveUploadDrawingAndReadBack) {
    const auto copy = [](const ContextWrapperPtr& wrapper, const ComPtr<ID2D1Bitmap1>& source) {
        ComPtr<ID2D1Effect> effect;
        wrapper->GetDeviceContext()->CreateEffect(CLSID_D2D1Border, effect);
        effect->SetInput(0, source);
        return effect;
    };
    for (const PixelFormat format : {PixelFormat::Gray8, PixelFormat::BGRA32, PixelFormat::RGBA64}) {
        const CDIBPtr image = SceneImage(37, 41, format);
        const auto wrapper = CDirect2DManager::GetDeviceContext(true);
        EXPECT_TRUE(SameImage(wrapper->GetDIBFromD2DBitmap(wrapper->GetD2DBitmapFromDIB(image)), image));
        EXPECT_TRUE(SameImage(RunDirect2DEffect(image, image->GetSize(), copy), image));
    }
    const CDIBPtr gray = SceneImage(9, 9, PixelFormat::Gray16);
    EXPECT_LE(MaxDifference(RunDirect2DEffect(gray, gray->GetSize(), copy), gray), 1);
    const CDIBPtr veiled = PaintImage(9, 9, PixelFormat::BGRA32, [](int x, int y) {
        return UnitColor{x / 8.0, y / 8.0, 0.3, 0.6};
    });
    EXPECT_LE(MaxDifference(RunDirect2DEffect(veiled, veiled->GetSize(), copy), veiled), 2);

    EXPECT_FALSE(RunDirect2DEffect(gray, gray->GetSize(), [](auto&, auto&) { return nullptr; }));
    EXPECT_FALSE(RunDirect2DEffect(gray, {0, 5}, copy));
}

TEST_F(Device, WithoutDeepBuffersEverythingHas8Bits) {
    const platform::ScopedGraphicsAdapters adapters({GraphicsAdapter{.has16BitBuffers = false}});
    const auto wrapper = CDirect2DManager::GetDeviceContext(false);
    for (const auto& bitmap : {wrapper->GetBlankD2DBitmap({2, 2}, DXGI_FORMAT_R16G16B16A16_UNORM),
                               wrapper->GetD2DBitmapFromDIB(SceneImage(2, 2, PixelFormat::RGBA64))}) {
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->GetPixelFormat().format, DXGI_FORMAT_B8G8R8A8_UNORM);
    }
}

TEST_F(Device, FloatReadBackTruncatesAndSaturates) {
    const auto wrapper = CDirect2DManager::GetDeviceContext(false);
    const D2D1_VECTOR_4F texel{1.5f, 0.5f, -1.0f, 1.0f};
    ComPtr<ID2D1Bitmap1> bitmap;
    wrapper->GetDeviceContext()->CreateBitmap({1, 1}, &texel, sizeof texel, {{DXGI_FORMAT_R32G32B32A32_FLOAT}}, bitmap);
    EXPECT_EQ(PixelAt(wrapper->GetDIBFromD2DBitmap(bitmap), 0, 0), (Rgba{255, 127, 0, 255}));
}

TEST_F(Device, AnUploadThatRunsOutOfMemoryIsTriedOnceMore) {
    const auto wrapper = CDirect2DManager::GetDeviceContext(false);
    const CDIBPtr image = SceneImage(8, 8, PixelFormat::BGRA32);
    for (const int failures : {1, 2}) {
        int calls = 0;
        const platform::ScopedAllocationFilter filter([&](std::size_t) { return ++calls > failures; });
        EXPECT_EQ(static_cast<bool>(wrapper->GetD2DBitmapFromDIB(image)), failures == 1);
    }
    EXPECT_THAT(m_trace, HasSubstr(L"Not enough VRAM available!"));
    EXPECT_THAT(m_trace, HasSubstr(L"in function CDirect2DContextWrapper::GetD2DBitmapFromDIB\n"));
}

}  // namespace
}  // namespace ovk::test

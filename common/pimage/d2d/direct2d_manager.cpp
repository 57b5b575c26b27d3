/*
 * Sets up Direct2D on a Direct3D 11 device and draws built-in effects. Creation leads from an
 * adapter over the Direct3D device and its DXGI interface to the Direct2D device and its context,
 * and a failure on the way gives null. WARP, the software renderer, stands in where hardware is
 * unsupported or lacks the 16-bit buffers a caller requires. Draw does not use these steps
 * directly but hands RunDirect2DEffect a function that builds the effect.
 */
#include "common/pimage/d2d/direct2d_manager.h"

#include <algorithm>

#include "common/pimage/d2d/effect_run.h"
#include "common/pimage/image/trace.h"
#include "platform/text.h"

namespace ovk {
namespace {

// Direct3D tries these in order, so the highest level comes first.
constexpr D3D_FEATURE_LEVEL kFeatureLevels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0};
constexpr std::wstring_view kDiscreteMakers[] = {L"amd", L"ati", L"nvidia"};

// If the fallback to WARP fails too, the answer is the hardware's error.
HRESULT CreateDirect3DDevice(bool useWarp, ComPtr<ID3D11Device>& device) {
    const auto create = [&](IDXGIAdapter1* adapter, D3D_DRIVER_TYPE type) {
        return D3D11CreateDevice(adapter, type, D3D11_CREATE_DEVICE_BGRA_SUPPORT, kFeatureLevels, device);
    };
    if (useWarp) return create(nullptr, D3D_DRIVER_TYPE_WARP);

    const ComPtr<IDXGIAdapter1> adapter = CDirect2DManager::GetPreferredAdapter();
    // Direct3D accepts a given adapter only with the unknown driver type. Without one, the
    // hardware type selects the default adapter.
    const HRESULT result = create(adapter.Get(), adapter ? D3D_DRIVER_TYPE_UNKNOWN : D3D_DRIVER_TYPE_HARDWARE);
    // Success and errors other than DXGI_ERROR_UNSUPPORTED return before WARP is tried, since the
    // second operand is what creates it.
    if (result != DXGI_ERROR_UNSUPPORTED || FAILED(create(nullptr, D3D_DRIVER_TYPE_WARP))) return result;
    Trace(L"      ********     USING WARP FOR DIRECT2D     ************");
    return S_OK;
}

ComPtr<ID2D1Effect> MakeD2DEffect(ID2D1DeviceContext& context, const GaussianBlurEffect& blur) {
    ComPtr<ID2D1Effect> effect;
    if (FAILED(context.CreateEffect(CLSID_D2D1GaussianBlur, effect))) return nullptr;
    effect->SetValue(D2D1_GAUSSIANBLUR_PROP_STANDARD_DEVIATION, blur.standardDeviation);
    // A hard border keeps the output as large as the input; a soft one would let the blur spread
    // beyond the edges and fade there.
    effect->SetValue(D2D1_GAUSSIANBLUR_PROP_BORDER_MODE, D2D1_BORDER_MODE_HARD);
    return effect;
}

ComPtr<ID2D1Effect> MakeD2DEffect(ID2D1DeviceContext& context, const ScaleEffect& scale) {
    ComPtr<ID2D1Effect> effect;
    // The effect is returned without an input, which Draw connects.
    if (FAILED(context.CreateEffect(CLSID_D2D1Scale, effect))) return nullptr;
    effect->SetValue(D2D1_SCALE_PROP_SCALE, D2D1_VECTOR_2F{scale.scaleX, scale.scaleY});
    effect->SetValue(D2D1_SCALE_PROP_BORDER_MODE, D2D1_BORDER_MODE_HARD);
    effect->SetValue(D2D1_SCALE_PROP_INTERPOLATION_MODE, D2D1_SCALE_INTERPOLATION_MODE_HIGH_QUALITY_CUBIC);
    return effect;
}

}  // namespace

void CDirect2DManager::CreateInstance() {
    SetInstance(std::make_shared<CDirect2DManager>());
}

// Makes a new factory for each call. Direct2D resources belong to their factory, so those of two
// such contexts cannot be mixed.
ContextWrapperPtr CDirect2DManager::CreateDirect2DDeviceContext(ComPtr<ID3D11Device1>& device,
                                                                ComPtr<IDXGIDevice>& dxgiDevice, bool useWarp) {
    ComPtr<ID2D1Factory1> factory;
    if (FAILED(D2D1CreateFactory(factory))) return nullptr;
    return CreateDirect2DDeviceContextFromFactory(device, dxgiDevice, factory, useWarp);
}

ContextWrapperPtr CDirect2DManager::CreateDirect2DDeviceContextFromFactory(ComPtr<ID3D11Device1>& device,
                                                                           ComPtr<IDXGIDevice>& dxgiDevice,
                                                                           const ComPtr<ID2D1Factory1>& factory,
                                                                           bool useWarp) {
    // Each step runs only if the one before succeeded, so `result` keeps the first error for the
    // trace. `device` and `dxgiDevice` are filled on the way and may be set even when null is
    // returned.
    ComPtr<ID3D11Device> baseDevice;
    ComPtr<ID2D1Device> d2dDevice;
    ComPtr<ID2D1DeviceContext> context;
    HRESULT result = CreateDirect3DDevice(useWarp, baseDevice);
    if (SUCCEEDED(result)) result = baseDevice->QueryInterface(device);
    if (SUCCEEDED(result)) result = device->QueryInterface(dxgiDevice);
    if (SUCCEEDED(result)) result = factory->CreateDevice(dxgiDevice, d2dDevice);
    if (SUCCEEDED(result)) result = d2dDevice->CreateDeviceContext(context);
    if (FAILED(Traced(result, "CDirect2DManager::CreateDirect2DDeviceContextFromFactory"))) return nullptr;
    return std::make_shared<CDirect2DContextWrapper>(context, factory, device);
}

ContextWrapperPtr CDirect2DManager::GetDeviceContext(bool require16Bit) {
    ComPtr<ID3D11Device1> device;
    ComPtr<IDXGIDevice> dxgiDevice;
    ContextWrapperPtr wrapper = CreateDirect2DDeviceContext(device, dxgiDevice, false);
    // A caller that requires 16 bits gets the WARP context or null, never the hardware context
    // that lacks them.
    if (!wrapper || !require16Bit || wrapper->Supports16Bit()) return wrapper;
    return CreateDirect2DDeviceContext(device, dxgiDevice, true);
}

std::vector<ComPtr<IDXGIAdapter1>> CDirect2DManager::EnumerateAdapters() {
    std::vector<ComPtr<IDXGIAdapter1>> adapters;
    ComPtr<IDXGIFactory1> factory;
    if (FAILED(CreateDXGIFactory1(factory))) return adapters;
    ComPtr<IDXGIAdapter1> adapter;
    // The call fails once the index passes the last adapter, which ends the loop.
    for (UINT32 index = 0; SUCCEEDED(factory->EnumAdapters1(index, adapter)); ++index) adapters.push_back(adapter);
    return adapters;
}

// Null means that the first adapter will do, or that none could be examined; CreateDirect3DDevice
// then asks for the default hardware.
ComPtr<IDXGIAdapter1> CDirect2DManager::GetPreferredAdapter() {
    const auto adapters = EnumerateAdapters();
    DXGI_ADAPTER_DESC best;
    if (adapters.empty() || FAILED(adapters.front()->GetDesc(best))) return nullptr;

    ComPtr<IDXGIAdapter1> chosen;
    for (const auto& adapter : std::span(adapters).subspan(1)) {
        DXGI_ADAPTER_DESC other;
        // An adapter must have strictly more memory of its own than the best so far, so a tie
        // stays with the earlier one.
        if (FAILED(adapter->GetDesc(other)) || other.DedicatedVideoMemory <= best.DedicatedVideoMemory) continue;
        const auto isNamed = [&](std::wstring_view maker) {
            return platform::ContainsNoCase(other.Description, maker);
        };
        // The bar rises only with a choice. If the first adapter has 1 GB, an unlisted one with 8
        // GB is passed over, and a listed one with 4 GB after it is still chosen.
        if (std::ranges::any_of(kDiscreteMakers, isNamed)) {
            best = other;
            chosen = adapter;
        }
    }
    return chosen;
}

CDIBPtr CDirect2DManager::Draw(const CDIBPtr& src, SIZE targetSize, const BuiltInEffect& effect) {
    return RunDirect2DEffect(src, targetSize,
                             [&](const ContextWrapperPtr& wrapper, const ComPtr<ID2D1Bitmap1>& source) {
                                 // The overload is picked by the type that the variant holds, so a
                                 // new kind of effect does not compile until it has its own
                                 // MakeD2DEffect.
                                 const auto make = [&](const auto& settings) {
                                     return MakeD2DEffect(*wrapper->GetDeviceContext(), settings);
                                 };
                                 const ComPtr<ID2D1Effect> built = std::visit(make, effect);
                                 if (built) built->SetInput(0, source);
                                 return built;
                             });
}

}  // namespace ovk

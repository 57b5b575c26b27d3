/*
 * Keeps the process-wide list of adapters and makes factories, adapters and devices from it.
 * Enumeration and the hardware driver type read the list at the moment of the call and give each
 * adapter object its own copy of the record. Replacing the list therefore changes later requests,
 * not the adapters and devices that exist. No lock guards the list.
 */
#include "platform/d2d/d3d.h"

#include <algorithm>

using platform::GraphicsAdapter;
using platform::MakeCounted;

namespace {

std::vector<GraphicsAdapter>& Adapters() {
    static std::vector<GraphicsAdapter> adapters{{DXGI_ADAPTER_DESC{L"Software adapter"}}};
    return adapters;
}

}  // namespace

// The old list is taken out as the new one goes in. Nested objects must end in reverse order,
// since each puts back the list it found.
platform::ScopedGraphicsAdapters::ScopedGraphicsAdapters(std::vector<GraphicsAdapter> adapters)
    : m_previous(std::exchange(Adapters(), std::move(adapters))) {}

platform::ScopedGraphicsAdapters::~ScopedGraphicsAdapters() {
    Adapters() = std::move(m_previous);
}

HRESULT IDXGIAdapter1::GetDesc(DXGI_ADAPTER_DESC& description) const {
    if (!m_adapter.description) return E_FAIL;
    description = *m_adapter.description;
    return S_OK;
}

HRESULT IDXGIFactory1::EnumAdapters1(UINT32 index, ComPtr<IDXGIAdapter1>& adapter) const {
    adapter = index < Adapters().size() ? MakeCounted<IDXGIAdapter1>(Adapters()[index]) : nullptr;
    return adapter ? S_OK : DXGI_ERROR_NOT_FOUND;
}

HRESULT CreateDXGIFactory1(ComPtr<IDXGIFactory1>& factory) {
    factory = MakeCounted<IDXGIFactory1>();
    return S_OK;
}

HRESULT D3D11CreateDevice(IDXGIAdapter1* adapter, D3D_DRIVER_TYPE driverType, UINT32 flags,
                          std::span<const D3D_FEATURE_LEVEL> levels, ComPtr<ID3D11Device>& device) {
    device = nullptr;
    // Refuses an adapter with a named driver type, and the unknown type without an adapter. Past
    // this point each declared driver type leaves `chosen` set.
    if ((adapter != nullptr) != (driverType == D3D_DRIVER_TYPE_UNKNOWN)) return E_INVALIDARG;

    ComPtr<IDXGIAdapter1> chosen = adapter;
    if (driverType == D3D_DRIVER_TYPE_WARP) {
        chosen = MakeCounted<IDXGIAdapter1>(GraphicsAdapter{DXGI_ADAPTER_DESC{L"WARP"}});
    } else if (driverType == D3D_DRIVER_TYPE_HARDWARE) {
        if (Adapters().empty()) return DXGI_ERROR_UNSUPPORTED;
        chosen = MakeCounted<IDXGIAdapter1>(Adapters().front());
    }

    const GraphicsAdapter& capabilities = chosen->Capabilities();
    if (FAILED(capabilities.driverStatus)) return capabilities.driverStatus;
    // One level at or below the adapter's is enough: an adapter of level 10_1 passes {11_0, 10_0}
    // because of 10_0. An empty list is refused.
    if (std::ranges::none_of(levels, [&](auto level) { return level <= capabilities.featureLevel; })) {
        return DXGI_ERROR_UNSUPPORTED;
    }
    device = MakeCounted<ID3D11Device1>(chosen, flags);
    return S_OK;
}

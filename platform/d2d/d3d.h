// Graphics adapters and the Direct3D device. Every adapter draws in software; they differ in what they admit to.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/d2d/com.h"

inline constexpr auto DXGI_ERROR_NOT_FOUND = static_cast<HRESULT>(0x887A0002);
inline constexpr auto DXGI_ERROR_UNSUPPORTED = static_cast<HRESULT>(0x887A0004);

enum D3D_DRIVER_TYPE { D3D_DRIVER_TYPE_UNKNOWN = 0, D3D_DRIVER_TYPE_HARDWARE = 1, D3D_DRIVER_TYPE_WARP = 5 };
enum D3D_FEATURE_LEVEL {
    D3D_FEATURE_LEVEL_9_3 = 0x9300,
    D3D_FEATURE_LEVEL_10_0 = 0xA000,
    D3D_FEATURE_LEVEL_10_1 = 0xA100,
    D3D_FEATURE_LEVEL_11_0 = 0xB000,
};
inline constexpr UINT32 D3D11_CREATE_DEVICE_BGRA_SUPPORT = 0x20;

struct DXGI_ADAPTER_DESC {
    std::wstring Description;
    std::uint64_t DedicatedVideoMemory = 0;
};

namespace platform {

struct GraphicsAdapter {
    std::optional<DXGI_ADAPTER_DESC> description;  // Without one, GetDesc fails.
    D3D_FEATURE_LEVEL featureLevel = D3D_FEATURE_LEVEL_11_0;
    bool has16BitBuffers = true;
    HRESULT driverStatus = S_OK;  // A failure is the answer to every request for a device.
};

// Replaces the machine's one adapter while the object lives. For tests; create and destroy it while no other thread
// makes a device.
class ScopedGraphicsAdapters {
public:
    explicit ScopedGraphicsAdapters(std::vector<GraphicsAdapter> adapters);
    ~ScopedGraphicsAdapters();
    ScopedGraphicsAdapters(const ScopedGraphicsAdapters&) = delete;
    ScopedGraphicsAdapters& operator=(const ScopedGraphicsAdapters&) = delete;

private:
    std::vector<GraphicsAdapter> m_previous;
};

}  // namespace platform

class IDXGIAdapter1 final : public virtual IUnknown {
public:
    explicit IDXGIAdapter1(platform::GraphicsAdapter adapter) : m_adapter(std::move(adapter)) {}

    HRESULT GetDesc(DXGI_ADAPTER_DESC& description) const;
    const platform::GraphicsAdapter& Capabilities() const { return m_adapter; }

private:
    platform::GraphicsAdapter m_adapter;
};

class IDXGIFactory1 final : public virtual IUnknown {
public:
    // DXGI_ERROR_NOT_FOUND past the last adapter.
    HRESULT EnumAdapters1(UINT32 index, ComPtr<IDXGIAdapter1>& adapter) const;
};

class IDXGIDevice : public virtual IUnknown {
public:
    IDXGIDevice(ComPtr<IDXGIAdapter1> adapter, UINT32 flags) : m_adapter(std::move(adapter)), m_flags(flags) {}

    // That of a WARP device is described as "WARP".
    const ComPtr<IDXGIAdapter1>& GetAdapter() const { return m_adapter; }
    UINT32 GetCreationFlags() const { return m_flags; }

private:
    ComPtr<IDXGIAdapter1> m_adapter;
    UINT32 m_flags;
};

class ID3D11Device : public virtual IUnknown {};

class ID3D11Device1 final : public ID3D11Device, public IDXGIDevice {
public:
    using IDXGIDevice::IDXGIDevice;
};

HRESULT CreateDXGIFactory1(ComPtr<IDXGIFactory1>& factory);

// An adapter goes with D3D_DRIVER_TYPE_UNKNOWN and with no other type. DXGI_ERROR_UNSUPPORTED if there is no
// hardware, or it reaches none of the levels.
HRESULT D3D11CreateDevice(IDXGIAdapter1* adapter, D3D_DRIVER_TYPE driverType, UINT32 flags,
                          std::span<const D3D_FEATURE_LEVEL> levels, ComPtr<ID3D11Device>& device);

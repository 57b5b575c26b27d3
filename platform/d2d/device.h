// Direct2D in software: the factory, the device and the context that draws. Units are always pixels.
//
// A factory and a device may be shared between threads; a drawing and its effects are driven by one.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "platform/d2d/bitmap.h"
#include "platform/d2d/built_in_effects.h"
#include "platform/d2d/custom_effect.h"
#include "platform/d2d/d3d.h"

class ID2D1DeviceContext;

class ID2D1Factory1 final : public virtual IUnknown {
public:
    // The Direct3D device must have been created with D3D11_CREATE_DEVICE_BGRA_SUPPORT.
    HRESULT CreateDevice(const ComPtr<IDXGIDevice>& dxgiDevice, ComPtr<ID2D1Device>& device);
    // A class may be registered again; the first registration stays.
    HRESULT RegisterEffectFromString(const GUID& classId, std::wstring_view xml,
                                     std::span<const D2D1_PROPERTY_BINDING> bindings, PD2D1_EFFECT_FACTORY factory);
    // Lives as long as the factory; null if there is none.
    const platform::d2d::EffectRegistration* FindRegistration(const GUID& classId) const;

private:
    mutable std::mutex m_mutex;
    std::map<GUID, platform::d2d::EffectRegistration> m_registrations;
};

HRESULT D2D1CreateFactory(ComPtr<ID2D1Factory1>& factory);

class ID2D1Device final : public virtual IUnknown {
public:
    ID2D1Device(ComPtr<ID2D1Factory1> factory, ComPtr<IDXGIDevice> dxgiDevice)
        : m_factory(std::move(factory)), m_dxgiDevice(std::move(dxgiDevice)) {}

    HRESULT CreateDeviceContext(ComPtr<ID2D1DeviceContext>& context);
    HRESULT CreateEffect(const GUID& classId, ComPtr<ID2D1Effect>& effect);
    const IDXGIDevice& GetDxgiDevice() const { return *m_dxgiDevice; }
    const std::shared_ptr<platform::d2d::ShaderTable>& Shaders() const { return m_shaders; }

private:
    ComPtr<ID2D1Factory1> m_factory;
    ComPtr<IDXGIDevice> m_dxgiDevice;
    std::shared_ptr<platform::d2d::ShaderTable> m_shaders = std::make_shared<platform::d2d::ShaderTable>();
};

class ID2D1DeviceContext final : public virtual IUnknown {
public:
    explicit ID2D1DeviceContext(ComPtr<ID2D1Device> device) : m_device(std::move(device)) {}

    ID2D1Device& GetDevice() const { return *m_device; }
    bool IsBufferPrecisionSupported(D2D1_BUFFER_PRECISION precision) const;

    // Without `rows` the bitmap is transparent black.
    HRESULT CreateBitmap(D2D1_SIZE_U size, const void* rows, std::size_t pitch,
                         const D2D1_BITMAP_PROPERTIES1& properties, ComPtr<ID2D1Bitmap1>& bitmap);
    HRESULT CreateEffect(const GUID& classId, ComPtr<ID2D1Effect>& effect);

    // The calls of a drawing report nothing: after the first failure the rest do not draw, and EndDraw answers it.
    void BeginDraw();
    void SetTarget(ComPtr<ID2D1Bitmap1> target);
    // To transparent black.
    void Clear();
    // At the origin, pixel for pixel, over what the target holds.
    void DrawImage(ID2D1Image& image);
    HRESULT EndDraw();

private:
    void Fail(HRESULT error);
    bool CanDraw();

    ComPtr<ID2D1Device> m_device;
    ComPtr<ID2D1Bitmap1> m_target;
    bool m_drawing = false;
    HRESULT m_error = S_OK;
};

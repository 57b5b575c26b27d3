/*
 * Runs effects whose behaviour comes from a registered factory, and offers their implementations
 * the services of the device. CreateCustomEffect obtains the implementation, wraps it in a
 * CustomEffect, applies the registered defaults and then hands it a context and a transform graph.
 * After that, property access goes through the registered setters and getters, and drawing goes
 * through PrepareForRender to the graph. Creation reports failures as result codes, whereas
 * planning throws them.
 */
#include "platform/d2d/custom_effect.h"

#include <new>

#include "platform/d2d/device.h"

namespace platform::d2d {
namespace {

class CustomEffect final : public ID2D1Effect {
public:
    CustomEffect(ID2D1Device& device, const EffectRegistration& registration, ComPtr<ID2D1EffectImpl> implementation)
        : ID2D1Effect(registration.inputCount),
          m_properties(registration.properties),
          m_implementation(std::move(implementation)),
          m_graph(MakeCounted<ID2D1TransformGraph>(registration.inputCount, device.Shaders())) {}

    // The implementation was handed the graph and may still hold a reference to it, so releasing
    // m_graph alone might not free what the graph contains.
    ~CustomEffect() override { m_graph->Clear(); }

    // Defaults are applied first, so the registered setters run on an implementation that has no
    // context or graph yet. A property with a default but no setter makes the creation fail; an
    // empty default is skipped.
    HRESULT Initialize(ID2D1Device& device) {
        for (UINT32 index = 0; index < m_properties.size(); ++index) {
            const std::vector<BYTE>& value = m_properties[index].defaultValue;
            if (value.empty()) continue;
            if (const HRESULT result = SetBytes(index, value.data(), Saturate<UINT32>(value.size())); FAILED(result)) {
                return result;
            }
        }
        return m_implementation->Initialize(MakeCounted<ID2D1EffectContext>(&device), m_graph);
    }

    Pass& PlanOn(RenderPlan& plan, const std::vector<Pass*>& inputs) override {
        // This must come before the graph is planned, so that changes the implementation makes to
        // it here take part in this drawing.
        ThrowIfFailed(m_implementation->PrepareForRender());
        return m_graph->PlanOn(plan, inputs);
    }

private:
    // The index is the property's position in the registration. Checking the size is left to the
    // registered function.
    HRESULT SetBytes(UINT32 index, const BYTE* data, UINT32 size) override {
        if (index >= m_properties.size() || !m_properties[index].set) return D2DERR_INVALID_PROPERTY;
        return m_properties[index].set(m_implementation.Get(), data, size);
    }

    HRESULT GetBytes(UINT32 index, BYTE* data, UINT32 size) const override {
        if (index >= m_properties.size() || !m_properties[index].get) return D2DERR_INVALID_PROPERTY;
        return m_properties[index].get(m_implementation.Get(), data, size, nullptr);
    }

    std::vector<RegisteredProperty> m_properties;
    ComPtr<ID2D1EffectImpl> m_implementation;
    ComPtr<ID2D1TransformGraph> m_graph;
};

// Any precision other than the two named here gets 32-bit floats.
DXGI_FORMAT TextureFormat(D2D1_BUFFER_PRECISION precision) {
    if (precision == D2D1_BUFFER_PRECISION_8BPC_UNORM) return DXGI_FORMAT_R8G8B8A8_UNORM;
    if (precision == D2D1_BUFFER_PRECISION_16BPC_UNORM) return DXGI_FORMAT_R16G16B16A16_UNORM;
    return DXGI_FORMAT_R32G32B32A32_FLOAT;
}

}  // namespace

HRESULT CreateCustomEffect(ID2D1Device& device, const EffectRegistration& registration, ComPtr<ID2D1Effect>& effect) {
    ComPtr<IUnknown> object;
    ComPtr<ID2D1EffectImpl> implementation;
    if (const HRESULT result = registration.factory(object); FAILED(result)) return result;
    // A factory can report success and still leave the object null, so both are checked.
    if (!object || FAILED(object->QueryInterface(implementation))) return E_NOINTERFACE;

    const auto custom = MakeCounted<CustomEffect>(device, registration, implementation);
    // On failure the local reference is the one that destroys the half-made effect, and the
    // caller's pointer stays as it was.
    if (const HRESULT result = custom->Initialize(device); FAILED(result)) return result;
    effect = custom;
    return S_OK;
}

}  // namespace platform::d2d

ID2D1EffectContext::ID2D1EffectContext(ComPtr<ID2D1Device> device) : m_device(std::move(device)) {}

// Releasing m_device needs the complete ID2D1Device, which device.h provides here.
ID2D1EffectContext::~ID2D1EffectContext() = default;

HRESULT ID2D1EffectContext::CreateEffect(const GUID& classId, ComPtr<ID2D1Effect>& effect) {
    return m_device->CreateEffect(classId, effect);
}

HRESULT ID2D1EffectContext::CreateTransformNodeFromEffect(const ComPtr<ID2D1Effect>& effect,
                                                          ComPtr<ID2D1TransformNode>& node) {
    if (!effect) return E_INVALIDARG;
    node = platform::MakeCounted<platform::d2d::EffectNode>(effect);
    return S_OK;
}

// The shader goes to the device's Shaders(), which is also what each CustomEffect passes to its
// graph.
HRESULT ID2D1EffectContext::LoadPixelShader(const GUID& id, std::string_view file) {
    return m_device->Shaders()->Load(id, file);
}

HRESULT ID2D1EffectContext::CreateResourceTexture(D2D1_SIZE_U extents, D2D1_BUFFER_PRECISION precision,
                                                  std::size_t stride, std::span<const BYTE> data,
                                                  ComPtr<ID2D1ResourceTexture>& texture) {
    // Cleared first, so that the caller holds null after every failure, including one in Update.
    texture = nullptr;
    if (extents.width == 0 || extents.height == 0) return E_INVALIDARG;
    try {
        const auto made = platform::MakeCounted<ID2D1ResourceTexture>(extents, platform::d2d::TextureFormat(precision));
        const HRESULT result = made->Update(extents, stride, data);
        if (SUCCEEDED(result)) texture = made;
        return result;
    } catch (const std::bad_alloc&) {
        // Callers expect a result code, so running out of memory must not leave as an exception.
        return E_OUTOFMEMORY;
    }
}

// What the author of an effect implements, and is given.
#pragma once

#include "platform/d2d/registration.h"
#include "platform/d2d/transform_graph.h"

class ID2D1Device;

class ID2D1EffectContext final : public virtual IUnknown {
public:
    explicit ID2D1EffectContext(ComPtr<ID2D1Device> device);
    ~ID2D1EffectContext() override;

    HRESULT CreateEffect(const GUID& classId, ComPtr<ID2D1Effect>& effect);
    HRESULT CreateTransformNodeFromEffect(const ComPtr<ID2D1Effect>& effect, ComPtr<ID2D1TransformNode>& node);
    // `file` is the content of a shader file. The shader stays loaded as long as the device lives.
    HRESULT LoadPixelShader(const GUID& id, std::string_view file);
    // The channels of `data` are in the order red, green, blue, alpha.
    HRESULT CreateResourceTexture(D2D1_SIZE_U extents, D2D1_BUFFER_PRECISION precision, std::size_t stride,
                                  std::span<const BYTE> data, ComPtr<ID2D1ResourceTexture>& texture);

private:
    ComPtr<ID2D1Device> m_device;
};

// An implementation may keep its graph and be a node of it: the graph is cleared when the effect goes.
class ID2D1EffectImpl : public virtual IUnknown {
public:
    // Called once, after the declared defaults have been set.
    virtual HRESULT Initialize(const ComPtr<ID2D1EffectContext>& context, const ComPtr<ID2D1TransformGraph>& graph) = 0;
    // Called before every drawing.
    virtual HRESULT PrepareForRender() = 0;
    virtual HRESULT SetGraph(ID2D1TransformGraph& graph) = 0;
};

namespace platform::d2d {

HRESULT CreateCustomEffect(ID2D1Device& device, const EffectRegistration& registration, ComPtr<ID2D1Effect>& effect);

}  // namespace platform::d2d

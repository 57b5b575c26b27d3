// Pixel shaders. A shader is a kernel compiled into the module; a shader file holds no code, only the line
// "kernel <name>".
#pragma once

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/d2d/render_plan.h"

namespace platform::d2d {

// Inputs and resource textures share one row of slots, the inputs first. Every slot that the kernel declares is
// filled, and there are as many bytes of constants as it declares.
struct ShaderCall {
    Surfaces slots;
    std::span<const BYTE> constantBytes;

    template <class Constants>
    Constants GetConstants() const {
        Constants constants;
        std::memcpy(&constants, constantBytes.data(), sizeof constants);
        return constants;
    }
};

struct Kernel {
    std::string_view name;
    std::size_t slotCount;
    std::size_t constantBytes;
    // Writes one tile of `output`. Called from several threads at once.
    void (*shade)(const ShaderCall& call, const RECT& tile, Surface& output);
};

// Makes these the kernels that shader files can name. They must live as long as the module.
void InstallKernels(std::span<const Kernel> kernels);

// The shaders that have been loaded on one device.
class ShaderTable {
public:
    // E_INVALIDARG unless the file names an installed kernel.
    HRESULT Load(const GUID& id, std::string_view file);
    const Kernel* Find(const GUID& id) const;

private:
    mutable std::mutex m_mutex;
    std::map<GUID, const Kernel*> m_kernels;
};

}  // namespace platform::d2d

// A look-up table of a shader: two dimensions, four channels, clamped at its edges.
class ID2D1ResourceTexture final : public virtual IUnknown {
public:
    // `format` is one that FindTexelFormat knows. The texels are undefined until the first update.
    ID2D1ResourceTexture(D2D1_SIZE_U extents, DXGI_FORMAT format);

    // Replaces every texel. E_INVALIDARG for other extents than the texture's, or too little data.
    HRESULT Update(D2D1_SIZE_U extents, std::size_t stride, std::span<const BYTE> data);
    const platform::d2d::Surface& Texels() const { return m_texels; }

private:
    DXGI_FORMAT m_format;
    platform::d2d::Surface m_texels;
};

// How one node of a graph is drawn.
class ID2D1DrawInfo final : public virtual IUnknown {
public:
    explicit ID2D1DrawInfo(std::shared_ptr<const platform::d2d::ShaderTable> shaders) : m_shaders(std::move(shaders)) {}

    // E_NOT_FOUND unless the shader has been loaded on the device.
    HRESULT SetPixelShader(const GUID& id);
    HRESULT SetResourceTexture(UINT32 slot, ComPtr<ID2D1ResourceTexture> texture);

    template <class Constants>
    HRESULT SetPixelShaderConstantBuffer(const Constants& constants) {
        const auto* bytes = reinterpret_cast<const BYTE*>(&constants);
        m_constants.assign(bytes, bytes + sizeof constants);
        return S_OK;
    }
    std::span<const BYTE> GetConstantBuffer() const { return m_constants; }

    // Runs the shader. Throws platform::d2d::DrawError if there is none, or it lacks a slot or its constants.
    platform::d2d::Surface Shade(platform::d2d::Surfaces inputs, const RECT& wanted) const;

private:
    std::shared_ptr<const platform::d2d::ShaderTable> m_shaders;
    const platform::d2d::Kernel* m_kernel = nullptr;
    std::vector<BYTE> m_constants;
    std::map<std::size_t, ComPtr<ID2D1ResourceTexture>> m_textures;
};

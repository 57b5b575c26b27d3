/*
 * Matches the text of a shader file to an installed kernel, files the kernel under a GUID, and
 * runs it over an output surface tile by tile. The order is InstallKernels, ShaderTable::Load,
 * SetPixelShader, then Shade, since each looks up what the one before it stored. Kernels are
 * passed on as pointers into the installed array, never copied.
 */
#include "platform/d2d/shader.h"

#include <string>

#include "platform/d2d/texel_formats.h"

using namespace platform::d2d;

namespace {

std::mutex g_kernelsMutex;
std::span<const Kernel> g_kernels;

// The whole text must match, with its one newline: "kernel blur\n" finds a kernel named blur, but
// "kernel blur" does not.
const Kernel* FindNamedKernel(std::string_view file) {
    const std::scoped_lock lock(g_kernelsMutex);
    for (const Kernel& kernel : g_kernels) {
        if (file == "kernel " + std::string(kernel.name) + "\n") return &kernel;
    }
    return nullptr;
}

}  // namespace

void platform::d2d::InstallKernels(std::span<const Kernel> kernels) {
    const std::scoped_lock lock(g_kernelsMutex);
    g_kernels = kernels;
}

// FindNamedKernel has released its lock before this one is taken, so the two are never held
// together. Loading an id again replaces its kernel, but a draw info that has already looked it up
// keeps the old one.
HRESULT ShaderTable::Load(const GUID& id, std::string_view file) {
    const Kernel* kernel = FindNamedKernel(file);
    if (!kernel) return E_INVALIDARG;
    const std::scoped_lock lock(m_mutex);
    m_kernels[id] = kernel;
    return S_OK;
}

const Kernel* ShaderTable::Find(const GUID& id) const {
    const std::scoped_lock lock(m_mutex);
    const auto found = m_kernels.find(id);
    return found == m_kernels.end() ? nullptr : found->second;
}

ID2D1ResourceTexture::ID2D1ResourceTexture(D2D1_SIZE_U extents, DXGI_FORMAT format)
    : m_format(format), m_texels({0, 0, platform::Saturate(extents.width), platform::Saturate(extents.height)}) {}

HRESULT ID2D1ResourceTexture::Update(D2D1_SIZE_U extents, std::size_t stride, std::span<const BYTE> data) {
    const TexelFormat& texels = *FindTexelFormat(m_format);
    const bool sameExtents =
        std::cmp_equal(extents.width, m_texels.Width()) && std::cmp_equal(extents.height, m_texels.Height());
    // Dividing the size avoids an overflow of stride times height, and demands a full stride for
    // the last row too. The height cannot be zero here: it equals that of a Surface, which is
    // never empty.
    if (!sameExtents || stride < extents.width * texels.bytes || data.size() / extents.height < stride) {
        return E_INVALIDARG;
    }
    for (int y = 0; y < m_texels.Height(); ++y) texels.decode(&data[y * stride], {m_texels.Pixel(0, y), extents.width});
    return S_OK;
}

// An unknown id also drops the shader set before, so Shade then throws.
HRESULT ID2D1DrawInfo::SetPixelShader(const GUID& id) {
    m_kernel = m_shaders->Find(id);
    return m_kernel ? S_OK : E_NOT_FOUND;
}

HRESULT ID2D1DrawInfo::SetResourceTexture(UINT32 slot, ComPtr<ID2D1ResourceTexture> texture) {
    if (!texture) return E_INVALIDARG;
    m_textures[slot] = std::move(texture);
    return S_OK;
}

Surface ID2D1DrawInfo::Shade(Surfaces inputs, const RECT& wanted) const {
    if (!m_kernel || m_constants.size() < m_kernel->constantBytes) throw DrawError{D2DERR_INVALID_GRAPH_CONFIGURATION};
    std::vector<const Surface*> slots(inputs.begin(), inputs.end());
    // Textures are found by absolute slot number. With two inputs and four slots, textures 2 and 3
    // are required, and one set at slot 0 or 1 is not used.
    while (slots.size() < m_kernel->slotCount) {
        const auto texture = m_textures.find(slots.size());
        if (texture == m_textures.end()) throw DrawError{D2DERR_INVALID_GRAPH_CONFIGURATION};
        slots.push_back(&texture->second->Texels());
    }

    Surface output(wanted);
    const ShaderCall call{slots, m_constants};
    ForEachTile(wanted, [&](const RECT& tile) { m_kernel->shade(call, tile, output); });
    return output;
}

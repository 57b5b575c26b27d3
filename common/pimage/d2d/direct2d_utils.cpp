/*
 * Reports failed HRESULTs, and brings shaders and look-up textures into an effect context. A
 * shader goes from its file name through ReadShaderFile, which builds the path, to
 * LoadEffectFromFile, which reads the bytes, and is then loaded under its id. Failures of Direct2D
 * calls pass through Traced and keep their HRESULT, while an unreadable file becomes an empty
 * optional and then E_FAIL.
 */
#include "common/pimage/d2d/direct2d_utils.h"

#include <unistd.h>

#include "common/pimage/d2d/shaders/kernels.h"
#include "common/pimage/image/trace.h"
#include "platform/dialog.h"
#include "platform/file.h"
#include "platform/module.h"

namespace ovk {
namespace {

struct MessageText {
    unsigned stringId;
    std::size_t maxLength;
    const wchar_t* fallback;

    // The address of the object itself tells which module to load the string from, so it must have
    // static storage, as both constants below do.
    std::wstring Load() const {
        const std::wstring text = LoadString(platform::ModuleContaining(this), stringId);
        // The limit cuts the resource text only; the fallback is returned whole.
        return text.empty() ? fallback : text.substr(0, maxLength);
    }
};

constexpr MessageText kFailureText{8222, 300, L"This effect needs Direct2D 1.1, which is not available."};
constexpr MessageText kFailureCaption{8221, 2000, L"Direct2D"};

}  // namespace

void TraceD2DError(HRESULT error, const char* file, int line, const char* function) {
    Trace(L"   *** D2D ERROR *** 0x%X occurred in %hs at line %d in function %hs\n", error, file, line, function);
}

void ShowDirect2DFailureMessage() {
    MessageBox({}, kFailureText.Load(), kFailureCaption.Load(), MB_OK | MB_ICONEXCLAMATION);
}

HRESULT Traced(HRESULT result, const char* function, const char* file, int line) {
    // FAILED is false for S_FALSE, so that code passes through without a trace.
    if (FAILED(result)) TraceD2DError(result, file, line, function);
    if (result == E_NOINTERFACE) ShowDirect2DFailureMessage();
    return result;
}

std::optional<std::string> LoadEffectFromFile(const std::filesystem::path& path) {
    if (path.empty()) throw -1;
    if (access(path.c_str(), R_OK) != 0) return std::nullopt;

    // With an error_code, file_size reports a file that vanished after the access check instead of
    // throwing.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        Trace(L"    GetFileSize() FAILED in LoadEffectFromFile()\n");
        return std::nullopt;
    }
    auto bytes = platform::ReadFileBytes(path, 0, size);
    if (!bytes) Trace(L"    ReadFile FAILED in LoadEffectFromFile()\n");
    return bytes;
}

std::optional<std::string> ReadShaderFile(const char* fileName) {
    // What the file names must be known by the time its content is handed to a device.
    platform::d2d::InstallKernels(shaders::Kernels());
    const std::filesystem::path program = GetModuleFileName(nullptr);
    // A path that is not absolute would be resolved against the working directory, and the shaders
    // found would depend on where the program was started.
    if (!program.is_absolute()) return std::nullopt;
    return LoadEffectFromFile(program.parent_path() / "D2DCustomEffects" / fileName);
}

HRESULT LoadPixelShaderFromCustomEffectsFolder(ID2D1EffectContext& context, const PixelShader& shader) {
    const auto file = ReadShaderFile(shader.fileName);
    return file ? Traced(context.LoadPixelShader(shader.id, *file), "LoadPixelShaderFromCustomEffectsFolder") : E_FAIL;
}

HRESULT CreateOrUpdateResourceTextureLUT2D4(ID2D1EffectContext& context, ComPtr<ID2D1ResourceTexture>& texture,
                                            std::span<const BYTE> texels, D2D1_SIZE_U extents,
                                            D2D1_BUFFER_PRECISION precision) {
    // Bytes in a row: 16384 bytes in 64 rows give 256, which is 64 texels of four one-byte
    // channels. A height of zero gives a stride of 0 instead of a division by zero.
    const std::size_t stride = extents.height > 0 ? texels.size() / extents.height : 0;
    // `precision` counts only on creation, since an update does not pass it on. To change it, the
    // caller has to reset `texture` first.
    return Traced(texture ? texture->Update(extents, stride, texels)
                          : context.CreateResourceTexture(extents, precision, stride, texels, texture),
                  "CreateOrUpdateResourceTextureLUT2D4");
}

}  // namespace ovk

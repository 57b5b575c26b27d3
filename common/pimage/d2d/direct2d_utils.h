// What all Direct2D code shares: reporting failures, and loading shaders and look-up textures.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/d2d/device.h"

namespace ovk {

void TraceD2DError(HRESULT error, const char* file, int line, const char* function);
// Blocks until the user closes it.
void ShowDirect2DFailureMessage();

// Answers `result`. A failure is traced first, as one of `function` at the caller's line, and E_NOINTERFACE also
// shows the failure message.
HRESULT Traced(HRESULT result, const char* function, const char* file = __builtin_FILE(), int line = __builtin_LINE());

// The whole file; nothing if it cannot be read. An empty path is the caller's error, and throws the integer -1.
std::optional<std::string> LoadEffectFromFile(const std::filesystem::path& path);

struct PixelShader {
    GUID id;
    const char* fileName;
};

// The content of a file in the folder D2DCustomEffects beside the executable; nothing if it cannot be read or the
// executable's place is unknown.
std::optional<std::string> ReadShaderFile(const char* fileName);

// E_FAIL, without a trace, if the file cannot be read.
HRESULT LoadPixelShaderFromCustomEffectsFolder(ID2D1EffectContext& context, const PixelShader& shader);

// Refreshes `texture`, or creates it if it is null. `texels` holds rows of four channels without padding.
HRESULT CreateOrUpdateResourceTextureLUT2D4(ID2D1EffectContext& context, ComPtr<ID2D1ResourceTexture>& texture,
                                            std::span<const BYTE> texels, D2D1_SIZE_U extents,
                                            D2D1_BUFFER_PRECISION precision);

constexpr D2D1_SIZE_U ToSizeU(SIZE size) {
    return {platform::Saturate<UINT32>(size.cx), platform::Saturate<UINT32>(size.cy)};
}

// The value of an effect's ImageSize.
constexpr D2D1_VECTOR_2F ToVector(SIZE size) {
    return {static_cast<float>(size.cx), static_cast<float>(size.cy)};
}

}  // namespace ovk

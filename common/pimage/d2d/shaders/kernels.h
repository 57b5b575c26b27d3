// The bodies of the pixel shaders. Each keeps the alpha of its first input.
#pragma once

#include "platform/d2d/shader.h"

namespace ovk::shaders {

using platform::d2d::ShaderCall;
using platform::d2d::Surface;

// Under the names that the shader files give.
std::span<const platform::d2d::Kernel> Kernels();

void ShadeSolidColor(const ShaderCall& call, const RECT& tile, Surface& output);
// Trilinear, with red along a tile's rows, green down its columns and blue from tile to tile.
void ShadeColorTable(const ShaderCall& call, const RECT& tile, Surface& output);
void ShadePhotoEffect(const ShaderCall& call, const RECT& tile, Surface& output);
void ShadeSkinTune(const ShaderCall& call, const RECT& tile, Surface& output);

void ShadeDehaze(const ShaderCall& call, const RECT& tile, Surface& output);
void ShadeClarity(const ShaderCall& call, const RECT& tile, Surface& output);

void ShadeSmoothLuminance(const ShaderCall& call, const RECT& tile, Surface& output);
void ShadeSmoothRgb(const ShaderCall& call, const RECT& tile, Surface& output);

void ShadeDenoiseNlm(const ShaderCall& call, const RECT& tile, Surface& output);
void ShadeDenoiseSwa(const ShaderCall& call, const RECT& tile, Surface& output);

}  // namespace ovk::shaders

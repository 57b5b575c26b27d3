/*
 * Applies a cube of colour triples by laying it out as a flat bitmap and handing that to a
 * Direct2D effect as a second input. MakeD2DEffect chooses a grid of tiles, has CreateLUTTexture
 * fill it, and tells the effect the grid and the tile side. The texture's layout and those two
 * properties describe the same thing, so they must change together. The object keeps the latest
 * texture, and each new effect replaces it.
 */
#include "common/pimage/d2d/color_lut.h"

#include <cmath>

#include "common/pimage/d2d/effects/effect_3d_lut.h"
#include "common/pimage/image/trace.h"

namespace ovk {
namespace {

constexpr std::size_t kFloatsPerEntry = 3;

// As near to a square as holds that many.
D2D1_SIZE_U ArrangeTiles(UINT32 count) {
    // For 33 tiles the root is about 5.74, so 6 go across, and 33 / 6 = 5.5 rounds up to 6 down;
    // three places stay unused. The lower bound of 1 prevents a division by zero when the count is
    // 0.
    const UINT32 across = std::max(1u, platform::SaturateCeil<UINT32>(std::sqrt(count)));
    return {across, platform::SaturateCeil<UINT32>(static_cast<double>(count) / across)};
}

}  // namespace

CColorLUT::CColorLUT() : ImageFilter(EffectFilterTraits(FilterType::ColorLUT, 8890)) {}

ComPtr<ID2D1Effect> CColorLUT::MakeD2DEffect(const ContextWrapperPtr& wrapper, const ComPtr<ID2D1Bitmap1>& source,
                                             const CColorLUTParams& params) {
    using Effect = CD2DEffect3DLUT;
    if (FAILED(Effect::Register(*wrapper->GetFactory()))) {
        Trace(L"3D LUT effect registration failed!");
        return nullptr;
    }
    ComPtr<ID2D1Effect> effect;
    if (FAILED(wrapper->GetDeviceContext()->CreateEffect(Effect::kClassId, effect))) {
        Trace(L"3D LUT effect creation failed!");
        return nullptr;
    }

    const UINT32 n = params.m_extents[0];
    const D2D1_SIZE_U tiles = ArrangeTiles(n);
    m_texture = CreateLUTTexture(wrapper, params.m_table, n, tiles);
    if (!m_texture) return nullptr;
    // The grid is given in tiles, not texels, and the tile side separately in texels.
    effect->SetValue(Effect::kDims, D2D1_VECTOR_2F{static_cast<float>(tiles.width), static_cast<float>(tiles.height)});
    effect->SetValue(Effect::kTileSize, static_cast<float>(n));
    effect->SetInput(0, source);
    effect->SetInput(1, m_texture);
    return effect;
}

ComPtr<ID2D1Bitmap1> CColorLUT::CreateLUTTexture(const ContextWrapperPtr& wrapper, std::span<const float> table,
                                                 UINT32 n, D2D1_SIZE_U tiles) {
    // Both products are checked because the extent comes from the caller. If the texel count fits
    // 32 bits, so do the bitmap's sides and every index computed in the loops below.
    const auto floats = platform::CheckedProduct(n, n, n, kFloatsPerEntry);
    const auto texelCount = platform::CheckedProduct<UINT32>(tiles.width, tiles.height, n, n);
    // The order matters: each optional is tested before use, and n is known to be non-zero and the
    // texel count to fit before the tile product is formed unchecked.
    if (n == 0 || !floats || table.size() < *floats || !texelCount || tiles.width * tiles.height < n) return nullptr;

    const D2D1_SIZE_U size{tiles.width * n, tiles.height * n};
    std::vector<D2D1_VECTOR_4F> texels(*texelCount);
    const float* entry = table.data();
    // The loops follow the table's order, so the entry pointer simply advances. With n = 2 and two
    // tiles side by side, (x, y, t) = (1, 0, 1) is triple 5; it lands in column 1 * 2 + 1 = 3 of
    // row 0.
    for (UINT32 x = 0; x < n; ++x) {
        for (UINT32 y = 0; y < n; ++y) {
            for (UINT32 t = 0; t < n; ++t, entry += kFloatsPerEntry) {
                const UINT32 column = t % tiles.width * n + x;
                const UINT32 row = t / tiles.width * n + y;
                texels[row * size.width + column] = {entry[0], entry[1], entry[2], 1.0f};
            }
        }
    }

    ComPtr<ID2D1Bitmap1> bitmap;
    const HRESULT result =
        wrapper->GetDeviceContext()->CreateBitmap(size, texels.data(), size.width * sizeof(D2D1_VECTOR_4F),
                                                  {{DXGI_FORMAT_R32G32B32A32_FLOAT, D2D1_ALPHA_MODE_IGNORE}}, bitmap);
    if (FAILED(result)) Trace(L"HRESULT: %d\n", result);
    return bitmap;
}

CDIBPtr CColorLUT::Filter(const CDIBPtr& src, CColorLUTParams& params) {
    // Hands back the same image, not a copy, and never touches Direct2D.
    if (params.m_table.empty()) return src;
    return ovk::RunDirect2DEffect(src, src->GetSize(), [&](const auto& wrapper, const auto& source) {
        return MakeD2DEffect(wrapper, source, params);
    });
}

}  // namespace ovk

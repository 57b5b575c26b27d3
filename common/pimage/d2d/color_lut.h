#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "common/pimage/d2d/effect_run.h"

namespace ovk {

// Any two of these records are equal.
struct CColorLUTParams : FilterParams<CColorLUTParams> {
    std::array<UINT32, 3> m_extents{};  // The first, n, counts the entries along every axis.
    // n³ triples of red, green and blue; a shorter table fails. The input (x, y, t) is red, green and blue, and its
    // triple is number (x * n + y) * n + t, so blue runs fastest.
    std::vector<float> m_table;
    std::wstring m_title;

    auto Compared() const { return std::tuple(); }
};

// Maps colours through a 3-D table, trilinearly. Without a table the result is the source itself; with one there is
// no image until CDirect2DManager::CreateInstance has been called.
class CColorLUT final : public ImageFilter<CColorLUTParams> {
public:
    CColorLUT();

    ComPtr<ID2D1Effect> MakeD2DEffect(const ContextWrapperPtr& wrapper, const ComPtr<ID2D1Bitmap1>& source,
                                      const CColorLUTParams& params);

    // The table as a float bitmap: one tile of n x n texels for each t, in reading order, with x along a tile's rows.
    // Null if the table is too short or the tiles too few.
    static ComPtr<ID2D1Bitmap1> CreateLUTTexture(const ContextWrapperPtr& wrapper, std::span<const float> table,
                                                 UINT32 n, D2D1_SIZE_U tiles);

private:
    CDIBPtr Filter(const CDIBPtr& src, CColorLUTParams& params) override;

    ComPtr<ID2D1Bitmap1> m_texture;
};

}  // namespace ovk

#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CScatteredTilesParams : FilterParams<CScatteredTilesParams> {
    int m_tileWidth = 500;  // Both 1 to 1000, in ten-thousandths of the diagonal.
    int m_tileHeight = 500;
    bool m_squareTiles = false;  // The width serves as the height too.
    int m_maxShift = 1;          // The range of the shifts: 1 to 1000, in steps of 0.0003 of the diagonal.
    COLORREF m_fillColor = 0;    // Of the ground and of each tile's outline.
    int m_seed = 1;              // 1 to 999.

    auto Compared() const {
        return std::tie(m_tileWidth, m_tileHeight, m_squareTiles, m_maxShift, m_fillColor, m_seed);
    }
};

// Cuts the picture into tiles and moves each along the diagonal by chance. The same seed gives the same layout.
class CScatteredTiles final : public ImageFilter<CScatteredTilesParams> {
public:
    CScatteredTiles() : ImageFilter({.type = FilterType::ScatteredTiles, .nameId = 8186}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CScatteredTilesParams& params) override;
};

}  // namespace ovk

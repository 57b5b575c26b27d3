// The two sources of the variable blur's radii. Positions are the result's columns and memory rows.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "common/pimage/d2d/cpu/variable_blur.h"
#include "common/pimage/develop/settings/develop_params.h"
#include "common/pimage/develop/settings/selective_masks.h"
#include "common/pimage/image/blend/blend_pixel.h"

namespace ovk {

// Radii in proportion to the record's mask, which must outlive the object.
class MaskRadii {
public:
    explicit MaskRadii(const CVariableBlurParams& params);

    // The radii of consecutive pixels from (x, y) on.
    void Get(int x, int y, std::span<float> radii) const;

private:
    const CDIB& m_mask;
    std::array<float, 256> m_radiusOfLevel;
};

// Radii in proportion to the negative sharpness of the record's recipe.
class DevelopRadii {
public:
    DevelopRadii(const CVariableBlurParams& params, SIZE resultSize);

    // The radii of consecutive pixels from (x, y) on.
    void Get(int x, int y, std::span<float> radii) const;

    // Tints a row of colour pixels by the selected mask, if the record shows one.
    template <class Layout>
    void DrawOverlay(int y, typename Layout::Sample* row) const {
        if (!m_overlayMask) return;
        std::array<int, Layout::kColorChannels> tint;
        tint[Layout::kRed] = GetRValue(m_overlayColor);
        tint[Layout::kGreen] = GetGValue(m_overlayColor);
        tint[Layout::kBlue] = GetBValue(m_overlayColor);
        constexpr int kWiden = Layout::kMax / 255;
        ForEachLevel(*m_overlayMask, 0, y, m_maskColumns.size(), [&](std::size_t x, BYTE level) {
            const int opacity = platform::Saturate(level * kOverlayOpacity) * kWiden;
            auto* const pixel = row + x * Layout::kChannels;
            for (int channel = 0; channel < Layout::kColorChannels; ++channel) {
                pixel[channel] = MixSample(pixel[channel], tint[channel] * kWiden, opacity);
            }
        });
    }

private:
    static constexpr double kOverlayOpacity = 150.0 / 255;

    // Calls `visit(index, level)` for `count` pixels from (x, y) on. A mask may be smaller than the first one.
    template <class Visit>
    void ForEachLevel(const CDIB& mask, int x, int y, std::size_t count, Visit visit) const {
        if (mask.GetBitCount() != 8) return;
        const BYTE* const levels = mask.GetRow(std::min(m_maskRows[y], mask.GetHeight() - 1));
        const int* const columns = m_maskColumns.data() + x;
        const int lastColumn = mask.GetWidth() - 1;
        for (std::size_t index = 0; index < count; ++index) visit(index, levels[std::min(columns[index], lastColumn)]);
    }

    std::vector<SelectiveMaskList<int>> m_groups;
    float m_globalSharpness;
    float m_radiusPerSoftness;
    std::vector<int> m_maskColumns;
    std::vector<int> m_maskRows;
    CDIBPtr m_overlayMask;
    COLORREF m_overlayColor;
};

}  // namespace ovk

#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

// The fields of the two wave effects.
struct WaveParams : CFilterParams {
    int m_centerX = 500;  // In permille of the width.
    int m_centerY = 500;  // In permille of the height, from the bottom.
    int m_amplitude = 0;
    int m_wavelength = 100;
    int m_shading = 0;       // The levels by which crests and troughs are darkened and lightened.
    bool m_mapX = true;      // Off, pixels keep their column.
    bool m_mapY = true;      // Off, pixels keep their row.
    bool m_keepEdge = true;  // A coordinate that leaves the image stays the pixel's own; off, the pixel is filled.
    COLORREF m_fillColor = 0;

    auto Compared() const {
        return std::tie(m_centerX, m_centerY, m_amplitude, m_wavelength, m_shading, m_mapX, m_mapY, m_keepEdge,
                        m_fillColor);
    }
};

// Amplitude and wavelength run from 1 to 100 and grow with the diagonal; the shading from 0 to 100.
struct CRippleParams : FilterParams<CRippleParams, WaveParams> {};

// The amplitude is in ten-thousandths of the distance from the centre. There are 500 - m_wavelength lobes.
struct CRadialWavesParams : FilterParams<CRadialWavesParams, WaveParams> {};

// Rings around a centre, as on water.
class CRipple final : public ImageFilter<CRippleParams> {
public:
    CRipple()
        : ImageFilter({.type = FilterType::Ripple,
                       .nameId = 8164,
                       .formats = {PixelFormat::BGR24, PixelFormat::BGRA32},
                       .alphaMode = AlphaMode::FilterPlane}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CRippleParams& params) override;
};

// Folds that spread from a centre, as in a pleated fan.
class CRadialWaves final : public ImageFilter<CRadialWavesParams> {
public:
    CRadialWaves()
        : ImageFilter({.type = FilterType::RadialWaves,
                       .nameId = 8161,
                       .formats = {PixelFormat::BGR24, PixelFormat::BGRA32},
                       .alphaMode = AlphaMode::FilterPlane}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CRadialWavesParams& params) override;
};

}  // namespace ovk

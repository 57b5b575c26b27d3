#pragma once

#include "common/pimage/filters/framework/filter_params.h"

namespace ovk {

struct CPyramidNLMDenoiseParams : FilterParams<CPyramidNLMDenoiseParams> {
    float m_scale = 1.0f;                    // Of the image, against the full-size photograph.
    float m_lumaAmount = 0.0f;               // Nominally 0 to 1; strength grows with its square.
    float m_lumaStrength = 1.0f;             // How far the denoised luminance replaces the source's.
    float m_colorAmount = 0.0f;              // Nominally 0 to 1; strength grows with its square.
    float m_colorStrength = 1.0f;            // How far the denoised colour replaces the source's.
    bool m_showLumaDetail = false;           // Gives the result's finest luminance detail, amplified around grey.
    bool m_showColorDetail = false;          // The same for colour.
    bool m_showDetailMask = false;           // Gives the mask through which detail is preserved.
    float m_preserveDetail = 0.0f;           // 0 is off; from 0.5 on, edges get all of a lighter denoise.
    float m_preserveDetailThreshold = 0.5f;  // 0 to 1; higher lets weaker edges count.
    bool m_useGPU = false;                   // Draws through Direct2D, and fails without its manager.
    bool m_useCache = false;                 // Keeps intermediate images for the next run on the same source.

    bool ShowsDetail() const { return m_showLumaDetail || m_showColorDetail; }
    bool PreservesDetail() const { return m_preserveDetail > 0.0f && !ShowsDetail(); }

    auto Compared() const {
        return std::tie(m_scale, m_lumaAmount, m_lumaStrength, m_colorAmount, m_colorStrength, m_showLumaDetail,
                        m_showColorDetail, m_showDetailMask, m_preserveDetail, m_preserveDetailThreshold, m_useGPU,
                        m_useCache);
    }
};

}  // namespace ovk

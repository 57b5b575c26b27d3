#pragma once

#include <memory>

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

class CD2DEffectRenderer;

struct CSkinTuneParams : FilterParams<CSkinTuneParams> {
    float m_smoothing = 0.0f;  // These three run from 0 to 1.
    float m_glow = 0.0f;
    float m_radius = 0.0f;
    int m_referenceWidth = 0;  // The size of the image that the settings were made for; a width of 0 for the source's.
    int m_referenceHeight = 0;

    auto Compared() const { return std::tie(m_smoothing, m_glow, m_radius); }
};

// Makes skin tones smoother and brighter, on a Direct2D device of its own that it keeps from run to run.
class CSkinTune final : public ImageFilter<CSkinTuneParams> {
public:
    CSkinTune();
    ~CSkinTune() override;

    // The effect's Radius, a share of the diagonal, for a source of that size.
    static float GetEffectRadius(const CSkinTuneParams& params, SIZE source);

private:
    CDIBPtr Filter(const CDIBPtr& src, CSkinTuneParams& params) override;

    std::unique_ptr<CD2DEffectRenderer> m_renderer;
};

}  // namespace ovk

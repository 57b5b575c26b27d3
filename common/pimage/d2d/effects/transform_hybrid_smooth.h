#pragma once

#include "common/pimage/d2d/effects/effect_base.h"

namespace ovk {

// An edge-preserving smooth of input 0. Input 1 is that image blurred by a quarter of the radius.
class CD2DTransformHybridSmooth final : public CD2DTransformBase {
public:
    // Loads both shaders. One that is missing makes SetDrawInfo fail when it is chosen.
    explicit CD2DTransformHybridSmooth(ID2D1EffectContext& context);

    // In pixels; at least 1.
    HRESULT SetRadius(float radius);
    // Smooths only the luminance, as is the default. To be set before the transform is added to a graph.
    void SetLuminanceMode(bool luminanceOnly) { m_luminanceMode = luminanceOnly; }

    HRESULT SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) override;

private:
    RECT GetReadRect(std::size_t input, const RECT& output) const override;

    float m_radius = 40.0f;
    bool m_luminanceMode = true;
};

}  // namespace ovk

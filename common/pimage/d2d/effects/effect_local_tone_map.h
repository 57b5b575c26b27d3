#pragma once

#include "common/pimage/d2d/effects/effect_base.h"

namespace ovk {

// An edge-preserving smooth over several scales. Above a radius of 100 pixels it works on a reduced image.
class CD2DEffectLocalToneMap final : public CD2DEffectBase {
public:
    static constexpr GUID kClassId{0xDA149F50, 0x71C1, 0x4DCA, {0x9E, 0x14, 0x6D, 0x82, 0x1A, 0x59, 0x24, 0xE4}};
    enum Property : UINT32 { kRadius, kLuminanceMode, kMultiscaleLevels };

    static HRESULT Register(ID2D1Factory1& factory);

    HRESULT SetGraph(ID2D1TransformGraph& graph) override;

private:
    float m_radius = 64.0f;
    BOOL m_luminanceMode = true;
    UINT32 m_levels = 4;
};

}  // namespace ovk

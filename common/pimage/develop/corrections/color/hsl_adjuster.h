#pragma once

#include "common/pimage/develop/corrections/color/advanced_color_params.h"
#include "common/pimage/develop/corrections/color/tone_range_tables.h"
#include "common/pimage/develop/corrections/color/triple.h"

namespace ovk {

// The colour processor's HSL mode: hue, saturation and brightness by curves over the hue.
class HslAdjuster {
public:
    // `maxValue` is 255 or 65535. False if the vibrance weights cannot be built.
    bool SetParams(const CAdvancedColorProcessorParams& params, int maxValue);

    // Red, green and blue, which must be in range. Greys stay as they are.
    Triple<int> ProcessPixelHSL(const Triple<int>& rgb, const LocalColorAmounts& local,
                                const LocalBands& localBands) const;

private:
    struct Changes {
        float saturation;  // The new one, before it is limited.
        float hueShift;    // In 256ths of a turn.
        float brightness;
    };

    Changes ChangesAt(int hueIndex, float saturation, const LocalColorAmounts& local,
                      const LocalBands& localBands) const;
    Triple<int> Desaturate(const Triple<int>& rgb, float ratio) const;
    Triple<int> Brighten(const Triple<int>& rgb, float brightness, float saturation, float lightness) const;
    bool IsSixteenBit() const { return m_maxValue > 255; }

    HueCurveValues m_hueCurve{};
    HueCurveValues m_saturationCurve{};
    HueCurveValues m_brightnessCurve{};
    int m_saturationPercent = 0;
    float m_vibrance = 0;
    int m_maxValue = 255;
    CToneRangeTables m_vibranceWeights;
};

}  // namespace ovk

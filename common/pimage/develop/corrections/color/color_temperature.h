#pragma once

#include "platform/types.h"

namespace ovk {

// The colour of a black body.
class CColorTemperature {
public:
    // Values of ColorSystem::gamma that name a curve. Any other value g is the power 1 / g.
    static constexpr double kGammaNone = 0.0;
    static constexpr double kGammaRec709 = 1.0;
    static constexpr double kGammaEncodeSRGB = 0.00304;
    static constexpr double kGammaDecodeSRGB = -0.00304;

    struct Chromaticity {
        double x;
        double y;
    };

    // By default the CIE primaries with a D50 white.
    struct ColorSystem {
        Chromaticity red{0.7355, 0.2645};
        Chromaticity green{0.2658, 0.7243};
        Chromaticity blue{0.1669, 0.0085};
        Chromaticity white{0.3457, 0.3585};
        double gamma = kGammaEncodeSRGB;
    };

    CColorTemperature() = default;
    explicit CColorTemperature(const ColorSystem& system) : m_system(system) {}

    // Moved into the gamut and scaled so that the largest channel is 255. Black if nothing visible is emitted.
    COLORREF ToRGB(int kelvin) const;

private:
    ColorSystem m_system;
};

// The kelvin that a local adjustment's temperature slider stands for. The slider is limited to -100..100.
int SliderToColorTemperature(int slider);

}  // namespace ovk

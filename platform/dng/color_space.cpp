/*
 * Turns the chromaticities of an RGB space into a pair of inverse matrices. Each Get() builds its
 * space on the first call and returns the same object from then on.
 */
#include "platform/dng/color_space.h"

dng_color_space::dng_color_space(dng_xy_coord red, dng_xy_coord green, dng_xy_coord blue, dng_xy_coord white) {
    const dng_matrix primaries{{red.x, green.x, blue.x},
                               {red.y, green.y, blue.y},
                               {1 - red.x - red.y, 1 - green.x - green.y, 1 - blue.x - blue.y}};
    // The primaries' columns fix only their direction. Solving for the white finds how much of
    // each makes RGB 1, 1, 1 the white with Y = 1. Primaries on one line have no inverse, and
    // value() throws.
    const dng_vector amountsInWhite = Invert(primaries).value() * XYtoXYZ(white);
    m_toPCS = MapWhiteMatrix(white, kD50White) * primaries * amountsInWhite.AsDiagonal();
    m_fromPCS = Invert(m_toPCS).value();
}

const dng_color_space& dng_space_sRGB::Get() {
    static const dng_color_space space({0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, kD65White);
    return space;
}

const dng_color_space& dng_space_AdobeRGB::Get() {
    static const dng_color_space space({0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}, kD65White);
    return space;
}

const dng_color_space& dng_space_ColorMatch::Get() {
    static const dng_color_space space({0.630, 0.340}, {0.295, 0.605}, {0.150, 0.075}, kD50White);
    return space;
}

const dng_color_space& dng_space_ProPhoto::Get() {
    static const dng_color_space space({0.7347, 0.2653}, {0.1596, 0.8404}, {0.0366, 0.0001}, kD50White);
    return space;
}

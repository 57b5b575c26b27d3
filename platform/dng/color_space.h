// The standard RGB spaces, as matrices between linear RGB and the PCS (CIE XYZ relative to D50).
#pragma once

#include "platform/dng/chromaticity.h"

class dng_color_space {
public:
    // From the chromaticities of the primaries and of the white, which is adapted to D50.
    dng_color_space(dng_xy_coord red, dng_xy_coord green, dng_xy_coord blue, dng_xy_coord white);

    const dng_matrix& MatrixToPCS() const { return m_toPCS; }
    const dng_matrix& MatrixFromPCS() const { return m_fromPCS; }

private:
    dng_matrix m_toPCS;
    dng_matrix m_fromPCS;
};

struct dng_space_sRGB {
    static const dng_color_space& Get();
};

struct dng_space_AdobeRGB {
    static const dng_color_space& Get();
};

struct dng_space_ColorMatch {
    static const dng_color_space& Get();
};

struct dng_space_ProPhoto {
    static const dng_color_space& Get();
};

// CIE 1931 chromaticities and adaptation between white points.
#pragma once

#include "platform/dng/matrix.h"

struct dng_xy_coord {
    double x = 0;
    double y = 0;

    bool operator==(const dng_xy_coord&) const = default;
};

// The white of the profile connection space (PCS), and that of daylight displays.
inline constexpr dng_xy_coord kD50White{0.3457, 0.3585};
inline constexpr dng_xy_coord kD65White{0.3127, 0.3290};

// XYZ with Y = 1. A chromaticity that no light has is first moved inside the triangle x, y, z > 0.
dng_vector XYtoXYZ(dng_xy_coord xy);

// D50 for a colour without a positive, finite sum.
dng_xy_coord XYZtoXY(const dng_vector& xyz);

// The linear Bradford transform of XYZ values seen under the white `from` to those seen under `to`.
dng_matrix MapWhiteMatrix(dng_xy_coord from, dng_xy_coord to);

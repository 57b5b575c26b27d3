// A white point as correlated colour temperature and tint.
#pragma once

#include "platform/dng/chromaticity.h"

// Tint is the distance from the black-body locus in CIE 1960 uv, times 3000. It is positive for a greenish light,
// whose correction turns the picture towards magenta. Temperatures below 1667 K count as 1667 K.
class dng_temperature {
public:
    dng_temperature(double kelvin, double tint) : m_kelvin(kelvin), m_tint(tint) {}
    explicit dng_temperature(dng_xy_coord white);

    double Temperature() const { return m_kelvin; }
    double Tint() const { return m_tint; }
    dng_xy_coord Get_xy_coord() const;

private:
    double m_kelvin;
    double m_tint;
};

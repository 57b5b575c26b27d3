#pragma once

#include <array>

#include "platform/types.h"

namespace ovk {

// The curve value^(1 / gamma), truncated, for 8-bit and 5-bit samples.
struct CGammaTable {
    double gamma = 0.0;  // What the tables were built for; 0 before the first Build.
    std::array<BYTE, 256> t8{};
    std::array<WORD, 32> t5{};

    // A gamma of 0 counts as 1. Does nothing if the tables already hold this gamma.
    void Build(double newGamma);
};

}  // namespace ovk

// Rows between full-range BT.601 YCbCr and RGB, in 14-bit fixed point. The converters have no state, so one may
// serve many threads. Steps count samples from one pixel to the next.
#pragma once

#include "platform/types.h"

namespace ovk {

struct CYCbCrToRGB {
    // Writes blue, green and red, and leaves a fourth byte alone.
    static void ConvertRow(const BYTE* y, const BYTE* cb, const BYTE* cr, BYTE* out, int count, int outStep);
    // Writes red, green, blue and a fourth word of 0.
    static void ConvertRow16(const WORD* y, const WORD* cb, const WORD* cr, WORD* out, int count, int outStep);
};

struct CRGBToYCbCr {
    static void ConvertRow(const BYTE* bgr, BYTE* y, BYTE* cb, BYTE* cr, int count, int inStep);
};

struct CRGBToYCbCr16 {
    static void ConvertRow(const WORD* rgb, WORD* y, WORD* cb, WORD* cr, int count, int inStep);
};

}  // namespace ovk

#pragma once

#include <vector>

#include "platform/types.h"

namespace ovk {

// A 3 x 3 sharpening of an image that arrives row by row. The image's border is left as it is.
class CRowSharpener {
public:
    // `bitCount` is 8 or 24.
    void Init(int width, int height, int bitCount);

    // True if a row was written to `out`. The output lags one row, so one push more than the image has rows fetches
    // the last; that push does not read `in`. An image under 3 pixels wide or high is passed through without lag.
    bool PushRow(const BYTE* in, BYTE* out);

private:
    void SharpenRow(BYTE* out) const;

    int m_width = 0;
    int m_height = 0;
    int m_pixelBytes = 0;
    int m_count = 0;
    std::vector<BYTE> m_prev;
    std::vector<BYTE> m_cur;
    std::vector<BYTE> m_next;
};

}  // namespace ovk

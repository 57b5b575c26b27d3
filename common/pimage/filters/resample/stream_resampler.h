#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/pimage/filters/resample/row_sharpener.h"
#include "platform/bitmap_info.h"

namespace ovk {

// Shrinks an image by area averaging while it arrives row by row, holding only a few rows.
//
// Destination pixel k is centred on the source position k x source size / destination size, so the first pixel of
// each axis covers half the area of the others.
class CStreamResampler {
public:
    struct Setup {
        SIZE srcSize;
        SIZE dstSize;                      // At least 1 x 1, and no side larger than the source's.
        int srcBitCount = 24;              // 1, 4, 8, 16 (5-5-5) or 24.
        bool grey = false;                 // The colour table is grey: rows come out with 8 bits instead of 24.
        std::span<const RGBQUAD> palette;  // Copied. An index beyond it is black.
        bool sharpen = false;
    };

    // Starts a new image.
    void Init(const Setup& setup);
    void Free() { *this = CStreamResampler(); }

    // Takes the next source row; true if the next destination row was written to `dstRow`. When the source has run
    // out, push its last row again until all rows are written.
    bool PushRow(const BYTE* srcRow, BYTE* dstRow);

private:
    const BYTE* ReadRow(const BYTE* srcRow);
    void FinishRow(const BYTE* samples);
    void AccumulateRow(const BYTE* samples, int weight);
    template <int Channels>
    void ShrinkRow(BYTE* out) const;

    int m_srcWidth = 0;
    int m_dstWidth = 0;
    int m_dstHeight = 0;
    int m_srcBitCount = 0;
    bool m_grey = false;
    bool m_sharpen = false;
    std::array<RGBQUAD, 256> m_palette{};

    // The weight of one source column and row, where a destination pixel collects 4096.
    int m_xStep = 0;
    int m_yStep = 0;
    int m_need = 0;  // The weight that the destination row in progress still lacks.
    int m_rowsOut = 0;

    // Samples of the output format; all but the last at the source's width.
    std::vector<BYTE> m_expandedRow;
    std::vector<std::uint32_t> m_sums;
    std::vector<BYTE> m_finishedRow;
    std::vector<BYTE> m_shrunkRow;
    CRowSharpener m_sharpener;
};

}  // namespace ovk

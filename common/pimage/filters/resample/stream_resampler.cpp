/*
 * Averages areas in fixed point, first down the columns and then along the row. PushRow adds each
 * source row to running sums by weight; when a destination row has its full weight, FinishRow
 * turns the sums into samples and ShrinkRow narrows them to the target width. If asked for, the
 * sharpener takes the narrowed row and hands out the one before. Init must run before the first
 * row of each image.
 */
#include "common/pimage/filters/resample/stream_resampler.h"

#include <algorithm>

#include "common/pimage/image/packed_pixels.h"
#include "platform/numeric.h"

namespace ovk {
namespace {

constexpr int kWeightBits = 12;
constexpr int kWhole = 1 << kWeightBits;
constexpr int kHalf = kWhole / 2;

// With a step of 0 no pixel would ever be finished.
int StepOf(int srcSize, int dstSize) {
    // Shrinking 1000 pixels to 300 gives 1228.8, rounded to 1229.
    return std::max(MulDiv(dstSize, kWhole, srcSize), 1);
}

// The first destination pixel collects only 2048, half the weight of the others, so it is divided
// by 2048 instead of 4096.
int ShiftOf(int dstIndex) {
    return dstIndex == 0 ? kWeightBits - 1 : kWeightBits;
}

RGBQUAD ReadColor555(const BYTE* pixel) {
    const int word = pixel[0] | pixel[1] << 8;
    // Adding 16 before the division rounds to the nearest level: 16 becomes 4096 / 31 = 132, and
    // 31 becomes 255.
    const auto field = [word](int shift) { return static_cast<BYTE>(((word >> shift & 31) * 255 + 16) / 31); };
    return {field(0), field(5), field(10), 0};
}

}  // namespace

void CStreamResampler::Init(const Setup& setup) {
    // Besides dropping the old image, this empties the vectors, so that the resize below fills the
    // sums with zeros.
    Free();
    m_srcWidth = setup.srcSize.cx;
    m_dstWidth = setup.dstSize.cx;
    m_dstHeight = setup.dstSize.cy;
    m_srcBitCount = setup.srcBitCount;
    m_grey = setup.grey;
    m_sharpen = setup.sharpen;
    std::copy_n(setup.palette.begin(), std::min(setup.palette.size(), m_palette.size()), m_palette.begin());

    m_xStep = StepOf(m_srcWidth, m_dstWidth);
    m_yStep = StepOf(setup.srcSize.cy, m_dstHeight);
    m_need = kHalf;

    const std::size_t channels = m_grey ? 1 : 3;
    m_sums.resize(m_srcWidth * channels);
    m_expandedRow.resize(m_sums.size());
    m_finishedRow.resize(m_sums.size());
    m_shrunkRow.resize(m_dstWidth * channels);
    if (m_sharpen) m_sharpener.Init(m_dstWidth, m_dstHeight, m_grey ? 8 : 24);
}

bool CStreamResampler::PushRow(const BYTE* srcRow, BYTE* dstRow) {
    // The sharpener still holds the last row at this point, and one more push releases it.
    if (m_rowsOut == m_dstHeight) return m_sharpen && m_sharpener.PushRow(m_shrunkRow.data(), dstRow);

    const BYTE* samples = ReadRow(srcRow);
    int available = m_yStep;
    bool written = false;
    // The source row may straddle two destination rows: one part completes the current row and the
    // rest opens the next. With 4 rows shrunk to 3 the step is 3072: row 0 gives 2048 to the first
    // output and 1024 to the second, which row 1 completes with 3072. FinishRow has to run before
    // m_need and m_rowsOut change, and before AccumulateRow, since it resets the sums.
    if (available >= m_need) {
        FinishRow(samples);
        BYTE* shrunk = m_sharpen ? m_shrunkRow.data() : dstRow;
        m_grey ? ShrinkRow<1>(shrunk) : ShrinkRow<3>(shrunk);
        written = !m_sharpen || m_sharpener.PushRow(shrunk, dstRow);
        available -= m_need;
        m_need += kWhole;
        ++m_rowsOut;
    }
    AccumulateRow(samples, available);
    m_need -= m_yStep;
    return written;
}

const BYTE* CStreamResampler::ReadRow(const BYTE* srcRow) {
    if (m_srcBitCount == 24) return srcRow;
    BYTE* out = m_expandedRow.data();
    for (int x = 0, width = m_srcWidth; x < width; ++x) {
        const RGBQUAD color = m_srcBitCount == 16 ? ReadColor555(srcRow + sizeof(WORD) * x)
                                                  : m_palette[GetPackedPixel(srcRow, x, m_srcBitCount)];
        // A grey table has equal channels, so one of them is enough.
        if (m_grey) {
            *out++ = color.rgbGreen;
        } else {
            *out++ = color.rgbBlue;
            *out++ = color.rgbGreen;
            *out++ = color.rgbRed;
        }
    }
    return m_expandedRow.data();
}

void CStreamResampler::FinishRow(const BYTE* samples) {
    const auto finish = [weight = static_cast<std::uint16_t>(m_need), shift = ShiftOf(m_rowsOut)](std::uint32_t sum,
                                                                                                  BYTE sample) {
        return static_cast<BYTE>((sum + sample * weight) >> shift);
    };
    std::transform(m_sums.begin(), m_sums.end(), samples, m_finishedRow.begin(), finish);
    // Starting at half of 4096 makes the later shift round to nearest. The largest sum, 255 x 4096
    // + 2048, still shifts down to 255, so no clamp is needed.
    std::ranges::fill(m_sums, kHalf);
}

void CStreamResampler::AccumulateRow(const BYTE* samples, int weight) {
    std::transform(m_sums.begin(), m_sums.end(), samples, m_sums.begin(),
                   [weight = static_cast<std::uint16_t>(weight)](std::uint32_t sum, BYTE sample) {
                       return sum + sample * weight;
                   });
}

template <int Channels>
void CStreamResampler::ShrinkRow(BYTE* out) const {
    // At equal widths the step is 4096, and the loop below would mix each pixel with its
    // neighbour.
    if (m_srcWidth == m_dstWidth) {
        std::ranges::copy(m_finishedRow, out);
        return;
    }
    const BYTE* pixel = m_finishedRow.data();
    const BYTE* const lastPixel = pixel + m_finishedRow.size() - Channels;
    const int step = m_xStep;
    std::array<int, Channels> sums{};
    int need = kHalf;
    for (int x = 0, width = m_dstWidth; x < width;) {
        int available = step;
        // The same bookkeeping as in PushRow, along the row: 10, 20, 30, 40 shrunk to three pixels
        // gives 10, 18, 33.
        if (available >= need) {
            for (int channel = 0; channel < Channels; ++channel) {
                *out++ = static_cast<BYTE>((pixel[channel] * need + sums[channel]) >> ShiftOf(x));
            }
            sums.fill(kHalf);
            available -= need;
            need += kWhole;
            ++x;
        }
        for (int channel = 0; channel < Channels; ++channel) sums[channel] += pixel[channel] * available;
        need -= step;
        // A step that was rounded down uses the row up early; its last pixel then fills the rest.
        if (pixel != lastPixel) pixel += Channels;
    }
}

}  // namespace ovk

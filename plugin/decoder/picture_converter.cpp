/*
 * Converts planar samples to BGR rows along one of two paths. Plain 8-bit full-range BT.601
 * pictures go to the library's converter, and others through a linear formula for each channel,
 * worked out from the matrix and the sample ranges. Both paths take their chroma from ForEachRow,
 * which repeats subsampled values to the full width and height. ConvertPicture picks the path and
 * splits large images into bands, which have their own row buffers and share only the picture and
 * the target.
 */
#include "plugin/decoder/picture_converter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"
#include "common/pimage/image/ycbcr.h"
#include "platform/numeric.h"

namespace ovk::heic {
namespace {

// Serves as the number of planes, of output channels and of bytes in an output pixel.
constexpr int kChannels = 3;
constexpr double kWhite = 255;
// For less, such as a grid's tile, waking other threads costs more than they save.
constexpr int kLeastParallelPixels = 1 << 20;

// Green is not stored, since the three weights add up to 1.
struct LumaWeights {
    double red;
    double blue;

    bool operator==(const LumaWeights&) const = default;
};

// Unspecified and unknown code points take the BT.601 weights by default. ToBgrMatrix handles
// Identity and YCgCo before it calls this.
constexpr LumaWeights WeightsOf(ColorMatrix matrix) {
    switch (matrix) {
        case ColorMatrix::Bt709:
            return {0.2126, 0.0722};
        case ColorMatrix::Fcc:
            return {0.30, 0.11};
        case ColorMatrix::Smpte240:
            return {0.212, 0.087};
        case ColorMatrix::Bt2020:
        case ColorMatrix::Bt2020ConstantLuminance:
            return {0.2627, 0.0593};
        default:
            return {0.299, 0.114};
    }
}

// Blue, green and red as sums of luma (0 to 1), Cb and Cr (-0.5 to 0.5).
using Matrix = std::array<std::array<double, kChannels>, kChannels>;

// Rows are blue, green and red; columns are luma, Cb and Cr. With Identity the luma plane holds
// green, Cb blue and Cr red. BT.601 gives 2 * (1 - 0.114) = 1.772 for Cb to blue and 2 * (1 -
// 0.299) = 1.402 for Cr to red.
constexpr Matrix ToBgrMatrix(ColorMatrix matrix) {
    if (matrix == ColorMatrix::Identity) return {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
    if (matrix == ColorMatrix::YCgCo) return {{{1, -1, -1}, {1, 1, 0}, {1, -1, 1}}};
    const LumaWeights weights = WeightsOf(matrix);
    const double green = 1 - weights.red - weights.blue;
    const double cbToBlue = 2 * (1 - weights.blue);
    const double crToRed = 2 * (1 - weights.red);
    return {{{1, cbToBlue, 0}, {1, -cbToBlue * weights.blue / green, -crToRed * weights.red / green}, {1, 0, crToRed}}};
}

// A sample stands for (sample - zero) / extent.
struct SampleRange {
    double zero;
    double extent;
};

// Needs at least 8 bits, or the shift would be negative. Ten bits make the step 4, so limited luma
// has zero 64 and extent 876, and limited chroma has zero 512 and extent 896. Full-range luma runs
// from 0 to 1023.
SampleRange RangeOf(int bits, bool isChroma, bool fullRange) {
    const double step = 1 << (bits - 8);
    if (fullRange) return {isChroma ? 128 * step : 0, 256 * step - 1};
    return isChroma ? SampleRange{128 * step, 224 * step} : SampleRange{16 * step, 219 * step};
}

// One output channel from raw samples. The offset includes the half that rounds.
struct ChannelFormula {
    std::array<float, kChannels> factors;
    float offset;
};

std::array<ChannelFormula, kChannels> MakeFormulas(const PlanarPicture& picture) {
    const ColorEncoding& encoding = picture.encoding;
    // Under Identity the second and third planes hold colours, not differences, so their zero must
    // not lie in the middle of the range.
    const bool hasChroma = encoding.matrix != ColorMatrix::Identity;
    const SampleRange ranges[] = {RangeOf(picture.luma.bits, false, encoding.fullRange),
                                  RangeOf(picture.cb.bits, hasChroma, encoding.fullRange),
                                  RangeOf(picture.cr.bits, hasChroma, encoding.fullRange)};
    const Matrix matrix = ToBgrMatrix(encoding.matrix);
    std::array<ChannelFormula, kChannels> formulas{};
    for (int channel = 0; channel < kChannels; ++channel) {
        double offset = 0.5;
        for (int plane = 0; plane < kChannels; ++plane) {
            // For limited 8-bit luma the factor is 255 / 219, about 1.164, and luma's share of the
            // offset is about -18.63. With neutral chroma, sample 16 then gives 0.5 and sample 235
            // gives 255.5, which end as 0 and 255.
            const double factor = kWhite * matrix[channel][plane] / ranges[plane].extent;
            formulas[channel].factors[plane] = static_cast<float>(factor);
            offset -= factor * ranges[plane].zero;
        }
        formulas[channel].offset = static_cast<float>(offset);
    }
    return formulas;
}

// The size of `row` sets the output width. It must not overlap the samples, as both pointers are
// restricted.
template <class Sample, class Value>
void SpreadSamples(const Sample* __restrict samples, bool twice, std::vector<Value>& row) {
    Value* __restrict out = row.data();
    const std::size_t width = row.size();
    if (!twice) {
        std::copy_n(samples, width, out);
        return;
    }
    for (std::size_t x = 0; x < width / 2; ++x) out[2 * x] = out[2 * x + 1] = samples[x];
    // An odd width has one sample more than it has pairs: for width 5, samples 0 and 1 fill four
    // places and sample 2 fills the last.
    if (width % 2 != 0) out[width - 1] = samples[width / 2];
}

template <class Value>
void LoadRow(const SamplePlane& plane, int y, bool halfWidth, std::vector<Value>& row) {
    // The stride counts bytes, even for two-byte samples, so it is applied before the cast.
    const BYTE* samples = plane.samples + y * plane.stride;
    // Rows of BYTE have no branch for wide samples, so they suit only planes of 8 bits.
    if constexpr (sizeof(Value) > 1) {
        if (plane.bits > 8) return SpreadSamples(reinterpret_cast<const WORD*>(samples), halfWidth, row);
    }
    SpreadSamples(samples, halfWidth, row);
}

// Calls `convert(y, cb, cr)` for the rows [begin, end), with chroma at full width.
template <class Value>
void ForEachRow(const PlanarPicture& picture, int width, int begin, int end, auto&& convert) {
    std::vector<Value> cb(width);
    std::vector<Value> cr(width);
    for (int y = begin; y < end; ++y) {
        // Two rows share one chroma row, which is loaded at the even one. A band may begin at an
        // odd row, though: starting at 5, it must load chroma row 2 itself.
        if (y == begin || !picture.halfHeightChroma || y % 2 == 0) {
            const int chromaRow = picture.halfHeightChroma ? y / 2 : y;
            LoadRow(picture.cb, chromaRow, picture.halfWidthChroma, cb);
            LoadRow(picture.cr, chromaRow, picture.halfWidthChroma, cr);
        }
        convert(y, cb.data(), cr.data());
    }
}

// Eight bits, full range and BT.601, as in a JPEG file: what the library's own converter knows.
bool IsPlainYCbCr(const PlanarPicture& picture) {
    // Comparing matrices instead of code points lets Unspecified and unknown values, which also
    // give the BT.601 matrix, take this path.
    return picture.luma.bits == 8 && picture.cb.bits == 8 && picture.cr.bits == 8 && picture.encoding.fullRange &&
           ToBgrMatrix(picture.encoding.matrix) == ToBgrMatrix(ColorMatrix::Bt601);
}

void ConvertPlainRows(const PlanarPicture& picture, Rows<layout::BGR24> target, int begin, int end) {
    ForEachRow<BYTE>(picture, target.Width(), begin, end, [&](int y, const BYTE* cb, const BYTE* cr) {
        CYCbCrToRGB::ConvertRow(picture.luma.samples + y * picture.luma.stride, cb, cr, target.Row(y), target.Width(),
                                kChannels);
    });
}

// Pixels of four bytes, blue lowest, because three would keep the loop from vectorising.
void ApplyFormulas(const std::array<ChannelFormula, kChannels> formulas, const float* luma, const float* cb,
                   const float* cr, DWORD* __restrict pixels, int width) {
    for (int x = 0; x < width; ++x) {
        DWORD pixel = 0;
        for (int channel = 0; channel < kChannels; ++channel) {
            const ChannelFormula& formula = formulas[channel];
            const float value =
                formula.factors[0] * luma[x] + formula.factors[1] * cb[x] + formula.factors[2] * cr[x] + formula.offset;
            // Saturating first keeps a value above 255 or below 0 from reaching the neighbouring
            // channel's bits. The top byte stays zero.
            pixel |= DWORD{platform::Saturate<BYTE>(value)} << 8 * channel;
        }
        pixels[x] = pixel;
    }
}

// Each store but the last spills a byte that the next one overwrites.
void PackPixels(std::span<const DWORD> pixels, BYTE* out) {
    // Copying the first three bytes of a DWORD yields blue, green and red only in this byte order.
    static_assert(std::endian::native == std::endian::little);
    // Needs at least one pixel, or the size would wrap around.
    for (const DWORD pixel : pixels.first(pixels.size() - 1)) {
        std::memcpy(out, &pixel, sizeof pixel);
        out += kChannels;
    }
    // Four bytes here would run past the pixels of the row. Two pixels write bytes 0 to 3 and then
    // 3 to 5.
    std::memcpy(out, &pixels.back(), kChannels);
}

void ConvertGeneralRows(const PlanarPicture& picture, Rows<layout::BGR24> target, int begin, int end) {
    const int width = target.Width();
    const auto formulas = MakeFormulas(picture);
    std::vector<float> luma(width);
    std::vector<DWORD> pixels(width);
    ForEachRow<float>(picture, width, begin, end, [&](int y, const float* cb, const float* cr) {
        LoadRow(picture.luma, y, false, luma);
        ApplyFormulas(formulas, luma.data(), cb, cr, pixels.data(), width);
        PackPixels(pixels, target.Row(y));
    });
}

}  // namespace

// TopDown makes row 0 the top one, as in the planes. A tile of 512 by 512 is converted on the
// calling thread, while 1024 by 1024 already reaches the limit for bands.
void ConvertPicture(const PlanarPicture& picture, const CDIBPtr& target) {
    const Rows<layout::BGR24> rows = Rows<layout::BGR24>(*target).TopDown();
    const auto convertRows = IsPlainYCbCr(picture) ? ConvertPlainRows : ConvertGeneralRows;
    const auto convert = [&](int begin, int end) { convertRows(picture, rows, begin, end); };
    if (std::int64_t{rows.Width()} * rows.Height() < kLeastParallelPixels) {
        convert(0, rows.Height());
    } else {
        ParallelBands(rows.Height(), convert);
    }
}

}  // namespace ovk::heic

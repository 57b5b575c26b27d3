/*
 * Converts rows of samples between YCbCr and RGB with integer products and shifts. Two templates
 * hold the arithmetic, and the public functions choose a layout, which fixes the sample type, the
 * channel order and whether a fourth sample is written. Decoding has to clamp its results;
 * encoding stays in range through its coefficients and rounding.
 */
#include "common/pimage/image/ycbcr.h"

#include <algorithm>

#include "common/pimage/image/pixel_layout.h"

namespace ovk {
namespace {

// Coefficients are scaled by 16384, so 22970 stands for about 1.402. Adding kHalf before the shift
// rounds to nearest.
constexpr int kShift = 14;
constexpr int kHalf = 1 << (kShift - 1);

// The products vectorise where look-ups in tables of them would not; the results are the same. A block is converted
// into planes first, since interleaving in the same loop would keep it scalar.
template <class Layout, class Sample = typename Layout::Sample>
void ToRGB(const Sample* y, const Sample* cb, const Sample* cr, Sample* out, int count, int outStep) {
    constexpr int kCentre = Layout::kLevels / 2;
    constexpr int kBlock = 256;
    using Wide = std::conditional_t<Layout::kBits == 8, std::int16_t, int>;
    // For 8-bit samples the sums lie between about -227 and 480, so narrowing to 16 bits before
    // the clamp loses nothing.
    const auto limit = [](int value) {
        return static_cast<Sample>(std::min<Wide>(std::max<Wide>(static_cast<Wide>(value), 0), Layout::kMax));
    };
    Sample red[kBlock];
    Sample green[kBlock];
    Sample blue[kBlock];
    // `count` may end below 0 after a short last block. The input and output pointers run on from
    // block to block.
    for (; count > 0; count -= kBlock) {
        const int length = std::min(count, kBlock);
        for (int i = 0; i < length; ++i, ++y, ++cb, ++cr) {
            const auto toBlue = static_cast<Wide>(*cb - kCentre);
            const auto toRed = static_cast<Wide>(*cr - kCentre);
            // With y = 100 and cr = 255, the product 22970 * 127 shifts down to 178, and 278 is
            // clamped to 255. Chroma at the centre adds 0, so greys keep their value.
            red[i] = limit(*y + ((22970 * toRed + kHalf) >> kShift));
            green[i] = limit(*y + ((-5638 * toBlue - 11700 * toRed + kHalf) >> kShift));
            blue[i] = limit(*y + ((29032 * toBlue + kHalf) >> kShift));
        }
        for (int i = 0; i < length; ++i, out += outStep) {
            out[Layout::kRed] = red[i];
            out[Layout::kGreen] = green[i];
            out[Layout::kBlue] = blue[i];
            if constexpr (Layout::kHasAlpha) out[Layout::kAlpha] = 0;
        }
    }
}

template <class Layout, class Sample = typename Layout::Sample>
void FromRGB(const Sample* in, Sample* y, Sample* cb, Sample* cr, int count, int inStep) {
    // One below a half, which keeps the largest chroma in range.
    constexpr int kChromaOffset = (Layout::kLevels / 2 << kShift) + kHalf - 1;
    for (int i = 0; i < count; ++i, in += inStep) {
        const int red = in[Layout::kRed];
        const int green = in[Layout::kGreen];
        const int blue = in[Layout::kBlue];
        // The weights add up to 16384, so white gives exactly 255.
        y[i] = static_cast<Sample>((4899 * red + 9617 * green + 1868 * blue + kHalf) >> kShift);
        // The weights of each chroma line add up to 0, which puts greys at the centre, 128 for
        // bytes. Pure blue gives (8192 * 255 + 2097152 + 8191) >> 14 = 255; with a full half it
        // would be 256 and wrap to 0 in the cast.
        cb[i] = static_cast<Sample>((8192 * blue - 5427 * green - 2765 * red + kChromaOffset) >> kShift);
        cr[i] = static_cast<Sample>((8192 * red - 6860 * green - 1332 * blue + kChromaOffset) >> kShift);
    }
}

}  // namespace

void CYCbCrToRGB::ConvertRow(const BYTE* y, const BYTE* cb, const BYTE* cr, BYTE* out, int count, int outStep) {
    ToRGB<layout::BGR24>(y, cb, cr, out, count, outStep);
}

void CYCbCrToRGB::ConvertRow16(const WORD* y, const WORD* cb, const WORD* cr, WORD* out, int count, int outStep) {
    ToRGB<layout::RGBA64>(y, cb, cr, out, count, outStep);
}

void CRGBToYCbCr::ConvertRow(const BYTE* bgr, BYTE* y, BYTE* cb, BYTE* cr, int count, int inStep) {
    FromRGB<layout::BGR24>(bgr, y, cb, cr, count, inStep);
}

void CRGBToYCbCr16::ConvertRow(const WORD* rgb, WORD* y, WORD* cb, WORD* cr, int count, int inStep) {
    FromRGB<layout::RGBA64>(rgb, y, cb, cr, count, inStep);
}

}  // namespace ovk

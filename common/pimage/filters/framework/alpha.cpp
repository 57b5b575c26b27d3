/*
 * Moves alpha between images and grey planes, and scales colours by it. WithAlphaLayout picks the
 * pixel layout, and a null handle or a format without alpha ends there as a failure. Copying,
 * extracting and setting from grey all go through CopyLastChannel, which relies on alpha being the
 * last sample of its pixel. The two multiplying operations share ScaleColorsByAlpha and differ
 * only in their formula.
 */
#include "common/pimage/filters/framework/alpha.h"

#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

// Maps full scale to full scale, 255 * 257 = 65535, so widening and then narrowing gives back the
// same value.
constexpr int kWideningFactor = layout::Gray16::kMax / layout::Gray8::kMax;

template <class Kernel>
auto WithAlphaLayout(const CDIBPtr& image, Kernel&& kernel) {
    return WithLayout<layout::BGRA32, layout::RGBA64>(image ? image->GetFormat() : PixelFormat::Unknown, kernel);
}

// Copies the last sample of every pixel: alpha, or grey.
template <class From, class To>
void CopyLastChannel(const CDIB& src, const CDIB& dst) {
    const ConstRows<From> from(src);
    const Rows<To> to(dst);
    ParallelRows(from.Height(), [&](int y) {
        // Starts at the last sample of the first pixel; stepping by whole pixels then stays on
        // that channel. For grey, with its single channel, the offset is 0.
        const auto* const in = from.Row(y) + From::kChannels - 1;
        auto* const out = to.Row(y) + To::kChannels - 1;
        for (std::ptrdiff_t x = 0, width = from.Width(); x < width; ++x) {
            int value = in[x * From::kChannels];
            if constexpr (From::kBits < To::kBits) value *= kWideningFactor;
            // The division truncates, so a 16-bit value of 256 becomes 0.
            if constexpr (From::kBits > To::kBits) value /= kWideningFactor;
            out[x * To::kChannels] = static_cast<typename To::Sample>(value);
        }
    });
}

// A copy in which each colour is `scale(colour, alpha, full scale)`.
template <class Scale>
CDIBPtr ScaleColorsByAlpha(const CDIBPtr& src, Scale scale) {
    return WithAlphaLayout(src, [&]<class Layout>(Layout) {
        return MapPixels<Layout>(src, CreateDIBLike(*src), {}, [&](const auto* in, auto* out) {
            const auto alpha = in[Layout::kAlpha];
            for (int channel = 0; channel < Layout::kColorChannels; ++channel) {
                out[channel] = Layout::Clamp(scale(in[channel], alpha, Layout::kMax));
            }
            out[Layout::kAlpha] = alpha;
        });
    });
}

}  // namespace

bool CopyAlphaChannel(const CDIBPtr& src, const CDIBPtr& dst) {
    if (!src || !dst || src->GetSize() != dst->GetSize() || src->GetFormat() != dst->GetFormat()) return false;
    // Nothing to copy, but the answer must still be false for an image without alpha.
    if (src == dst) return src->HasAlpha();
    return WithAlphaLayout(src, [&]<class Layout>(Layout) { CopyLastChannel<Layout, Layout>(*src, *dst); });
}

CDIBPtr ExtractAlphaAsGrayDIB(const CDIBPtr& src) {
    return WithAlphaLayout(src, [&]<class Layout>(Layout) {
        using Gray = GrayLayoutOf<Layout>;
        CDIBPtr gray = CreateDIB(src->GetWidth(), src->GetHeight(), Gray::kFormat);
        if (gray) CopyLastChannel<Layout, Gray>(*src, *gray);
        return gray;
    });
}

bool SetAlphaFromGrayDIB(const CDIBPtr& gray, const CDIBPtr& dst) {
    if (!gray || !dst || gray->GetSize() != dst->GetSize()) return false;
    return WithAlphaLayout(dst, [&]<class Layout>(Layout) {
        // Fails as well if `gray` is not in a grey layout, before anything is written.
        return WithGrayLayout(gray->GetFormat(), [&]<class Gray>(Gray) { CopyLastChannel<Gray, Layout>(*gray, *dst); });
    });
}

bool SetAlphaOpaque(const CDIBPtr& dib) {
    return WithAlphaLayout(dib, [&]<class Layout>(Layout) {
        // Works in place and writes only the alpha sample, so the colours stay as they are.
        MapPixels<Layout>(dib, dib, {}, [](const auto*, auto* out) { out[Layout::kAlpha] = Layout::kMax; });
    });
}

// With 8 bits, colour 200 at alpha 128 gives 100.4 and is stored as 100.
CDIBPtr PremultiplyAlphaDIB(const CDIBPtr& src) {
    return ScaleColorsByAlpha(src, [](float color, float alpha, float max) { return color * (alpha * (1.0f / max)); });
}

// Not an exact inverse: that 100 at alpha 128 comes back as 199. A colour larger than its alpha
// exceeds full scale and is clamped.
CDIBPtr UnpremultiplyAlphaDIB(const CDIBPtr& src) {
    // In single precision the 16-bit product is inexact, and an opaque pixel would lose a level.
    return ScaleColorsByAlpha(
        src, [](double color, double alpha, double max) { return alpha > 0.0 ? color * max / alpha : 0.0; });
}

}  // namespace ovk

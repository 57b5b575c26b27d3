/*
 * Converts a colour image into separate Y, Cb and Cr planes and back, choosing the converter by
 * sample depth. Splitting goes through SplitPlanes row by row, while merging works in bands so
 * that each band can reuse one alpha buffer. Neither checks its source image for null, and merging
 * needs all three planes present, so callers must test for a failed split first.
 */
#include "common/pimage/filters/denoise/planes.h"

#include <vector>

#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/ycbcr.h"

namespace ovk {

YCbCrPlanes SplitYCbCr(const CDIBPtr& image, Progress progress) {
    return WithColorLayout(LayoutFormatOfDepth(image->GetBitCount()), [&]<class Layout>(Layout) {
        using Converter = std::conditional_t<Layout::kBits == 8, CRGBToYCbCr, CRGBToYCbCr16>;
        return SplitPlanes<Layout, GrayLayoutOf<Layout>>(
            *image, progress, [&](const auto* row, auto* y, auto* cb, auto* cr) {
                Converter::ConvertRow(row, y, cb, cr, image->GetWidth(), Layout::kChannels);
            });
    });
}

CDIBPtr MergeYCbCr(const YCbCrPlanes& planes, const CDIBPtr& source, const CDIBPtr& target, Progress progress) {
    if (!target) return {};
    return WithColorLayout(LayoutFormatOfDepth(source->GetBitCount()), [&]<class Layout>(Layout) {
        const ConstRows<GrayLayoutOf<Layout>> luma(*planes[0]), blue(*planes[1]), red(*planes[2]);
        const ConstRows<Layout> from(*source);
        const Rows<Layout> to(*target);
        const int width = to.Width();
        // Cancelling gives an empty result but does not undo finished rows, so a target that is
        // also the source may be left partly rewritten.
        const bool done = ParallelBands(to.Height(), progress.Truncating(), [&](int begin, int end) {
            // Set aside first, because the 16-bit converter overwrites the fourth sample.
            std::vector<typename Layout::Sample> alpha(Layout::kHasAlpha ? width : 0);
            for (int y = begin; y < end; ++y) {
                // Must come before the conversion, since `target` may be `source`. Without an
                // alpha channel the buffer is empty and both alpha loops do nothing.
                for (int x = 0; x < std::ssize(alpha); ++x) alpha[x] = from.Pixel(x, y)[Layout::kAlpha];
                if constexpr (Layout::kBits == 8) {
                    CYCbCrToRGB::ConvertRow(luma.Row(y), blue.Row(y), red.Row(y), to.Row(y), width, Layout::kChannels);
                } else {
                    CYCbCrToRGB::ConvertRow16(luma.Row(y), blue.Row(y), red.Row(y), to.Row(y), width,
                                              Layout::kChannels);
                }
                // Also carries alpha over to a separate target, as the planes hold none.
                for (int x = 0; x < std::ssize(alpha); ++x) to.Pixel(x, y)[Layout::kAlpha] = alpha[x];
            }
        });
        return done ? target : CDIBPtr();
    });
}

}  // namespace ovk

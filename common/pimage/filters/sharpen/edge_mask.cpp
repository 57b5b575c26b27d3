/*
 * Limits sharpening to the edges of an image. MakeEdgeMask makes a grey, slightly blurred copy and
 * stores the strength of its gradient at each pixel. BlendWithMask later turns these levels into
 * weights and mixes source and sharpened pixels, writing over the sharpened result. The mask is 8
 * or 16 bits deep independently of the layout being blended, so the blend is instantiated for each
 * pairing of the two.
 */
#include "common/pimage/filters/sharpen/edge_mask.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/pimage/filters/framework/filter_rows.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
#include "common/pimage/image/convert/convert.h"

namespace ovk {
namespace {

using platform::SaturateRoundEven;

CDIBPtr GrayCopy(const CDIBPtr& image) {
    // Deep images keep 16 bits, so that faint gradients are not lost to rounding.
    const bool deep = image->GetFormat() == PixelFormat::Gray16 || image->GetFormat() == PixelFormat::RGBA64;
    return ConvertPixelFormat(image, deep ? PixelFormat::Gray16 : PixelFormat::Gray8);
}

// The blur keeps single noisy pixels from showing up as edges.
CDIBPtr Smooth(const CDIBPtr& gray) {
    CGaussianBlurParams params;
    params.radius = 1.0f;
    return CGaussianBlur().Run(gray, params);
}

template <class Gray>
bool WriteGradients(ConstRows<Gray> gray, Rows<Gray> mask, Progress progress) {
    const int width = gray.Width();
    // The three rows start at `first` and the result goes to the middle one, hence two rows fewer
    // than the image has. The outermost rows and columns have no full neighbourhood and are not
    // written.
    return ParallelRows(gray.Height() - 2, progress, [&](int first) {
        const auto* const below = gray.Row(first);
        const auto* const row = gray.Row(first + 1);
        const auto* const above = gray.Row(first + 2);
        auto* const out = mask.Row(first + 1);
        for (int x = 1; x < width - 1; ++x) {
            // These are Sobel sums: a straight vertical step of 50 levels gives 4 x 50 = 200, and
            // steps from 64 up saturate in 8 bits. They are squared as floats because squares of
            // 16-bit sums can exceed an int.
            const auto across = static_cast<float>(below[x - 1] + 2 * row[x - 1] + above[x - 1] - below[x + 1] -
                                                   2 * row[x + 1] - above[x + 1]);
            const auto upward = static_cast<float>(below[x - 1] + 2 * below[x] + below[x + 1] - above[x - 1] -
                                                   2 * above[x] - above[x + 1]);
            out[x] = SaturateRoundEven<typename Gray::Sample>(std::sqrt(across * across + upward * upward));
        }
    });
}

// The share of the sharpened image for each level of the mask.
std::vector<double> EdgeWeights(int maskMax, int maskAmount) {
    // A table saves an exponential per pixel. An amount of 0 or less returns early with full
    // sharpening, which also avoids dividing by zero. For an 8-bit mask and an amount of 50,
    // levels up to 18 get weight 0 and those from 206 on get 1; a larger amount moves both limits
    // up.
    std::vector<double> weights(maskMax + 1, 1.0);
    if (maskAmount <= 0) return weights;
    for (int level = 0; level <= maskMax; ++level) {
        const double edge = static_cast<double>(level) / maskMax;
        weights[level] = std::clamp(1.3 - 1.5 * std::exp(-edge / (maskAmount * 0.01)), 0.0, 1.0);
    }
    return weights;
}

template <class Layout, class Gray>
bool BlendRows(ConstRows<Layout> src, Rows<Layout> result, ConstRows<Gray> mask, POINT maskOrigin,
               const SharpenArea& area, EdgeBlend blend, Progress progress) {
    const std::vector<double> weights = EdgeWeights(Gray::kMax, blend.maskAmount);
    return ParallelRows(area.height, progress, [&](int row) {
        const auto* in = src.Pixel(area.sourceX, area.sourceY + row);
        const auto* const edges = mask.Pixel(maskOrigin.x, maskOrigin.y + row);
        auto* out = result.Pixel(area.resultX, row);
        for (int x = 0; x < area.width; ++x, in += Layout::kChannels, out += Layout::kChannels) {
            const double weight = weights[edges[x]];
            // Alpha is skipped and stays as the result has it. A source of 100 and a sharpened 140
            // at weight 0.25 give 110. The output is also an input, so a second call would blend
            // again.
            for (int channel = 0; channel < Layout::kColorChannels; ++channel) {
                const double value =
                    blend.showMask ? weight * Layout::kMax : in[channel] * (1.0 - weight) + out[channel] * weight;
                out[channel] = SaturateRoundEven<typename Layout::Sample>(static_cast<float>(value));
            }
        }
    });
}

}  // namespace

EdgeMap MakeEdgeMask(const CDIBPtr& image, Progress progress) {
    const CDIBPtr gray = GrayCopy(image);
    const CDIBPtr mask = gray ? CreateDIBLike(*gray) : CDIBPtr();
    // Catches a failed grey copy as well as a failed mask; the caller then gets a map without an
    // image.
    if (!mask) return {};
    // Without its blur the map stays all zero, so that a blend keeps the source.
    const CDIBPtr smooth = Smooth(gray);
    if (!smooth) return {.mask = mask};
    const bool done = WithGrayLayout(smooth->GetFormat(), [&]<class Gray>(Gray) {
        return WriteGradients(ConstRows<Gray>(*smooth), Rows<Gray>(*mask), progress);
    });
    // A map that was stopped halfway is dropped, not returned in part.
    return done ? EdgeMap{.mask = mask, .complete = true} : EdgeMap{.cancelled = true};
}

bool BlendWithMask(const CDIB& src, const CDIB& result, const CDIB& mask, const SharpenArea& area, EdgeBlend blend,
                   Progress progress) {
    // A mask of the result's size is read in the result's coordinates, any other in the source's.
    // For an area at (100, 50) of a 400 x 300 source with a 200 x 100 result, a 400 x 300 mask is
    // read from (100, 50).
    const POINT origin =
        mask.GetSize() == result.GetSize() ? POINT{area.resultX, 0} : POINT{area.sourceX, area.sourceY};
    const bool covers = origin.x + area.width <= mask.GetWidth() && origin.y + area.height <= mask.GetHeight();
    const bool gray = mask.GetFormat() == PixelFormat::Gray8 || mask.GetFormat() == PixelFormat::Gray16;
    // An unsuitable mask is no failure: the result stays fully sharpened, and true does not prove
    // that a blend took place.
    if (!covers || !gray) return true;
    return WithAnyLayout(LayoutFormatOfDepth(src.GetBitCount()), [&]<class Layout>(Layout) {
        return WithGrayLayout(mask.GetFormat(), [&]<class Gray>(Gray) {
            return BlendRows(ConstRows<Layout>(src), Rows<Layout>(result), ConstRows<Gray>(mask), origin, area, blend,
                             progress);
        });
    });
}

}  // namespace ovk

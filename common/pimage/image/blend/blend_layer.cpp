/*
 * Blends a layer into a destination at an offset, through an optional mask for each of the two.
 * BlendLayer changes the destination itself, while BlendLayerToCopy works on a clone; both convert
 * the layer to the destination's format and go on to BlendLayerImpl. That checks the request, cuts
 * the area to what both images share and packs it all into a BlendJob. BlendArea then takes the
 * cheapest way that fits: a plain copy, compositing through the layer's mask, or BlendRow for the
 * rest. Rows run in parallel, and AreaRow finds the matching samples of all images.
 */
#include "common/pimage/image/blend/blend_layer.h"

#include <cstring>

#include "common/pimage/image/blend/blend_pixel.h"
#include "common/pimage/image/convert/convert.h"
#include "common/pimage/image/convert/direct_converters.h"
#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/packed_pixels.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/pixel_layout.h"
#include "platform/rect.h"

namespace ovk {
namespace {

using platform::SaturateRoundEven;

constexpr int kOpaquePercent = 100;
constexpr int kRowsPerReport = 10;

// A checked request. `area` is where the layer meets the destination, counted from its top.
struct BlendJob {
    // The job holds references and plain pointers and owns nothing, so the images and the
    // parameters must outlive it. The pixels of dst are written although the reference is const.
    const CDIB& dst;
    const CDIB* dstMask;
    const CDIB& layer;
    const CDIB* layerMask;
    const LayerBlendParams& params;
    RECT area;

    int Percent() const { return std::clamp(params.opacityPercent, 0, kOpaquePercent); }
    bool HasMask() const { return dstMask || layerMask; }
    bool IsOpaqueNormal() const { return params.mode == LayerBlendMode::Normal && Percent() == kOpaquePercent; }
    // SourceOver is left out because there the layer's own alpha decides how much of the
    // destination shows through.
    bool IsCopy() const { return IsOpaqueNormal() && !HasMask() && params.alphaMode != LayerAlphaMode::SourceOver; }

    // The memory rows of the area's nth row from the bottom, and the area's first column in the layer.
    int DstRow(int n) const { return dst.GetHeight() - area.bottom + n; }
    // Memory rows start at the bottom of the image, while area counts from the top. With a
    // destination 100 high, a layer 50 high at y = 20 and area.bottom = 30, n = 0 is row 70 of the
    // destination and row 40 of the layer.
    int LayerRow(int n) const { return layer.GetHeight() - (area.bottom - params.y) + n; }
    int LayerLeft() const { return area.left - params.x; }
};

template <class Sample>
Sample* SamplesAt(const CDIB* image, int row, std::ptrdiff_t column, int channels = 1) {
    return image ? reinterpret_cast<Sample*>(image->GetRow(row)) + column * channels : nullptr;
}

// One row of the area in the four images. A missing mask is null.
template <class Layout>
struct AreaRow {
    using Sample = typename Layout::Sample;

    // Each mask is addressed with the row and column of its own image. That stays within bounds
    // only because MaskFits has required equal sizes.
    AreaRow(const BlendJob& job, int n)
        : width(RectWidth(job.area)),
          dst(SamplesAt<Sample>(&job.dst, job.DstRow(n), job.area.left, Layout::kChannels)),
          layer(SamplesAt<Sample>(&job.layer, job.LayerRow(n), job.LayerLeft(), Layout::kChannels)),
          dstMask(SamplesAt<Sample>(job.dstMask, job.DstRow(n), job.area.left)),
          layerMask(SamplesAt<Sample>(job.layerMask, job.LayerRow(n), job.LayerLeft())) {}

    // No mask means full coverage, and two masks multiply. 8-bit grey rounds product / 255, so 255
    // with 255 stays 255; the other formats shift instead, which gives 254 at 8 bits. The product
    // must be unsigned: 65535 * 65535 fits 32 bits only without a sign.
    unsigned Coverage(std::ptrdiff_t x) const {
        if (!dstMask) return layerMask ? layerMask[x] : Layout::kMax;
        if (!layerMask) return dstMask[x];
        const unsigned product = unsigned{dstMask[x]} * layerMask[x];
        if (Layout::kFormat != PixelFormat::Gray8) return product >> Layout::kBits;
        return SaturateRoundEven<Sample>(static_cast<float>(product * (1.0 / Layout::kMax)));
    }

    // Calls `blend(dst, layer, coverage)` for each pixel.
    template <class Blend>
    void ForEachPixel(Blend blend) const {
        for (std::ptrdiff_t x = 0; x < width; ++x) {
            blend(dst + x * Layout::kChannels, layer + x * Layout::kChannels, Coverage(x));
        }
    }

    int width;
    Sample* dst;
    const Sample* layer;
    const Sample* dstMask;
    const Sample* layerMask;
};

// Normal mode at full opacity, through the layer's mask alone.
template <class Layout, class Sample = typename Layout::Sample>
void CompositeThroughMask(Sample* dst, const Sample* src, int coverage, LayerAlphaMode alphaMode) {
    // Grey has no alpha, so both grey formats just move towards the layer by the coverage. From
    // 100 towards 200 at coverage 128, the 8-bit step is 100 * 128 / 255, rounded to 50, which
    // gives 150.
    if constexpr (Layout::kFormat == PixelFormat::Gray8) {
        const auto step = static_cast<float>((*src - *dst) * coverage) * (1.0f / Layout::kMax);
        *dst = Layout::Clamp(*dst + SaturateRoundEven(step));
    } else if constexpr (Layout::kFormat == PixelFormat::Gray16) {
        *dst = MixSample(*dst, *src, coverage);
    } else if constexpr (Layout::kBits == 8) {
        if (coverage != 0) CompositePixel8(dst, src, coverage, Layout::kChannels, alphaMode);
    } else if (alphaMode != LayerAlphaMode::ColorOnly) {
        CompositePixel16(dst, src, coverage, Layout::kChannels, alphaMode);
    } else if (coverage == Layout::kMax) {
        std::memmove(dst, src, Layout::kChannels * sizeof(Sample));
    } else {
        for (int c = 0; c < Layout::kColorChannels; ++c) dst[c] = MixSample(dst[c], src[c], coverage);
    }
}

// Normal mode at full opacity with 32 bits, SourceOver and no mask.
void CompositeOver(BYTE* dst, const BYTE* src, unsigned) {
    using Layout = layout::BGRA32;
    // A destination that is not opaque needs the general formula, which also deals with its alpha.
    // Over an opaque one the alpha stays at 255, so mixing the colours is enough: a layer sample
    // of 200 with alpha 51 over 100 gives about 120.
    if (dst[Layout::kAlpha] < Layout::kMax) {
        return CompositePixel8(dst, src, Layout::kMax, Layout::kChannels, LayerAlphaMode::SourceOver);
    }
    const float alpha = src[Layout::kAlpha] * (1.0f / Layout::kMax);
    for (int c = 0; c < Layout::kColorChannels; ++c) dst[c] = Layout::Clamp(src[c] * alpha + dst[c] * (1 - alpha));
}

// Joins the coverage and the layer's opacity, both from 0 to kMax, into one value of that range.
// Coverage 128 with opacity 127 is 63.7, which becomes 64 in grey and 63 in the colour formats,
// where the division truncates.
template <class Layout>
int EffectiveOpacity(unsigned coverage, unsigned opacity) {
    if (Layout::kIsGray) return SaturateRoundEven(static_cast<float>(coverage * (opacity * (1.0 / Layout::kMax))));
    return static_cast<int>(coverage * opacity / Layout::kMax);
}

// Picks the pixel routine by layout. In the 8-bit colour formats, Normal goes to CompositePixel8
// with or without alpha. For the other modes, a format with alpha passes on alphaMode, and one
// without passes on screenOverlayWeight.
template <class Layout, class Sample = typename Layout::Sample>
void BlendPixel(Sample* dst, const Sample* src, int opacity, const LayerBlendParams& params) {
    if constexpr (Layout::kFormat == PixelFormat::Gray8) {
        BlendPixelGray8(dst, src, opacity, params.mode);
    } else if constexpr (Layout::kFormat == PixelFormat::Gray16) {
        BlendPixelGray16(dst, src, opacity, params.mode);
    } else if constexpr (Layout::kFormat == PixelFormat::RGBA64) {
        BlendPixel16(dst, src, opacity, params.mode, params.alphaMode);
    } else if (params.mode == LayerBlendMode::Normal) {
        CompositePixel8(dst, src, opacity, Layout::kChannels, params.alphaMode);
    } else if (Layout::kHasAlpha) {
        BlendPixelBGRA8(dst, src, opacity, params.mode, Layout::kChannels, params.alphaMode);
    } else {
        BlendPixel8(dst, src, opacity, params.mode, Layout::kChannels, params.screenOverlayWeight);
    }
}

template <class Layout>
void BlendRow(const BlendJob& job, const AreaRow<Layout>& row) {
    if constexpr (Layout::kFormat == PixelFormat::BGRA32) {
        // BlendArea has already dealt with plain copies, so only SourceOver gets here, as
        // CompositeOver expects.
        if (job.IsOpaqueNormal() && !job.HasMask()) return row.ForEachPixel(CompositeOver);
    }
    // From percent to the sample range: 50 percent is 127 at 8 bits and 32767 at 16 bits.
    const unsigned opacity = job.Percent() * Layout::kMax / kOpaquePercent;
    row.ForEachPixel([&](auto* dst, const auto* src, unsigned coverage) {
        const int effective = EffectiveOpacity<Layout>(coverage, opacity);
        // At zero the destination pixel is left untouched, alpha included.
        if (effective != 0) BlendPixel<Layout>(dst, src, effective, job.params);
    });
}

// For depths below 8 bits, where pixels share a byte and are copied whole. A mask value of 0 keeps
// the destination pixel and any other value replaces it; the blend mode and the opacity play no
// part.
void CopyPackedRow(const BlendJob& job, int n) {
    const int bits = job.dst.GetBitCount();
    const BYTE* dstMask = SamplesAt<BYTE>(job.dstMask, job.DstRow(n), job.area.left);
    const BYTE* layerMask = SamplesAt<BYTE>(job.layerMask, job.LayerRow(n), job.LayerLeft());
    for (int x = 0; x < RectWidth(job.area); ++x) {
        if ((dstMask && dstMask[x] == 0) || (layerMask && layerMask[x] == 0)) continue;
        SetPackedPixel(job.dst.GetRow(job.DstRow(n)), job.area.left + x, bits,
                       GetPackedPixel(job.layer.GetRow(job.LayerRow(n)), job.LayerLeft() + x, bits));
    }
}

bool RunReportedRows(const BlendJob& job, Progress progress, platform::FunctionRef<void(int)> blendRow) {
    const int rows = RectHeight(job.area);
    // The second function decides whether to go on. It asks progress only at memory rows divisible
    // by kRowsPerReport, and simply answers true for the others or when there is no context.
    return ParallelRowBlocks(rows, blendRow, [&](int n) {
        return job.DstRow(n) % kRowsPerReport != 0 || !progress.Context() || progress.Report(job.DstRow(n), rows);
    });
}

template <class Layout>
bool BlendArea(const BlendJob& job, Progress progress) {
    using Row = AreaRow<Layout>;
    // This way and the next are not given the progress, so they neither report nor stop early, and
    // return true.
    if (job.IsCopy()) {
        ParallelRows(RectHeight(job.area), [&](int n) {
            const Row row(job, n);
            std::memmove(row.dst, row.layer, sizeof *row.dst * Layout::kChannels * row.width);
        });
        return true;
    }
    // CompositeThroughMask ignores the opacity and the mode, which is right only for Normal at 100
    // percent. A job with a destination mask takes the general way below.
    if (job.IsOpaqueNormal() && job.layerMask && !job.dstMask) {
        ParallelRows(RectHeight(job.area), [&](int n) {
            Row(job, n).ForEachPixel([&](auto* dst, const auto* src, unsigned coverage) {
                CompositeThroughMask<Layout>(dst, src, static_cast<int>(coverage), job.params.alphaMode);
            });
        });
        return true;
    }
    return RunReportedRows(job, progress, [&](int n) { BlendRow(job, Row(job, n)); });
}

// A mask must have the size of the image it belongs to, but its depth follows the destination:
// Gray16 for 16-bit samples, otherwise 8 bits. AreaRow reads masks with the destination's sample
// type and relies on this.
bool MaskFits(const CDIBPtr& mask, const CDIB& image, const CDIB& dst) {
    if (!mask) return true;
    const bool depthFits = dst.Is16BitPerSample() ? mask->GetFormat() == PixelFormat::Gray16 : mask->GetBitCount() == 8;
    return depthFits && mask->GetSize() == image.GetSize();
}

// False if the mask needed widening and that failed.
bool WidenMask(CDIBPtr& mask, const CDIB& image, Progress progress) {
    // Only an 8-bit mask for a 16-bit image needs work. The new mask replaces the caller's
    // pointer, not the old mask's pixels.
    if (!mask || !image.Is16BitPerSample() || mask->Is16BitPerSample()) return true;
    mask = ConvertGray8ToGray16(mask, progress);
    return !mask.IsNull();
}

}  // namespace

// Masks are not widened here, so an 8-bit mask with a 16-bit destination is refused by MaskFits. A
// failed conversion of the layer arrives as null and is refused too.
bool BlendLayer(const CDIBPtr& dst, const CDIBPtr& dstMask, const CDIBPtr& layer, const CDIBPtr& layerMask,
                const LayerBlendParams& params) {
    return dst && BlendLayerImpl(dst, dstMask, ConvertPixelFormat(layer, dst->GetFormat()), layerMask, params);
}

// The base stays unchanged, and a failed or cancelled run drops the half-finished copy.
CDIBPtr BlendLayerToCopy(const CDIBPtr& base, const CDIBPtr& baseMask, const CDIBPtr& layer, const CDIBPtr& layerMask,
                         const LayerBlendParams& params, Progress progress) {
    const CDIBPtr copy = CDIBFactory::CloneDIB(base);
    const CDIBPtr converted = copy ? ConvertPixelFormat(layer, copy->GetFormat()) : CDIBPtr();
    CDIBPtr wideLayerMask = layerMask;
    CDIBPtr wideBaseMask = baseMask;
    // The order matters: each step runs only if the one before it succeeded, so converted and copy
    // are not null where they are dereferenced.
    const bool done = converted && WidenMask(wideLayerMask, *converted, progress) &&
                      WidenMask(wideBaseMask, *copy, progress) &&
                      BlendLayerImpl(copy, wideBaseMask, converted, wideLayerMask, params, progress);
    return done ? copy : CDIBPtr();
}

bool BlendLayerImpl(const CDIBPtr& dst, const CDIBPtr& dstMask, const CDIBPtr& layer, const CDIBPtr& layerMask,
                    const LayerBlendParams& params, Progress progress) {
    if (!dst || !layer || dst->GetBitCount() != layer->GetBitCount()) return false;
    if (!MaskFits(dstMask, *dst, *dst) || !MaskFits(layerMask, *layer, *dst)) return false;

    // Moves the layer into the destination's coordinates and cuts it there. A layer of 50 x 50 at
    // x = 80, y = -10 on an image of 100 x 100 covers columns 80 to 99 and rows 0 to 39. Without a
    // clipRect the area is all of that.
    const RECT covered = IntersectRect(OffsetRect(layer->GetRect(), params.x, params.y), dst->GetRect());
    const RECT area = IntersectRect(covered, params.clipRect.value_or(covered));
    const BlendJob job{*dst, dstMask.GetDIB(), *layer, layerMask.GetDIB(), params, area};
    const PixelFormat format = dst->GetFormat();
    // RGB555 can be copied but not blended, so anything except a plain copy fails here, before a
    // pixel has changed.
    if (format == PixelFormat::Unknown || (format == PixelFormat::RGB555 && !job.IsCopy())) return false;

    // This must happen before the first row is blended, and happens once per call, not once per
    // row.
    if (params.mode == LayerBlendMode::Dissolve) RestartDissolve();
    if (dst->GetBitCount() < 8) return RunReportedRows(job, progress, [&](int n) { CopyPackedRow(job, n); });
    // The layout follows from the depth alone, so formats of equal depth are blended alike.
    return WithAnyLayout(LayoutFormatOfDepth(dst->GetBitCount()),
                         [&]<class Layout>(Layout) { return BlendArea<Layout>(job, progress); });
}

}  // namespace ovk

/*
 * Denoises a colour image as three separate 16-bit planes, one of luma and two of chroma, and
 * merges them back with the source's alpha. Finished chroma planes go back to the caller, who can
 * pass them in again to save that work on the next run. The stages get equal shares of the
 * progress, and a denoising step that fails ends the run with an empty image.
 */
#include "common/pimage/d2d/nlm/nlm_color.h"

#include <utility>
#include <vector>

#include "common/pimage/d2d/nlm/gamma_ycbcr.h"
#include "common/pimage/filters/denoise/planes.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

using Plane = layout::Gray16;

// Rec. 709.
constexpr float kRedWeight = 0.2126f;
constexpr float kBlueWeight = 0.0722f;
constexpr float kPlaneGamma = 1.5f;

// The chroma loop adds its index to kFirstChroma, so the two chroma stages must stay adjacent.
// kStages has to be last, as it serves as the count.
enum Stage { kSplit, kLuma, kFirstChroma, kSecondChroma, kMerge, kStages };

YCbCrPlanes Split(const CGammaYCbCrConverter& converter, const CDIB& source, Progress progress) {
    return WithColorLayout(LayoutFormatOfDepth(source.GetBitCount()), [&]<class Layout>(Layout) {
        return SplitPlanes<Layout, Plane>(source, progress, [&](const auto* row, auto* y, auto* cb, auto* cr) {
            converter.ForwardRow<Layout>(row, y, cb, cr, source.GetWidth());
        });
    });
}

bool Merge(CGammaYCbCrConverter& converter, const YCbCrPlanes& planes, const CDIB& source, const CDIB& target,
           Progress progress) {
    // Drawn ahead, so that the dither does not depend on the threads.
    std::vector<CGammaYCbCrConverter::DitherStarts> starts(source.GetHeight());
    // A start for each row, drawn in row order, also means that the generator is not touched from
    // the parallel loop.
    for (auto& rowStarts : starts) rowStarts = converter.DrawDitherStarts();

    return WithColorLayout(LayoutFormatOfDepth(source.GetBitCount()), [&]<class Layout>(Layout) {
        const ConstRows<Plane> luma(*planes[0]), blue(*planes[1]), red(*planes[2]);
        const ConstRows<Layout> from(source);
        const Rows<Layout> to(target);
        return ParallelRows(to.Height(), progress.Truncating(), [&](int y) {
            converter.InverseRow<Layout>(luma.Row(y), blue.Row(y), red.Row(y), to.Row(y), to.Width(), starts[y]);
            // InverseRow leaves alpha alone, so a new target has to get it from the source.
            for (int x = 0; x < to.Width(); ++x) CopyAlpha<Layout>(from.Pixel(x, y), to.Pixel(x, y));
        });
    });
}

// Replaces the planes; the denoised chroma planes themselves are kept for others and so are not written to.
bool ShowDetail(YCbCrPlanes& planes, bool ofLuma, bool ofChroma, Progress progress) {
    for (CDIBPtr& plane : planes) {
        const bool isLuma = &plane == &planes.front();
        plane = ShowPyramidDetail(plane, isLuma ? ofLuma : ofChroma, progress, isLuma);
        if (!plane) return false;
    }
    return true;
}

}  // namespace

CDIBPtr DenoiseColor(const CDIBPtr& source, PlaneSettings luma, PlaneSettings chroma, Progress progress, bool inPlace,
                     ChromaPlanes& chromaPlanes) {
    if (!source) return {};
    // The denoisers must return real results even when the detail is to be shown, because the
    // chroma planes are kept. The flags are therefore taken out here and acted on after the planes
    // are stored.
    const bool showsLuma = std::exchange(luma.showDetail, false);
    const bool showsChroma = std::exchange(chroma.showDetail, false);
    const auto part = [&](int stage) { return EqualPart(progress, stage, kStages); };

    CGammaYCbCrConverter converter(kRedWeight, kBlueWeight, kPlaneGamma);
    YCbCrPlanes planes = Split(converter, *source, part(kSplit));
    // The result is only tested, so the denoised luma has to end up in planes[0] itself.
    if (!DenoiseGray(planes[0], luma, part(kLuma), true)) return {};
    for (int index = 0; index < std::ssize(chromaPlanes); ++index) {
        const CDIBPtr& done = chromaPlanes[index];
        CDIBPtr& plane = planes[1 + index];
        // Only the size is compared. The caller must empty the planes when the image or the chroma
        // settings change.
        const bool isDone = done && done->GetSize() == source->GetSize();
        plane = isDone ? done : DenoiseChromaPlane(plane, chroma, part(kFirstChroma + index), true);
        if (!plane) return {};
    }
    // Stored before ShowDetail, which would otherwise put the detail view in place of the denoised
    // planes.
    chromaPlanes = {planes[1], planes[2]};

    if ((showsLuma || showsChroma) && !ShowDetail(planes, showsLuma, showsChroma, progress)) return {};
    // Working in place can overwrite the source's colours, since by now the planes hold what the
    // merge needs of them.
    const CDIBPtr target = inPlace ? source : CreateDIBLike(*source);
    return target && Merge(converter, planes, *source, *target, part(kMerge)) ? target : CDIBPtr();
}

}  // namespace ovk

/*
 * Connects the resamplers to the filter framework and offers direct resizing of bitmaps. Filter
 * turns the source into plain grey levels if needed, then tries the nearest, graphics-processor
 * and two-pass paths by method and falls back to the separable kernels. ResizeDIB picks a fast
 * shrinking path or goes through ResampleDIB, which fills a parameter record and runs the filter.
 * Filter answers an empty handle on failure or when it is stopped.
 */
#include "common/pimage/filters/resample/resample.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"
#include "common/pimage/filters/resample/high_quality.h"
#include "common/pimage/filters/resample/nearest.h"
#include "common/pimage/filters/resample/separable.h"
#include "common/pimage/filters/resample/stream_resampler.h"
#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/trace.h"

namespace ovk {
namespace {

const FilterRegistration<CResample> registration;

// By method.
constexpr ResampleKernel kKernels[] = {kBoxKernel,     kTriangleKernel, kHermiteKernel, kBellKernel,
                                       kBSplineKernel, kLanczos3Kernel, kMitchellKernel};

ResampleKernel KernelFor(ResampleMethod method, SIZE target) {
    const auto index = static_cast<std::size_t>(method);
    // A method beyond the table gets Lanczos3.
    const ResampleKernel kernel = index < std::size(kKernels) ? kKernels[index] : kLanczos3Kernel;
    // A target narrower than the kernel's support gets the box: with Lanczos3, one with a side
    // under 3.
    return std::min(target.cx, target.cy) < kernel.support ? kBoxKernel : kernel;
}

bool IsHighQuality(const CFilterParams& params) {
    const auto* record = dynamic_cast<const CResampleParams*>(&params);
    return record && record->m_method == ResampleMethod::HighQuality;
}

// Results carry the plain grey ramp, so indices into another table of greys are turned into levels first.
CDIBPtr WithGrayLevels(const CDIBPtr& src) {
    if (src->GetFormat() != PixelFormat::Gray8) return src;
    const RGBQUAD* palette = src->GetPalette();
    int index = 0;
    while (index < src->GetNumColors() && palette[index].rgbGreen == index) ++index;
    // The loop stops at the first entry whose green differs from its index, so this holds only for
    // a full ramp; a shorter table is converted too.
    if (index == layout::Gray8::kLevels) return src;

    const CDIBPtr levels = CreateDIB(src->GetWidth(), src->GetHeight(), PixelFormat::Gray8);
    if (!levels) return {};
    ParallelRows(src->GetHeight(), [&](int y) {
        const BYTE* in = src->GetRow(y);
        std::transform(in, in + src->GetWidth(), levels->GetRow(y),
                       [&](BYTE entry) { return palette[entry].rgbGreen; });
    });
    return levels;
}

void SetGrayRamp(CDIB& dib) {
    for (int index = 0; index < dib.GetNumColors(); ++index) {
        const auto level = static_cast<BYTE>(index);
        dib.GetPalette()[index] = {level, level, level, 0};
    }
}

// Calls back once for each percent of the work, with positions inside the record's share of the range.
auto OncePerPercent(const CFilterParams& params) {
    const int first = platform::SaturateFloor(params.m_progressStart * Progress::kPercent);
    const int last = platform::SaturateFloor(params.m_progressEnd * Progress::kPercent);
    return [=, progress = params.RowProgress(), reported = -1](int done, int total) mutable {
        const int percent = MulDiv(done, Progress::kPercent, total);
        // Starting from -1 lets the first percentage through, even 0. A repeated one answers true,
        // which lets the work go on.
        if (std::exchange(reported, percent) == percent) return true;
        // A record covering 0.25 to 0.75 of the range reports 50 when half its rows are done.
        return progress.Report(platform::Saturate(std::lerp(first, last, 1.0 * done / total)), Progress::kPercent);
    };
}

bool CanStream(const CDIB& src) {
    return src.GetFormat() != PixelFormat::Unknown && src.GetFormat() != PixelFormat::Gray16 && src.GetBitCount() <= 24;
}

CDIBPtr ShrinkByAveraging(const CDIB& src, SIZE size, bool sharpen) {
    const bool grey = IsGrayPalette(src.GetBitmapInfo());
    const CDIBPtr result = CreateDIB(size.cx, size.cy, grey ? PixelFormat::Gray8 : PixelFormat::BGR24);
    if (!result) return {};
    CStreamResampler resampler;
    resampler.Init({.srcSize = src.GetSize(),
                    .dstSize = size,
                    .srcBitCount = src.GetBitCount(),
                    .grey = grey,
                    .palette = {src.GetPalette(), static_cast<std::size_t>(src.GetNumColors())},
                    .sharpen = sharpen});
    // The destination row advances only when PushRow answers true, so one may take several source
    // rows. The last source row is fed again if destination rows are still owed.
    for (int srcRow = 0, y = 0; y < size.cy; srcRow = std::min(srcRow + 1, src.GetHeight() - 1)) {
        if (resampler.PushRow(src.GetRow(srcRow), result->GetRow(y))) ++y;
    }
    return result;
}

}  // namespace

CResample::CResample()
    : ImageFilter({.type = FilterType::Resample,
                   .nameId = 8162,
                   .formats = {PixelFormat::Gray8, PixelFormat::BGR24, PixelFormat::BGRA32, PixelFormat::RGBA64},
                   .alphaMode = AlphaMode::FilterPlane,
                   .maxThreads = 2}) {}

bool CResample::IsFormatSupported(PixelFormat format, const CFilterParams& params) const {
    // HighQualityResample has layouts for BGR24 and RGBA64 alone.
    const bool refused = IsHighQuality(params) && (format == PixelFormat::Gray8 || format == PixelFormat::BGRA32);
    return !refused && CImageFilter::IsFormatSupported(format, params);
}

bool CResample::SupportsAlpha(const CFilterParams& params) const {
    // The cubic pass writes 0 into alpha, so the high-quality method cannot carry it.
    return !IsHighQuality(params);
}

SIZE CResample::GetOutputSize(const CDIBPtr& /*src*/, const CFilterParams& params) const {
    const auto* record = dynamic_cast<const CResampleParams*>(&params);
    // A record of another type gives an empty size.
    return record ? SIZE{record->m_width, record->m_height} : SIZE{};
}

CDIBPtr CResample::Filter(const CDIBPtr& source, CResampleParams& params) {
    const SIZE size{params.m_width, params.m_height};
    if (size.cx < 1 || size.cy < 1) return {};
    // Comes first so that the paths below read grey bytes as levels.
    const CDIBPtr src = WithGrayLevels(source);
    if (!src) return {};

    if (params.m_method == ResampleMethod::Nearest && src->GetFormat() == PixelFormat::Gray8) {
        return ResampleNearestGray8(*src, size, params.RowProgress());
    }
    // A failure on the graphics processor is not final: the work falls through to the kernels.
    if (params.m_method == ResampleMethod::GpuCubic && src->HasAlpha()) {
        if (CDIBPtr result = ResampleOnGpu(src, size)) return result;
    }

    // Refuses a size whose byte count would overflow an int, before the destination is requested.
    if (!platform::CheckedProduct<int>(src->GetBitCount() / CHAR_BIT, size.cx, size.cy)) return {};
    const CDIBPtr dst = DestinationFor(*src, params, size);
    // The source is read while the destination is written, so they must be different images.
    if (!dst || dst == src) return {};
    // Targets with a side under 8 skip the two-pass resampler and use KernelFor's choice.
    const bool done =
        IsHighQuality(params) && std::min(size.cx, size.cy) >= kHighQualityLeastSide
            ? HighQualityResample(*src, *dst, params.m_sharpness, params.m_protectSkinTones, params.RowProgress())
            : ResampleWithKernel(*src, *dst, params);
    return done ? dst : CDIBPtr();
}

CDIBPtr CResample::ResampleOnGpu(const CDIBPtr& src, SIZE size) {
    const CDIBPtr result = RunDirect2DEffect(src, size, MakeD2DEffect(*src, size));
    if (!result) {
        Trace(L"IP_HighQualityCubicOnGPU resampling failed to resize a %d x %d, %d bit image to %d x %d\n",
              src->GetWidth(), src->GetHeight(), src->GetBitCount(), size.cx, size.cy);
    }
    return result;
}

ScaleEffect CResample::MakeD2DEffect(const CDIB& src, SIZE size) {
    return {static_cast<float>(size.cx) / src.GetWidth(), static_cast<float>(size.cy) / src.GetHeight()};
}

bool CResample::ResampleWithKernel(const CDIB& src, CDIB& dst, const CResampleParams& params) {
    // Eight-bit results hold levels, so their table must be the plain ramp.
    if (dst.GetBitCount() == CHAR_BIT) SetGrayRamp(dst);
    SeparableOptions options{.kernel = KernelFor(params.m_method, dst.GetSize()),
                             .useFloatPath = params.m_useFloatPath};
    // A band needs m_dest to be set; with 0 and 0 the options keep their default rows.
    if (params.m_dest && (params.m_bandStart != 0 || params.m_bandEnd != 0)) {
        options.firstRow = params.m_bandStart;
        options.endRow = params.m_bandEnd;
    }
    auto report = OncePerPercent(params);
    return ResampleSeparable(src, dst, options, Progress::To(report));
}

CDIBPtr CResample::ResizeDIB(const CDIBPtr& src, SIZE size, ResizeMode mode) {
    if (!src || size.cx < 1 || size.cy < 1) return {};
    // One growing side is enough to need the kernels, as ShrinkNearest takes no side larger than
    // the source's.
    const bool grows = size.cx > src->GetWidth() || size.cy > src->GetHeight();
    if (grows || mode == ResizeMode::Kernel) return ResampleDIB(src, size);
    if (mode == ResizeMode::Nearest) return ShrinkNearest(*src, size);
    // Formats that CanStream turns down go through the filter instead of the row-by-row averaging.
    if (!CanStream(*src)) return ResampleDIB(src, size);
    return ShrinkByAveraging(*src, size, mode == ResizeMode::AverageSharpened);
}

CDIBPtr CResample::ResampleDIB(const CDIBPtr& src, SIZE size) {
    // The method and the other settings keep the record's defaults.
    CResampleParams params;
    params.m_width = size.cx;
    params.m_height = size.cy;
    return CResample().Run(src, params);
}

}  // namespace ovk

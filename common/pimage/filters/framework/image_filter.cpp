/*
 * Takes an image through a filter run: conversion to an accepted format, the filter by one of
 * three routes, conversion back, then alpha and flags. Run guards against failed allocation, while
 * RunUnguarded fixes the order. Virtual queries such as IsFormatSupported and CanSplit steer the
 * choices, so overriding one changes the run. Alpha that the filter cannot carry is put back at
 * the end, in one mode by a second pass of Apply.
 */
#include "common/pimage/filters/framework/image_filter.h"

#include <algorithm>

#include "common/pimage/filters/framework/alpha.h"
#include "common/pimage/filters/framework/threaded_run.h"
#include "common/pimage/image/convert/convert.h"
#include "platform/parallel.h"

namespace ovk {
namespace {

constexpr int kNoThreadLimit = -1;
constexpr int kLeastRowsToSplit = 20;
// What the two overlaps must leave of the height.
constexpr double kLeastShareBesideOverlap = 0.2;

}  // namespace

CImageFilter::CImageFilter(FilterTraits traits)
    : m_supportedFormats(std::move(traits.formats)),
      m_alphaMode(traits.alphaMode),
      m_maxThreads(traits.maxThreads),
      m_type(traits.type),
      m_nameId(traits.nameId),
      m_supportsAlpha(traits.supportsAlpha),
      m_split(traits.split),
      m_bandOverlap(traits.bandOverlap) {}

CDIBPtr CImageFilter::Run(const CDIBPtr& src, CFilterParams& params) {
    if (!src) return {};
    // Declared outside the try block, so it outlives the image pointers local to RunUnguarded.
    const CDIBFactoryPtr factory = CDIBFactory::GetInstance();
    try {
        return RunUnguarded(src, params);
    } catch (const std::bad_alloc&) {
        // Other exceptions pass through to the caller.
        return {};
    }
}

CDIBPtr CImageFilter::RunUnguarded(const CDIBPtr& src, CFilterParams& params) {
    const PixelFormat format = src->GetFormat();
    // With m_autoConvert off, the filter gets an unsupported format as it is.
    const bool converts = params.m_autoConvert && !IsFormatSupported(format, params);
    CDIBPtr working = converts ? ConvertToSupportedFormat(src, params) : src;
    if (!working) return {};
    const bool losesAlpha = src->HasAlpha() && (!working->HasAlpha() || !SupportsAlpha(params));

    CDIBPtr result;
    // A source whose alpha must be restored is never split, whatever its height.
    if (losesAlpha || !IsWorthSplitting(*working, params)) {
        result = ApplyUnsplit(src, working, params);
    } else if (SplitByOutputRows()) {
        result = ApplyByOutputRows(*this, working, params);
    } else {
        result = ApplyBySourceBands(*this, working, params);
    }
    working.Release();

    // This must come before RestoreAlpha, which does nothing to a result without alpha: a BGR24
    // result for a BGRA32 source needs its alpha channel back first.
    if (result && converts) result = ConvertPixelFormat(result, format);
    if (!result || (losesAlpha && !RestoreAlpha(src, result, params))) return {};
    result->AddFlags(src->GetFlags());
    return result;
}

bool CImageFilter::IsWorthSplitting(const CDIB& working, const CFilterParams& params) const {
    const int height = working.GetHeight();
    if (!params.m_allowThreads || !CanSplit(params) || GetThreadCount() < 2 || height < kLeastRowsToSplit) return false;
    // A source band is a view, which needs one block of rows, and cannot be written into a whole-image destination.
    if (!SplitByOutputRows() && (working.HasStrips() || params.m_dest)) return false;
    // With 100 rows, an overlap of 30 leaves 40, at least the required 20, and splits; an overlap
    // of 45 leaves 10 and does not.
    return kLeastShareBesideOverlap * height <= height - 2.0 * GetBandOverlap(height, params);
}

CDIBPtr CImageFilter::ApplyUnsplit(const CDIBPtr& src, const CDIBPtr& working, CFilterParams& params) {
    if (CanUseOpenCL(params)) {
        if (const auto openCL = COpenCLManager::GetInstance(); openCL && openCL->IsUsable()) {
            bool fallBack = false;
            // OpenCL gets the unconverted source. Unless it sets fallBack, even an empty result is
            // final and Apply is not tried.
            CDIBPtr result = ApplyOpenCL(src, params, fallBack);
            if (!fallBack) return result;
        }
    }
    return Apply(working, params);
}

bool CImageFilter::RestoreAlpha(const CDIBPtr& src, const CDIBPtr& result, CFilterParams& params) {
    if (!result->HasAlpha()) return true;
    // The only mode whose failure fails the whole run.
    if (m_alphaMode == AlphaMode::FilterPlane) return ApplyToAlpha(src, result, params);
    // A result of another size or depth has no use for the source's alpha, and keeps its own.
    if (m_alphaMode == AlphaMode::Copy) CopyAlphaChannel(src, result);
    if (m_alphaMode == AlphaMode::Opaque) SetAlphaOpaque(result);
    return true;
}

bool CImageFilter::ApplyToAlpha(const CDIBPtr& src, const CDIBPtr& result, CFilterParams& params) {
    CDIBPtr alpha = ExtractAlphaAsGrayDIB(src);
    if (alpha && !IsFormatSupported(alpha->GetFormat(), params)) alpha = ConvertToSupportedFormat(alpha, params);
    if (!alpha || !result) return false;

    // The record's destination holds the filtered colours, which the plane must not replace.
    const std::unique_ptr<CFilterParams> withoutDestination = params.m_dest ? params.Clone() : nullptr;
    // Only the clone gives up its destination; the caller's record keeps its own.
    if (withoutDestination) withoutDestination->m_dest.Release();

    // Caches filled from the colours must not serve the grey plane, nor the plane's caches a later
    // call, hence the reset on both sides of Apply.
    EnableCache(false);
    alpha = Apply(alpha, withoutDestination ? *withoutDestination : params);
    EnableCache(false);

    // A filter that accepts no grey format ran on a converted plane, so its output is brought back
    // to grey at the result's depth.
    if (alpha && !alpha->IsGrayscale()) {
        alpha = ConvertPixelFormat(alpha, result->Is16BitPerSample() ? PixelFormat::Gray16 : PixelFormat::Gray8);
    }
    return SetAlphaFromGrayDIB(alpha, result);
}

bool CImageFilter::EnableCache(bool enable) {
    if (!enable) ResetCaches();
    m_cacheEnabled = enable;
    return enable;
}

CDIBPtr CImageFilter::ApplyOpenCL(const CDIBPtr&, CFilterParams&, bool&) {
    return {};
}

bool CImageFilter::IsFormatSupported(PixelFormat format, const CFilterParams&) const {
    return std::ranges::find(m_supportedFormats, format) != m_supportedFormats.end();
}

SIZE CImageFilter::GetOutputSize(const CDIBPtr& src, const CFilterParams&) const {
    return src ? src->GetSize() : SIZE{};
}

bool CImageFilter::SupportsAlpha(const CFilterParams& params) const {
    if (m_supportsAlpha) return *m_supportsAlpha;
    return IsFormatSupported(PixelFormat::BGRA32, params) || IsFormatSupported(PixelFormat::RGBA64, params);
}

int CImageFilter::GetThreadCount() const {
    const int processors = platform::ProcessorCount();
    // The -1 needs its own case, since std::min would return it and prevent splitting. With 8
    // processors, a limit of 4 gives 4.
    return m_maxThreads == kNoThreadLimit ? processors : std::min(processors, m_maxThreads);
}

CDIBPtr CImageFilter::ConvertToSupportedFormat(const CDIBPtr& src, const CFilterParams&) const {
    if (!src || m_supportedFormats.empty()) return {};
    return ConvertPixelFormat(src, FindBestPixelFormat(src->GetFormat(), m_supportedFormats));
}

CDIBPtr CImageFilter::GetBlurredDIB(float radius, bool boxKernel, Progress progress, const CDIBPtr& src, int mode) {
    return m_caches.blur.GetBlurredDIB(src ? src : m_src, radius, boxKernel, progress, mode);
}

std::span<const HSLEntry> CImageFilter::GetHSLTable(Progress progress) {
    return m_caches.hslTable.GetTable(m_src, progress);
}

CDIBPtr CImageFilter::RunDirect2DEffect(const CDIBPtr& src, SIZE targetSize, const BuiltInEffect& effect) {
    // The local shared_ptr keeps the device alive through Draw, even if another thread calls
    // ReleaseInstance meanwhile.
    const auto device = Direct2DDevice::GetInstance();
    return device && src ? device->Draw(src, targetSize, effect) : CDIBPtr();
}

}  // namespace ovk

// The base of every filter. A filter states its properties and its arithmetic; conversion, threads and alpha are
// the run's business.
//
//     class CInvert final : public ImageFilter<CInvertParams> {
//     public:
//         CInvert() : ImageFilter({.type = FilterType::Invert, .nameId = 8100, .split = Split::SourceBands}) {}
//
//     private:
//         CDIBPtr Filter(const CDIBPtr& src, CInvertParams& params) override;
//     };
//
// Beside the definition of Filter, `const FilterRegistration<CInvert> registration;` lets worker threads build it.
#pragma once

#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "common/pimage/filters/framework/filter_caches.h"
#include "common/pimage/filters/framework/filter_params.h"
#include "common/pimage/filters/framework/filter_type.h"
#include "common/pimage/filters/framework/gpu_holders.h"
#include "common/pimage/image/dib_factory.h"

namespace ovk {

// What the run does about alpha when the filter does not carry it through.
enum class AlphaMode {
    Copy = 0,         // The result gets the source's alpha.
    Leave = 1,        // It stays as the filter or the conversion wrote it.
    FilterPlane = 2,  // It goes through the same filter as a grey image.
    Opaque = 3,
};

enum class Split {
    Never,
    SourceBands,  // Each thread filters a band of the source as if it were an image.
    OutputRows,   // Each thread reads the whole source and writes its band of the record's m_dest.
};

// The constant answers of a filter class. What depends on the record overrides the virtual function instead.
struct FilterTraits {
    FilterType type = FilterType::None;
    int nameId = 8134;  // A string of the host.
    std::vector<PixelFormat> formats{PixelFormat::BGR24};
    AlphaMode alphaMode = AlphaMode::Copy;
    std::optional<bool> supportsAlpha;  // Unset: whether a format with alpha is accepted.
    Split split = Split::Never;
    int bandOverlap = 0;
    int maxThreads = -1;  // -1 for no limit.
};

// An object and its caches serve one thread at a time.
class CImageFilter {
public:
    virtual ~CImageFilter() = default;
    CImageFilter(const CImageFilter&) = delete;
    CImageFilter& operator=(const CImageFilter&) = delete;

    // Converts the source to an accepted format if the record allows, applies the filter on one thread or in bands
    // on several, converts back, and restores alpha and the source's flags. Empty on failure or cancellation.
    CDIBPtr Run(const CDIBPtr& src, CFilterParams& params);

    // Switching off empties the caches. Answers `enable`.
    virtual bool EnableCache(bool enable);
    // The filter alone, on the source as it is. Empty on failure or cancellation.
    virtual CDIBPtr Apply(const CDIBPtr& src, CFilterParams& params) = 0;
    // Sets `fallBack` to have the run call Apply instead.
    virtual CDIBPtr ApplyOpenCL(const CDIBPtr& src, CFilterParams& params, bool& fallBack);
    virtual bool IsFormatSupported(PixelFormat format, const CFilterParams& params) const;
    virtual FilterType GetFilterType() const { return m_type; }
    virtual bool CanSplit(const CFilterParams&) const { return m_split != Split::Never; }
    virtual bool SplitByOutputRows() const { return m_split == Split::OutputRows; }
    virtual SIZE GetOutputSize(const CDIBPtr& src, const CFilterParams& params) const;
    virtual int GetNameID() const { return m_nameId; }
    virtual void ReleaseSource() { m_src.Release(); }
    virtual bool CanUseOpenCL(const CFilterParams&) const { return false; }
    virtual bool SupportsAlpha(const CFilterParams& params) const;
    // The rows that a source band borrows from each neighbour.
    virtual int GetBandOverlap(int /*height*/, const CFilterParams&) const { return m_bandOverlap; }
    virtual int GetThreadCount() const;
    virtual CDIBPtr ConvertToSupportedFormat(const CDIBPtr& src, const CFilterParams& params) const;
    // Filters the source's alpha as a grey image into the result's alpha. Leaves the cache switched off.
    virtual bool ApplyToAlpha(const CDIBPtr& src, const CDIBPtr& result, CFilterParams& params);

    AlphaMode GetAlphaMode() const { return m_alphaMode; }
    void ResetCaches() { m_caches.Reset(); }

    // The blur of `src`, or of m_src if that is empty, through the blur cache; see CBlurDIBCache. `progress` is a
    // part, as from PercentProgress().
    CDIBPtr GetBlurredDIB(float radius, bool boxKernel, Progress progress, const CDIBPtr& src = {}, int mode = 1);
    // The colours of m_src, through the table cache; see CHSLTableCache.
    std::span<const HSLEntry> GetHSLTable(Progress progress);

    // `src` drawn through the effect into an image of `targetSize`. Empty if there is no Direct2D device or it
    // fails; the caller then takes its CPU route.
    static CDIBPtr RunDirect2DEffect(const CDIBPtr& src, SIZE targetSize, const BuiltInEffect& effect);

protected:
    explicit CImageFilter(FilterTraits traits = {});

    // Holds a source in m_src while it lives.
    class SourceScope {
    public:
        SourceScope(CImageFilter& filter, CDIBPtr src)
            : m_filter(filter), m_outer(std::exchange(filter.m_src, std::move(src))) {}
        ~SourceScope() { m_filter.m_src = std::move(m_outer); }
        SourceScope(const SourceScope&) = delete;
        SourceScope& operator=(const SourceScope&) = delete;

    private:
        CImageFilter& m_filter;
        CDIBPtr m_outer;
    };

    CDIBPtr m_src;  // Set during Apply.
    bool m_cacheEnabled = false;
    std::vector<PixelFormat> m_supportedFormats;
    AlphaMode m_alphaMode;
    int m_maxThreads;
    FilterCaches m_caches;

private:
    CDIBPtr RunUnguarded(const CDIBPtr& src, CFilterParams& params);
    bool IsWorthSplitting(const CDIB& working, const CFilterParams& params) const;
    CDIBPtr ApplyUnsplit(const CDIBPtr& src, const CDIBPtr& working, CFilterParams& params);
    bool RestoreAlpha(const CDIBPtr& src, const CDIBPtr& result, CFilterParams& params);

    FilterType m_type;
    int m_nameId;
    std::optional<bool> m_supportsAlpha;
    Split m_split;
    int m_bandOverlap;
};

// A filter that reads a `Record`; with the default, any record will do.
template <class Record = CFilterParams>
class ImageFilter : public CImageFilter {
public:
    using Params = Record;

    // Also empty if there is no source, the record is of another class, or memory runs out.
    CDIBPtr Apply(const CDIBPtr& src, CFilterParams& params) final {
        auto* record = dynamic_cast<Record*>(&params);
        if (!record || !src || !src->GetBitmapInfo()) return {};
        const SourceScope scope(*this, src);
        try {
            return Filter(src, *record);
        } catch (const std::bad_alloc&) {
            return {};
        }
    }

protected:
    explicit ImageFilter(FilterTraits traits = {}) : CImageFilter(std::move(traits)) {}

    // `src` has pixels and is also in m_src. Its format may be any if the caller bypassed the conversion.
    virtual CDIBPtr Filter(const CDIBPtr& src, Record& params) = 0;
};

}  // namespace ovk

/*
 * Obtains a black and a white level image for a picture and passes them to ApplyLevels, which
 * produces the output. Filter and ApplyDirect both go through BuildLevels, which reuses the stored
 * images while key, size and flags allow it, and otherwise computes them, stretches them on
 * request and gathers clipping statistics if asked. These statistics have the layout that
 * CLCELightCurve::SetHistograms takes. After a failed build the images are empty, which the next
 * call treats as nothing cached.
 */
#include "common/pimage/develop/corrections/lighting/local_contrast.h"

#include <algorithm>

#include "common/pimage/develop/corrections/lighting/light_curve.h"
#include "common/pimage/develop/corrections/lighting/tuning_value.h"
#include "common/pimage/image/luminance.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"
#include "platform/rect.h"

namespace ovk {
namespace {

using Plane = Rows<layout::Gray8>;

constexpr double kLevelsShare = 0.9;

enum class DebugView { None = 0, BlackLevels = 1, WhiteLevels = 2 };

// What of a colour pixel is counted. The extreme is the channel that clips first: the least for black.
enum class ClippingType { Extreme = 0, OppositeExtreme = 1, Luminance = 2, EveryChannel = 3 };

ClippingType ReadClippingType(std::wstring_view key, ClippingType fallback) {
    return static_cast<ClippingType>(TuningValue{L"LocalLevels", key, static_cast<int>(fallback), 0, 3}.Read());
}

void CountPixel(std::uint32_t* row, ClippingType type, const std::array<int, 3>& rgb, int extreme,
                int oppositeExtreme) {
    switch (type) {
        case ClippingType::Extreme:
            ++row[extreme];
            break;
        case ClippingType::OppositeExtreme:
            ++row[oppositeExtreme];
            break;
        case ClippingType::Luminance:
            ++row[Luminance(rgb[0], rgb[1], rgb[2])];
            break;
        // Adds three counts for one pixel, which CollectClippingStatistics divides out at the end.
        case ClippingType::EveryChannel:
            for (const int value : rgb) ++row[value];
    }
}

void StretchToFullRange(Plane plane) {
    int low = 255;
    int high = 0;
    // The range of the whole plane must be known before any row is rewritten. With levels from 50
    // to 150, 100 becomes 255 x 50 / 100 = 127; a flat plane becomes 128, which avoids dividing by
    // zero.
    for (int y = 0; y < plane.Height(); ++y) {
        const auto [least, most] = std::ranges::minmax(plane[y]);
        low = std::min<int>(low, least);
        high = std::max<int>(high, most);
    }
    ParallelRows(plane.Height(), [&](int y) {
        for (BYTE& level : plane[y]) level = static_cast<BYTE>(high == low ? 128 : 255 * (level - low) / (high - low));
    });
}

}  // namespace

CLocalContrastEnhancement::CLocalContrastEnhancement()
    : ImageFilter({.formats = {PixelFormat::BGR24, PixelFormat::Gray8, PixelFormat::Gray16, PixelFormat::BGR24,
                               PixelFormat::BGRA32, PixelFormat::RGBA64}}) {}

bool CLocalContrastEnhancement::EnableCache(bool enable) {
    if (!enable) ClearCache();
    return m_cacheLevels = enable;
}

// m_key stays, but without images HasLevelsFor fails, so the next call builds them again.
void CLocalContrastEnhancement::ClearCache() {
    m_blackLevels.Release();
    m_whiteLevels.Release();
    m_levelsDirty = false;
}

bool CLocalContrastEnhancement::ApplyDirect(const CDIBPtr& src, int whiteRadius, int blackRadius, LevelsSource source,
                                            Progress progress) {
    // The request takes the black radius first, unlike this method's parameters. The images are
    // stored as usual, so a later Filter call with an equal request can reuse them.
    return BuildLevels(src, {blackRadius, whiteRadius, source, LevelsWeightMode::GIWO}, false, progress);
}

CDIBPtr CLocalContrastEnhancement::Filter(const CDIBPtr& src, CLocalContrastEnhancementParams& params) {
    const RECT rect = IsRectEmpty(params.rect) ? src->GetRect() : params.rect;
    if (!RectContains(src->GetRect(), rect)) return {};

    const LocalLevelsRequest request{params.blackRadius, params.whiteRadius, params.levelsSource, params.weightMode};
    const Progress progress = params.PercentProgress();
    const auto view = static_cast<DebugView>(TuningValue{L"LocalLevels", L"Debug", 0}.Read());
    // Returns a level image itself, not cut to `rect`; a nonzero value other than 1 or 2 returns
    // nothing. The pointer is copied before ClearCache releases the members.
    if (view != DebugView::None) {
        BuildLevels(src, request, params.normalizeLevels, progress);
        CDIBPtr shown = view == DebugView::BlackLevels   ? m_blackLevels
                        : view == DebugView::WhiteLevels ? m_whiteLevels
                                                         : CDIBPtr();
        ClearCache();
        return shown;
    }

    // Asked before BuildLevels, which changes the key and the images. If the levels are at hand,
    // ApplyLevels gets the whole progress range instead of the last tenth.
    const double levelsShare = HasLevelsFor(*src, request) ? 0.0 : kLevelsShare;
    if (!BuildLevels(src, request, params.normalizeLevels, progress.Part(0.0, levelsShare))) return {};
    m_outputHistogram = {};
    return ApplyLevels(*src, {m_blackLevels, m_whiteLevels}, params, rect,
                       m_collectOutputHistogram ? &m_outputHistogram : nullptr, progress.Part(levelsShare, 1.0));
}

bool CLocalContrastEnhancement::LevelsFit(const CDIB& src) const {
    return m_blackLevels && m_whiteLevels && m_blackLevels->GetSize() == src.GetSize();
}

bool CLocalContrastEnhancement::HasLevelsFor(const CDIB& src, const LocalLevelsRequest& request) const {
    // An m_key that was never set equals no request.
    return m_cacheLevels && !m_levelsDirty && m_key == request && LevelsFit(src);
}

bool CLocalContrastEnhancement::BuildLevels(const CDIBPtr& src, const LocalLevelsRequest& request, bool normalize,
                                            Progress progress) {
    if (src && HasLevelsFor(*src, request)) return true;
    // Released before the key changes, so that a failed computation leaves no old images that
    // could pass for the new request.
    m_blackLevels.Release();
    m_whiteLevels.Release();
    m_key = request;
    const LocalLevels levels = ComputeLocalLevels(src, request, progress);
    if (!levels) return false;

    m_blackLevels = levels.black;
    m_whiteLevels = levels.white;
    // Stretching comes before the statistics, because these pick their rows by the final levels.
    if (normalize) {
        StretchToFullRange(Plane(*m_blackLevels));
        StretchToFullRange(Plane(*m_whiteLevels));
    }
    // Runs only after a fresh build; when stored levels are reused, the earlier statistics stay.
    if (m_collectClipping) CollectClippingStatistics(src);
    return true;
}

bool CLocalContrastEnhancement::CollectClippingStatistics(const CDIBPtr& src) {
    if (!src || !LevelsFit(*src)) return false;
    // m_key holds a value here, since level images are stored only by BuildLevels, which sets the
    // key first.
    const bool byLuminance = m_key->source == LevelsSource::Luminance;
    // For black the opposite extreme is the highest channel, so by default a colour pixel counts
    // as 0 only when all its channels are 0.
    const ClippingType blackType =
        ReadClippingType(L"BlackClippingType", byLuminance ? ClippingType::Luminance : ClippingType::OppositeExtreme);
    const ClippingType whiteType =
        ReadClippingType(L"WhiteClippingType", byLuminance ? ClippingType::Luminance : ClippingType::EveryChannel);
    m_blackClipHistogram.assign(kJointHistogramSize, 0);
    m_whiteClipHistogram.assign(kJointHistogramSize, 0);
    m_lumaHistogram = {};

    // A grey pixel is three equal channels, which every type counts as its one value.
    const bool counted = WithAnyLayout(src->GetFormat(), [&]<class Layout>(Layout) {
        // Brings 16-bit channels down to 8 bits: 65535 counts as 255.
        constexpr int kShift = Layout::kBits - 8;
        const ConstRows<Layout> rows(*src);
        for (int y = 0; y < rows.Height(); ++y) {
            for (int x = 0; x < rows.Width(); ++x) {
                const auto* pixel = rows.Pixel(x, y);
                const std::array<int, 3> rgb{pixel[Layout::kRed] >> kShift, pixel[Layout::kGreen] >> kShift,
                                             pixel[Layout::kBlue] >> kShift};
                const auto [least, most] = std::ranges::minmax(rgb);
                CountPixel(&m_blackClipHistogram[m_blackLevels->GetRow(y)[x] * kCurveLevels], blackType, rgb, least,
                           most);
                // Least and most swap places here, as the highest channel is the first to clip to
                // white.
                CountPixel(&m_whiteClipHistogram[m_whiteLevels->GetRow(y)[x] * kCurveLevels], whiteType, rgb, most,
                           least);
                ++m_lumaHistogram[Luminance(rgb[0], rgb[1], rgb[2])];
            }
        }
    });
    // Turns channel counts back into pixels, rounding up so that a lone count survives: 1 to 3
    // give 1, and 4 gives 2.
    const auto perPixel = [](std::uint32_t& count) { count = (count + 2) / 3; };
    if (blackType == ClippingType::EveryChannel) std::ranges::for_each(m_blackClipHistogram, perPixel);
    if (whiteType == ClippingType::EveryChannel) std::ranges::for_each(m_whiteClipHistogram, perPixel);
    return counted;
}

}  // namespace ovk

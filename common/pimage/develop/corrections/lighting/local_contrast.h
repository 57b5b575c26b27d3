#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/pimage/develop/corrections/lighting/local_levels.h"
#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CLocalContrastEnhancementParams : FilterParams<CLocalContrastEnhancementParams> {
    std::vector<double> whiteCurve;  // 256 gains, by white level.
    std::vector<double> blackCurve;  // 256 factors that stretch toward black, by black level; 1 changes nothing.
    int whiteRadius = 0;
    int blackRadius = 0;
    int channelMix = 100;  // Percent of the change that scales each channel; the rest shifts them alike.
    bool logCurve = false;
    bool sCurve = false;
    bool toneTableMode = false;  // The gain goes through the local tone table.
    LevelsSource levelsSource = LevelsSource::Luminance;
    bool scaleBlackByWhite = false;
    LevelsWeightMode weightMode = LevelsWeightMode::Median;
    int brighten = 0;           // 0 to 100.
    int contrast = 0;           // Percent.
    bool markClipping = false;  // Colour pixels clipped to black turn green, those clipped in any channel to white red.
    RECT rect;                  // The part of the source to return, from the top; empty for all of it.
    bool normalizeLevels = false;

    auto Compared() const {
        return std::tie(whiteCurve, blackCurve, whiteRadius, blackRadius, channelMix, logCurve, sCurve, toneTableMode,
                        levelsSource, scaleBlackByWhite, weightMode, brighten, contrast, markClipping, rect,
                        normalizeLevels);
    }
};

using LevelCounts = std::array<std::uint32_t, 256>;

// Stretches every pixel between its local black and white levels. The level images are kept for the next call with
// the same size and settings: clear the cache when the picture changes. One call at a time.
class CLocalContrastEnhancement final : public ImageFilter<CLocalContrastEnhancementParams> {
public:
    CLocalContrastEnhancement();

    bool EnableCache(bool enable) override;
    void ClearCache();

    // Only builds the level images, with the GIWO weights.
    bool ApplyDirect(const CDIBPtr& src, int whiteRadius, int blackRadius, LevelsSource source, Progress progress);
    bool BuildLevels(const CDIBPtr& src, const LocalLevelsRequest& request, bool normalize, Progress progress);
    // Counts pixel values against the level images, which must have the source's size.
    bool CollectClippingStatistics(const CDIBPtr& src);

    // Empty until they are built.
    const CDIBPtr& GetDarkeningLevelImage() const { return m_blackLevels; }
    const CDIBPtr& GetBrighteningLevelImage() const { return m_whiteLevels; }

    // Statistics, for a caller that switches them on.
    bool m_collectClipping = false;
    bool m_collectOutputHistogram = false;
    std::vector<std::uint32_t> m_blackClipHistogram;  // At [level x 256 + value].
    std::vector<std::uint32_t> m_whiteClipHistogram;
    LevelCounts m_lumaHistogram{};
    LevelCounts m_outputHistogram{};

    bool m_levelsDirty = false;  // While it is set, every call builds the levels again. ClearCache resets it.

private:
    CDIBPtr Filter(const CDIBPtr& src, CLocalContrastEnhancementParams& params) override;
    bool LevelsFit(const CDIB& src) const;
    bool HasLevelsFor(const CDIB& src, const LocalLevelsRequest& request) const;

    CDIBPtr m_blackLevels;
    CDIBPtr m_whiteLevels;
    std::optional<LocalLevelsRequest> m_key;
    bool m_cacheLevels = true;
};

// The rectangle `rect` of `src`, stretched between the levels. If given, `counts` receives the output's histogram.
CDIBPtr ApplyLevels(const CDIB& src, const LocalLevels& levels, const CLocalContrastEnhancementParams& params,
                    RECT rect, LevelCounts* counts, Progress progress);

}  // namespace ovk

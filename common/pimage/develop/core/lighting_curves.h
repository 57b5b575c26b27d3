#pragma once

#include <optional>

#include "common/pimage/develop/core/render_job.h"
#include "common/pimage/develop/core/render_tables.h"
#include "common/pimage/develop/corrections/lighting/light_curve.h"
#include "common/pimage/develop/corrections/lighting/local_contrast.h"

namespace ovk {

// What the lighting stages work with: two gains by local level, and each pixel's two levels.
struct Lighting {
    GainCurve brighten;
    GainCurve darken;
    PlacedPlane brighteningLevels;
    PlacedPlane darkeningLevels;
};

// The curves of the Lighting section, and the histograms of level against sample from which automatic ones are fitted.
class LightingCurves {
public:
    // Both must outlive it.
    LightingCurves(const CLocalContrastEnhancement& levels, CDevelopRenderTables& tables);

    // Counts the job's source, unless the histograms are valid and for these settings. False if the level images do not
    // have the source's size; what was counted before then stays.
    bool UpdateLightingHistograms(const RenderJob& job);
    // Automatic curves stay as they were if there are no histograms to be had.
    void ApplyLightingCurves(const RenderJob& job);
    // The curves as last applied. Nothing if a level image is missing or too small.
    std::optional<Lighting> LightingFor(const RenderJob& job) const;

    bool AreHistogramsValid() const { return m_counted.has_value(); }
    void InvalidateHistograms() { m_counted.reset(); }
    void InvalidateHistogramsUnlessFor(const DevelopSettings& settings);

private:
    // The settings that act on the samples before they are counted.
    struct CountedSettings {
        explicit CountedSettings(const DevelopSettings& settings);
        bool operator==(const CountedSettings&) const = default;

        double exposure;
        double highlightRecovery;
        CDevelopWhiteBalanceParams whiteBalance;
        CDevelopToneCurveParams cameraCurves;
        bool legacyCameraCurve;
    };

    bool BuildLightingHistogramsRGB(const RenderJob& job);
    bool BuildLightingHistogramsRAW(const RenderJob& job);
    // `levelsOf(pixel)` gives a source pixel's 8-bit red, green and blue.
    template <class Layout, class LevelsOf>
    void Count(const CDIB& source, std::uint32_t darkeningWeight, LevelsOf levelsOf);

    const CLocalContrastEnhancement& m_levels;
    CDevelopRenderTables& m_tables;
    CLCELightCurve m_curve;
    std::optional<CountedSettings> m_counted;
};

}  // namespace ovk

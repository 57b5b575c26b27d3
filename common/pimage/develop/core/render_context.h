#pragma once

#include <array>

#include "common/pimage/develop/settings/raw_render_settings.h"
#include "common/pimage/develop/settings/ref_ptr.h"
#include "common/pimage/develop/settings/tone_sections.h"
#include "common/pimage/image/dib_ptr.h"
#include "platform/types.h"

namespace ovk {

class CCloneHealCacheMgr;

// All but the first serve a preview: they render `region` of the working image, and keep what they can for next time.
enum class RenderMode { Full = 0, WorkingImage = 1, DetailCache = 2, GeometryCache = 3, RetouchCache = 4 };

enum class RenderQuality {
    Draft = 0,  // Previews leave out noise reduction and sharpening.
    Quick = 1,  // Previews may answer that there is nothing to do.
    Full = 2,
};

// What a develop run needs to know besides the recipe. A plain value.
struct CDevelopRenderContext {
    RenderMode renderMode = RenderMode::Full;
    bool hold = false;  // Lets two of the previews hand over to the full develop, and keeps geometry on in one.
    RenderQuality quality = RenderQuality::Full;

    CDIBPtr sourceImage;          // The previews' full-size image.
    CDIBPtr lightingSourceImage;  // If given, a RAW develop takes its lighting levels from it.
    CDIBPtr workingImage;         // The previews' reduced image.
    RECT region;                  // In pixels of the working image; empty for all of it.
    double sourceScale = 1.0;     // Of the source image, relative to the full image.
    double renderScale = 1.0;     // Of the rendered image, likewise.

    bool ShowClipping = false;
    bool forceSharpening = false;
    std::array<bool, 3> forceNoise{};
    bool maskOverlay = false;
    bool statistics = false;        // The render cores gather histograms.
    bool linearStatistics = false;  // The RAW core's histograms are of linear values.
    bool localContrast = false;     // Level images are prepared even without lighting.
    bool redEyeOff = false;
    bool eightBitOutput = false;
    int firstDistortionOption = 0;  // Both are handed to the distortion correction.
    int secondDistortionOption = 0;
    std::array<int, 4> reserved{};  // Only carried.

    bool isRaw = false;
    bool rawSource = false;  // Only carried.
    RAWRenderSettings rawSettings;
    std::array<double, 4> asShotMultipliers{};  // The reciprocals of the camera's neutral.
    bool demosaic = false;
    int demosaicOption = 0;  // Non-zero for a layout that the Bayer demosaic refuses.
    LegacyCameraCurveSet cameraCurves{.Curves = {kDiagonal, kDiagonal, kDiagonal, kDiagonal}};

    CRefPtr<CCloneHealCacheMgr> cloneHealCache;  // Filled by another processor.

    // All but an unheld geometry preview follow the recipe's geometry and turn a RAW file as its settings say.
    bool FollowsGeometry() const { return renderMode != RenderMode::GeometryCache || hold; }
    // How the geometry stage turns this context's picture: degrees, and then whether it flips it top to bottom.
    int FileRotation() const { return isRaw && FollowsGeometry() ? rawSettings.rotation : 0; }
    bool FileMirror() const { return isRaw && FollowsGeometry() && rawSettings.mirror != 0; }

private:
    static constexpr CurveNodes kDiagonal{2, {0.0, 1.0}, {0.0, 1.0}};
};

}  // namespace ovk

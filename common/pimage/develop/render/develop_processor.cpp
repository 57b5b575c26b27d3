#include "common/pimage/develop/render/develop_processor.h"

#include "common/pimage/develop/core/effects_stage.h"
#include "common/pimage/develop/core/setting_tests.h"
#include "common/pimage/develop/core/tone_tables.h"
#include "common/pimage/develop/retouch/clone_heal.h"
#include "common/pimage/filters/framework/alpha.h"

namespace ovk {
namespace {

SIZE SizeOf(const CDIBPtr& image) {
    return image ? image->GetSize() : SIZE{};
}

template <class... Section>
bool SameSections(const DevelopSettings& a, const DevelopSettings& b, Section DevelopSettings::*... sections) {
    return ((a.*sections == b.*sections) && ...);
}

// A group's own comparison leaves out its masks, and how they are used.
bool SameGroups(const DevelopSettings::FamilyGroups& a, const DevelopSettings::FamilyGroups& b) {
    const auto use = [](const SelectiveAdjustment& each) {
        return std::tie(each.Mask, each.Enabled, each.MaskSelected, each.RedTable, each.GreenTable, each.BlueTable);
    };
    const auto placement = [](const CSelectiveAdjustmentGroup* group) {
        return std::tie(group->MaskRect, group->OutputRect, group->MaskProjection, group->FastPower,
                        group->ReservedIndex);
    };
    return std::ranges::equal(a, b,
                              [&](const CSelectiveAdjustmentGroup* first, const CSelectiveAdjustmentGroup* second) {
                                  return *first == *second && placement(first) == placement(second) &&
                                         std::ranges::equal(first->Adjustments, second->Adjustments, {}, use, use);
                              });
}

// The HSL section's own comparison reads the nodes, and the mode only where both sides have one. The colour stage reads
// the mode, set or not, and, while the section is on, the three tables, which a document carries beside the nodes and
// which are all that HSL mode renders.
bool SameRenderedHSL(const CDevelopAdvancedHSLParams& a, const CDevelopAdvancedHSLParams& b) {
    const auto tables = [](const CDevelopAdvancedHSLParams& hsl) {
        return std::tie(hsl.SaturationCurve, hsl.HueCurve, hsl.BrightnessCurve);
    };
    return a.Mode == b.Mode && ((!a.Active && !b.Active) || tables(a) == tables(b));
}

// What the processor keeps, as a change of its context may make it stale.
enum class Kept : unsigned {
    Nothing = 0,
    DetailCache = 1u << 0,
    GeometryCache = 1u << 1,
    RetouchCache = 1u << 2,
    EdgeMap = 1u << 3,
    Levels = 1u << 4,          // The level images, and the lighting histograms counted with them.
    RenderedLevels = 1u << 5,  // The level images where a RAW context renders them, as it does with its own switches.
    Strokes = 1u << 6,         // The retouch preview's clone/heal cache, placed on the file at the source's scale.
    CoarserRenders = 1u << 7,  // The detail and the geometry caches, where made at a lower quality than asked now.
    // The level images, where one of the two modes is a preview that takes them of its own image: the detail preview
    // after the lens corrections and the strokes, the geometry preview before the geometry, the retouch preview after
    // the strokes.
    OwnLevels = 1u << 8,
};

constexpr Kept operator|(Kept a, Kept b) {
    return static_cast<Kept>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr bool Has(Kept set, Kept each) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(each)) != 0;
}

// Every kept preview shows what reaches the render cores.
constexpr Kept kRenders = Kept::DetailCache | Kept::GeometryCache | Kept::RetouchCache;
constexpr Kept kShown = kRenders | Kept::EdgeMap;
constexpr Kept kPixels = kShown | Kept::Levels;
constexpr Kept kFile = kPixels | Kept::Strokes;

using Context = CDevelopRenderContext;
using ContextChange = bool (*)(const Context& before, const Context& after);

template <auto member>
bool Changed(const Context& before, const Context& after) {
    return before.*member != after.*member;
}

bool StartsCounting(const Context& before, const Context& after) {
    return !before.statistics && after.statistics;
}

// For what only the histograms show.
template <auto member>
bool ChangedWhileCounting(const Context& before, const Context& after) {
    return after.statistics && Changed<member>(before, after);
}

bool OtherCameraCurves(const Context& before, const Context& after) {
    return before.cameraCurves.Valid != after.cameraCurves.Valid ||
           CurveSet(before.cameraCurves) != CurveSet(after.cameraCurves);
}

// What the RAW stages read of the file and its camera: how the picture is turned, and how its samples become colours.
bool OtherCamera(const Context& before, const Context& after) {
    const auto read = [](const RAWRenderSettings& raw) {
        const CRAWRenderParams& camera = raw.renderParams;
        const auto calibration = [&](int index) {
            const platform::CameraCalibration& each = camera.cameraProfile.Calibrations()[index];
            return std::make_tuple(each.illuminant, each.color, each.forward, each.reduction);
        };
        return std::make_tuple(raw.rotation, raw.mirror != 0,
                               std::tie(raw.sampleScale, raw.blackLevel, raw.colorChannels, raw.maxSampleValue,
                                        raw.cfaPattern, raw.rowFactor, raw.columnFactor, raw.halfSizeLevel),
                               raw.channelMultipliers, calibration(0), calibration(1), camera.lensWarp,
                               camera.whiteLevel, camera.baselineExposure, camera.OutputProfileName());
    };
    return read(before.rawSettings) != read(after.rawSettings);
}

bool Never(const Context&, const Context&) {
    return false;
}

struct ContextRule {
    ContextChange change;
    Kept stale;
};

// For each member of the context in its order, what a change of it makes stale. What each render mode keeps at all is
// SetRenderContext's own rule.
constexpr ContextRule kContextRules[] = {
    // The detail stage keeps its blur of the last image that it sharpened, and the edge map is of the last image that
    // the RAW core defringed: both another mode's.
    {Changed<&Context::renderMode>, Kept::DetailCache | Kept::EdgeMap | Kept::OwnLevels},
    {Changed<&Context::hold>, Kept::GeometryCache},
    {Changed<&Context::quality>, Kept::CoarserRenders | Kept::EdgeMap},
    {Changed<&Context::sourceImage>, kFile},
    {Changed<&Context::lightingSourceImage>, Kept::Levels},
    {Changed<&Context::workingImage>, kFile},
    {Changed<&Context::region>, Kept::DetailCache | Kept::RetouchCache | Kept::EdgeMap},
    {Changed<&Context::sourceScale>, kFile},
    {Changed<&Context::renderScale>, kPixels},
    {Changed<&Context::ShowClipping>, kShown | Kept::RenderedLevels},
    {Changed<&Context::forceSharpening>, Kept::GeometryCache},
    {Changed<&Context::forceNoise>, Kept::GeometryCache},
    {Changed<&Context::maskOverlay>, kShown},
    {StartsCounting, kRenders},
    {ChangedWhileCounting<&Context::linearStatistics>, kRenders},
    {Never, Kept::Nothing},  // The local-contrast switch only has the level images made, which keep their own size.
    {ChangedWhileCounting<&Context::redEyeOff>, kRenders},  // Besides red-eye, it stops counting under tuning masks.
    {Changed<&Context::eightBitOutput>, kPixels},
    {Changed<&Context::firstDistortionOption>, kShown},
    {Changed<&Context::secondDistortionOption>, kShown},
    {Never, Kept::Nothing},  // The reserved block.
    {Changed<&Context::isRaw>, kFile},
    {Never, Kept::Nothing},  // The RAW source switch.
    {OtherCamera, kFile},
    {Changed<&Context::asShotMultipliers>, kFile},
    {Changed<&Context::demosaic>, kFile},
    {Changed<&Context::demosaicOption>, kFile},
    {OtherCameraCurves, kFile},
    {Never, Kept::Nothing},  // Another processor's clone/heal cache is taken only while the own one is empty.
};

// How many members an aggregate has: the most values that it can be initialised with.
struct AnyValue {
    template <class T>
    operator T() const;  // Only for its type.
};

template <class T, class... Values>
constexpr std::size_t MemberCount() {
    if constexpr (requires { T{Values{}..., AnyValue{}}; }) {
        return MemberCount<T, Values..., AnyValue>();
    } else {
        return sizeof...(Values);
    }
}

static_assert(std::size(kContextRules) == MemberCount<Context>(), "each member of the context needs its rule");

// What differs between two recipes, by the stage that it reaches first.
struct Changes {
    using S = DevelopSettings;

    bool lensColour;
    bool retouching;
    bool levels;
    bool colour;
    bool noise;
    bool sharpening;

    Changes(const S& a, const S& b)
        : lensColour(a.ChromaticAberration != b.ChromaticAberration || a.Vignette != b.Vignette ||
                     NeedsColourLensCorrection(a) != NeedsColourLensCorrection(b) ||
                     (NeedsColourLensCorrection(b) && a.LensDistortion != b.LensDistortion)),
          retouching(a.CloneHeal != b.CloneHeal),
          // The RAW vignette correction, of whose picture the levels are taken, reads the camera curve.
          levels(a.Lighting.LegacyResponseCurves != b.Lighting.LegacyResponseCurves ||
                 a.BrightnessContrastCurves.UseLegacyCameraCurve != b.BrightnessContrastCurves.UseLegacyCameraCurve),
          colour(!SameSections(a, b, &S::Exposure, &S::ColorProfile, &S::WhiteBalance, &S::ToneCurves,
                               &S::BrightnessContrastCurves, &S::Lighting, &S::AdvancedHSL, &S::AdvancedBlackAndWhite,
                               &S::SplitTone, &S::PostCropVignette, &S::Style, &S::SoftFocus) ||
                 !SameRenderedHSL(a.AdvancedHSL, b.AdvancedHSL) ||
                 a.BrightnessContrastCurves.UseLegacyCameraCurve != b.BrightnessContrastCurves.UseLegacyCameraCurve ||
                 IsLightingActive(a) != IsLightingActive(b) || levels ||
                 !SameGroups(a.TuningGroups(), b.TuningGroups())),
          noise(a.NoiseReduction != b.NoiseReduction || !SameGroups(a.DetailGroups(), b.DetailGroups())),
          sharpening(a.Sharpening != b.Sharpening) {}
};

// Whether the picture that the lighting's levels are gathered from depends on the lens and geometry sections. The
// working-image preview gathers them from the working image as it stands; the retouch preview from it with the
// strokes, which are placed through the geometry.
bool LevelsFollowGeometry(const CDevelopRenderContext& context, const CDevelopParams& params) {
    if (context.renderMode == RenderMode::WorkingImage) return false;
    return context.renderMode != RenderMode::RetouchCache || IsCloneHealActive(params);
}

}  // namespace

CDevelopProcessor::CDevelopProcessor()
    : CImageFilter({.formats = {PixelFormat::BGR24, PixelFormat::RGBA64, PixelFormat::Gray8, PixelFormat::Gray16},
                    .alphaMode = AlphaMode::Opaque,
                    .supportsAlpha = true}),
      m_cloneHealCache(std::make_shared<CCloneHealCacheMgr>()) {}

std::unique_ptr<CDevelopProcessor> NewDevelopProcessor() {
    return std::make_unique<CDevelopProcessor>();
}

void CDevelopProcessor::SetRenderContext(const CDevelopRenderContext& context) {
    using enum RenderMode;
    Kept stale = Kept::Nothing;
    for (const ContextRule& rule : kContextRules) {
        if (rule.change(m_context, context)) stale = stale | rule.stale;
    }
    // Each mode keeps its own.
    const RenderMode mode = context.renderMode;
    if (mode != DetailCache) stale = stale | Kept::DetailCache;
    if (mode != GeometryCache) stale = stale | Kept::GeometryCache;
    if (mode != RetouchCache) stale = stale | Kept::RetouchCache;
    if (mode == Full || mode == GeometryCache) stale = stale | Kept::EdgeMap;
    // What was kept at a high quality also serves a lower one.
    if (Has(stale, Kept::CoarserRenders) && context.quality > m_cacheQuality)
        stale = stale | Kept::DetailCache | Kept::GeometryCache;
    if (Has(stale, Kept::RenderedLevels) && (context.isRaw || m_context.isRaw)) stale = stale | Kept::Levels;
    const auto ownLevels = [](RenderMode each) { return each != Full && each != WorkingImage; };
    if (Has(stale, Kept::OwnLevels) && (ownLevels(mode) || ownLevels(m_context.renderMode)))
        stale = stale | Kept::Levels;

    if (Has(stale, Kept::DetailCache)) DropDetailCache();
    // The lens colour's interpolation follows the quality either way.
    if (Has(stale, Kept::DetailCache) || context.quality != m_context.quality) m_corrected = {};
    if (Has(stale, Kept::GeometryCache)) DropGeometryCache();
    if (Has(stale, Kept::RetouchCache)) m_retouchCache.Release();
    if (Has(stale, Kept::EdgeMap)) m_edgeMap.Release();
    if (Has(stale, Kept::Levels)) DropLevels();
    if (Has(stale, Kept::Strokes)) m_cloneHealCache = std::make_shared<CCloneHealCacheMgr>();
    // Leaving 8-bit output on a deep source starts afresh, the caches being gone already: the next recipe is compared
    // with the defaults, and the next source with none.
    if (m_context.eightBitOutput && !context.eightBitOutput && context.sourceImage &&
        context.sourceImage->Is16BitPerSample()) {
        m_lastSourceSize = m_lastLightingSourceSize = {};
        m_lastParams.Reset(m_context.isRaw);
    }
    m_context = context;
    m_geometry.SetWorkingSize(WorkingSize());
}

CDIBPtr CDevelopProcessor::Apply(const CDIBPtr& source, CFilterParams& record) {
    const auto* params = dynamic_cast<const CDevelopParams*>(&record);
    if (!params) return {};
    CDIBPtr input = source;
    if (m_context.renderMode == RenderMode::DetailCache && HandsOverToFullDevelop(*params))
        input = m_context.sourceImage;
    if (m_context.renderMode == RenderMode::RetouchCache) input = m_context.workingImage;

    UpdateFromParams(*params, input);
    m_status = RenderStatus::Unfinished;
    CDIBPtr result = input ? Render(input, *params) : CDIBPtr();
    if (result && !params->SkipEffects) result = ApplyEffects(result, *params, result->GetSize());
    if (!result) return {};
    if (result->HasAlpha()) SetAlphaOpaque(result);
    m_status = RenderStatus::Complete;
    return result;
}

void CDevelopProcessor::ReleaseSource() {
    CImageFilter::ReleaseSource();
    m_core.LocalContrast().ReleaseSource();
}

bool CDevelopProcessor::IsLensGeometryUnchanged(const DevelopSettings& before, const DevelopSettings& after) {
    using S = DevelopSettings;
    return SameSections(before, after, &S::ChromaticAberration, &S::Rotation, &S::LensDistortion, &S::Perspective,
                        &S::Crop, &S::Vignette);
}

CDIBPtr CDevelopProcessor::Render(const CDIBPtr& source, const CDevelopParams& params) {
    if (m_context.renderMode != RenderMode::DetailCache) m_placedMasks.Clear();
    if (HandsOverToFullDevelop(params)) {
        m_context.lightingSourceImage.Release();
        // The geometry preview has no region; the detail preview's is cut from the whole picture.
        const CDIBPtr developed = RenderFull(source, params);
        return m_context.renderMode == RenderMode::DetailCache ? RegionOfDeveloped(developed) : developed;
    }
    switch (m_context.renderMode) {
        case RenderMode::Full:
            return RenderFull(source, params);
        case RenderMode::WorkingImage:
            return RenderFromWorkingImage(params);
        case RenderMode::DetailCache:
            return RenderWithDetailCache(source, params);
        case RenderMode::GeometryCache:
            return RenderWithGeometryCache(source, params);
        case RenderMode::RetouchCache:
            return RenderWithRetouchCache(source, params);
    }
    return {};
}

// For recipes whose stages a preview would take in the wrong order.
bool CDevelopProcessor::HandsOverToFullDevelop(const CDevelopParams& params) const {
    if (!m_context.hold) return false;
    if (m_context.renderMode == RenderMode::DetailCache)
        return NeedsColourLensCorrection(params) && IsLightingActive(params);
    return m_context.renderMode == RenderMode::GeometryCache &&
           (NeedsColourLensCorrection(params) || IsPostCropVignetteActive(params) || IsCloneHealActive(params));
}

void CDevelopProcessor::UpdateFromParams(const CDevelopParams& params, const CDIBPtr& source) {
    const Changes changed(m_lastParams, params);
    const bool resized = std::exchange(m_lastSourceSize, SizeOf(source)) != SizeOf(source);
    const SIZE lightingSize = SizeOf(m_context.lightingSourceImage);
    const bool otherSource = std::exchange(m_lastLightingSourceSize, lightingSize) != lightingSize || resized;
    const bool demosaiced = source && source->HasFlags(DIBFlags::Demosaiced);
    const bool otherState = std::exchange(m_lastSourceDemosaiced, demosaiced) != demosaiced;
    const bool otherGeometry = !IsLensGeometryUnchanged(m_lastParams, params);
    const bool otherPixels = otherSource || otherGeometry;

    if (otherPixels) m_cloneHealCache->Discard();
    m_cloneHealCache->DiscardIfStale(&params);
    if (m_context.cloneHealCache) m_context.cloneHealCache->DiscardIfStale(&params);

    if (otherSource || (otherGeometry && LevelsFollowGeometry(m_context, params)) || changed.retouching ||
        changed.levels)
        DropLevels();
    if (m_lastParams.WhiteBalance != params.WhiteBalance) m_core.InvalidateLightingHistograms();
    m_core.InvalidateLightingHistogramsUnlessFor(params);

    const bool otherTones = otherPixels || changed.retouching || changed.colour;
    if (otherTones) {
        m_edgeMap.Release();
        m_retouchCache.Release();
    }
    if (otherTones || otherState || m_lastParams.RedEye != params.RedEye) DropDetailCache();
    // A RAW picture's vignette is corrected by the camera's curve, where that is used.
    if (!IsLensGeometryUnchanged(m_lastParams, params) || changed.retouching ||
        m_lastParams.BrightnessContrastCurves.UseLegacyCameraCurve !=
            params.BrightnessContrastCurves.UseLegacyCameraCurve)
        m_corrected = {};
    if (changed.noise || params.HasActiveDetailAdjustments()) m_detail.ClearCache();
    if (resized || changed.lensColour || changed.retouching || changed.colour || changed.noise || changed.sharpening)
        DropGeometryCache();
    if (m_lastParams.LensDistortion != params.LensDistortion ||
        QuarterTurnDegrees(m_lastParams) != QuarterTurnDegrees(params))
        m_geometry.DropLensImage();
    m_lastParams = params;
}

void CDevelopProcessor::DropDetailCache() {
    m_detailCache.Release();
    m_detail.ClearCache();
}

void CDevelopProcessor::DropGeometryCache() {
    m_geometryCache.Release();
    m_geometry.DropLensImage();
}

void CDevelopProcessor::DropLevels() {
    m_core.LocalContrast().ClearCache();
    m_core.InvalidateLightingHistograms();
}

}  // namespace ovk

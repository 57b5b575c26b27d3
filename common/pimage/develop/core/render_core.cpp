/*
 * Turns a source image and a recipe into a rendered image. An entry point makes a RenderJob, lets
 * the Planner line up its stages in a RenderPlan and passes both to RunRenderPass; if the job
 * cannot be made or planned, the result is empty. The Planner stays for later renders with its
 * tables, curves and lighting histograms, so curves fitted to a whole image by FitLightingTo can
 * serve the parts rendered afterwards. A RAW render can run its camera and rendering phases in one
 * call or in two.
 */
#include "common/pimage/develop/core/render_core.h"

#include <tuple>

#include "common/pimage/develop/core/camera_stages.h"
#include "common/pimage/develop/core/color_stages.h"
#include "common/pimage/develop/core/raw_stages.h"
#include "common/pimage/develop/core/rgb_stages.h"
#include "common/pimage/develop/core/setting_tests.h"

namespace ovk {
namespace {

// An 8-bit source passes whatever its format, while deeper ones must have one of the listed
// formats.
bool IsRgbSource(const CDIB& source) {
    const PixelFormat format = source.GetFormat();
    return format == PixelFormat::BGR24 || format == PixelFormat::RGBA64 || format == PixelFormat::Gray16 ||
           source.GetBitCount() == 8;
}

}  // namespace

// Lines up the stages of a job, and keeps their tables for the next. Each step answers false if the job cannot be done.
class CRenderCore::Planner {
public:
    explicit Planner(const CLocalContrastEnhancement& levels) : m_lightingCurves(levels, m_tables) {}

    bool PlanRGB(const RenderJob& job, RenderPlan& plan) {
        // Highlight recovery flattens colours, which a little saturation makes up for.
        constexpr double kSaturationPerRecovery = 20;
        // A recovery of 0.5 adds 10 to the saturation. The sum further down is formed in 64 bits
        // and then saturated, so extreme settings cannot overflow it.
        const std::int64_t recovered = platform::SaturateRound(job.exposure.HighlightRecovery * kSaturationPerRecovery);
        std::optional<Lighting> lighting;
        if (!PrepareLighting(job, true, lighting)) return false;

        // Each stage works on what the one before it leaves, so the order is part of the look.
        // Without lighting, LimitStage takes its place.
        plan.stages = {ReadRgbStage(job), m_exposure.Prepare(job),
                       lighting ? RgbLightingStage(job, *lighting) : LimitStage(job), LevelsStage(job),
                       RgbWhiteBalanceStage(job)};
        if (!AddColor(job, platform::Saturate(job.exposure.Saturation + recovered), plan.stages)) return false;
        plan.stages.push_back(OverlayTintStage(job));
        // AddToning puts the count of the render histogram ahead of the tone curve, so an active
        // curve makes the final histogram a different one.
        plan.finalHistogramDiffers = IsToneCurveActive(job.params);
        plan.showClipping = job.context.ShowClipping && !job.grey;
        return AddToning(job, true, plan.stages);
    }

    // A camera job ends after AddCameraPhase, a rendering job starts by reading samples that have
    // already been through it, and a job with both phases runs straight through.
    bool PlanRAW(const RenderJob& job, RenderPlan& plan) {
        const bool hasCameraPhase = job.request.phases != RawPhases::Rendering;
        std::optional<Lighting> lighting;
        // The legacy response curves brighten within the camera phase, so they need the lighting
        // even in a job that does not finish.
        if (!PrepareLighting(job, job.finishes || job.params.Lighting.LegacyResponseCurves, lighting)) return false;

        // With linear statistics the only counting stage sits in the camera phase, so a rendering
        // job on its own has nothing to fill the histogram with.
        plan.fillsRenderHistogram = hasCameraPhase || !job.context.linearStatistics;
        plan.showClipping = job.context.ShowClipping && job.context.rawSettings.colorChannels >= 2;
        plan.clipMargin = kMax8;
        if (!hasCameraPhase) {
            plan.stages.push_back(ReadRgbStage(job));
        } else if (!AddCameraPhase(job, lighting, plan.stages)) {
            return false;
        }
        return !job.finishes || AddRenderingPhase(job, lighting, plan);
    }

    LightingCurves& Curves() { return m_lightingCurves; }

private:
    // The curves are brought up to date even if they are not `wanted`, as only the first of two calls sees the source.
    bool PrepareLighting(const RenderJob& job, bool wanted, std::optional<Lighting>& lighting) {
        // Counts even while lighting is off. A failure is ignored here, as the render can go on
        // without histograms.
        if (job.context.localContrast) m_lightingCurves.UpdateLightingHistograms(job);
        if (!IsLightingActive(job.params)) return true;
        m_lightingCurves.ApplyLightingCurves(job);
        if (wanted) lighting = m_lightingCurves.LightingFor(job);
        // Fails only if lighting is wanted and a level image cannot be placed.
        return !wanted || lighting;
    }

    bool AddCameraPhase(const RenderJob& job, const std::optional<Lighting>& lighting, PixelStages& stages) {
        constexpr double kLocalWhiteBalanceShare = 0.5;
        const std::optional<CameraColor> camera = ComputeCameraColor(job.params, job.context);
        if (!camera) return false;

        stages.push_back(ReadCameraStage(job, *camera, m_tables));
        if (job.masks.Has(AdjustmentSelector::WhiteBalance)) {
            // Added only when a mask adjusts the white balance; the gains handed in for the whole
            // image are all 1.
            stages.push_back(WhiteBalanceStage(job, {1.0, 1.0, 1.0}, kLocalWhiteBalanceShare));
        }
        stages.push_back(OverlayTintStage(job));
        // Must come before the gamma lookup below, because this gain is meant for linear light.
        if (lighting && job.params.Lighting.LegacyResponseCurves) stages.push_back(ResponseBrighteningStage(*lighting));
        if (job.context.isRaw && !UsesLegacyCameraCurve(job.params)) {
            stages.push_back(LookUpStage(m_tables.GammaTable(GammaMode::Encode18)));
        }
        // Counts ahead of the camera curves. AddRenderingPhase then leaves out its own count, so
        // no pixel is tallied twice.
        if (job.context.linearStatistics) stages.push_back(CountRenderHistogramStage(job));
        if (!job.context.cameraCurves.Valid) return true;

        const std::optional<ChannelTables>& curves = m_tables.CameraCurveTables(job.params, job.context);
        if (curves) stages.push_back(LookUpStage(*curves));
        return curves.has_value();
    }

    bool AddRenderingPhase(const RenderJob& job, const std::optional<Lighting>& lighting, RenderPlan& plan) {
        PixelStages& stages = plan.stages;
        // Without a fringe map the step is skipped, but a map that cannot be placed on the job
        // fails the render.
        if (job.params.ChromaticAberration.nDefringeStrength >= 1 && job.request.fringeMap) {
            const std::optional<PlacedPlane> fringes = job.Place(job.request.fringeMap);
            if (!fringes) return false;
            stages.push_back(DefringeStage(job, *fringes));
        }
        if (lighting) {
            // The legacy darkening is the second half of what AddCameraPhase began; the other
            // stage does both halves here.
            stages.push_back(
                (job.params.Lighting.LegacyResponseCurves ? ResponseDarkeningStage : RawLightingStage)(*lighting));
        }
        if (!AddColor(job, job.exposure.Saturation, stages)) return false;
        if (!AddToning(job, !job.context.linearStatistics, stages)) return false;
        stages.push_back(RawContrastStage(job, m_tables));
        if (!job.context.isRaw) return true;

        // Goes into the plan even if a tuning stage follows. In that case the conversion is not
        // added here, and the samples leave these stages in their working encoding.
        plan.tuningConversion = OutputConversionOf(job.params);
        if (!job.HasTuningStage()) stages.push_back(OutputConversionStage(plan.tuningConversion, m_tables));
        return true;
    }

    bool AddColor(const RenderJob& job, int saturation, PixelStages& stages) {
        // No value means failure, whereas a value that holds an empty stage means that there is
        // nothing to do.
        std::optional<PixelStage> stage = m_color.Prepare(job, saturation);
        if (stage) stages.push_back(std::move(*stage));
        return stage.has_value();
    }

    bool AddToning(const RenderJob& job, bool countsRenderHistogram, PixelStages& stages) {
        stages.push_back(CrossProcessStage(job));
        stages.push_back(SplitToneStage(job));
        // Has to stay between split toning and the tone curve, as finalHistogramDiffers relies on
        // the curve coming after the count.
        if (countsRenderHistogram) stages.push_back(CountRenderHistogramStage(job));

        // Stays null without an active curve; otherwise it points into m_toneCurves, whose entry
        // is keyed by the curves, the sample range and whether the job is grey.
        const ChannelTables* tables = nullptr;
        if (IsToneCurveActive(job.params)) {
            const CurveSet curves(job.params.ToneCurves);
            const std::optional<ChannelTables>& built = m_toneCurves.Get(
                {curves, job.max, job.grey}, [&] { return BuildToneCurveTables(curves, job.max, job.grey); });
            if (!built) return false;
            tables = &*built;
        }
        stages.push_back(ToneCurveStage(job, tables));
        return true;
    }

    // Must stay declared before m_lightingCurves, which keeps a reference to it and so has to be
    // destroyed first.
    CDevelopRenderTables m_tables;
    LightingCurves m_lightingCurves;
    ExposureStage m_exposure;
    ColorStage m_color;
    Cached<std::tuple<CurveSet, int, bool>, std::optional<ChannelTables>> m_toneCurves;
};

CRenderCore::CRenderCore(const CDevelopRenderContext& context, EffectsStage effects)
    : m_context(context), m_effects(effects) {}

// Defined here because destroying m_planner needs the complete Planner type, which the header does
// not have.
CRenderCore::~CRenderCore() = default;

CDIBPtr CRenderCore::RenderRGB(const CDIBPtr& source, const CDevelopParams& params, const RenderRequest& request) {
    if (m_context.isRaw) {
        // A RAW context always gets both phases through this entry, whatever the request says.
        RenderRequest whole = request;
        whole.phases = RawPhases::Both;
        return RenderRAW(source, params, whole);
    }
    const std::optional<RenderJob> job = RenderJob::Make(source, params, m_context, request);
    RenderPlan plan;
    if (!job || !IsRgbSource(*source) || !GetPlanner().PlanRGB(*job, plan)) return {};
    return RunRenderPass(*job, std::move(plan), m_effects, m_statistics);
}

CDIBPtr CRenderCore::RenderRAW(const CDIBPtr& source, const CDevelopParams& params, const RenderRequest& request) {
    std::optional<RenderJob> job = RenderJob::Make(source, params, m_context, request);
    if (!job || source->GetBitCount() != BitsPerPixel(PixelFormat::RGBA64)) return {};
    job->finishes = request.phases != RawPhases::Camera;
    // Can only switch statistics off: a camera job or a full-size request gathers none, even if
    // the context asks for them.
    job->statistics &= m_context.statistics && job->finishes && !request.fullSize;
    RenderPlan plan;
    if (!GetPlanner().PlanRAW(*job, plan)) return {};
    return RunRenderPass(*job, std::move(plan), m_effects, m_statistics);
}

// Run on the whole image before its parts, this leaves fitted curves and valid histograms in the
// Planner. Later jobs with the same counted settings then reuse those counts instead of counting
// their own part, so all parts get the same automatic curves.
void CRenderCore::FitLightingTo(const CDIBPtr& whole, const CDevelopParams& params) {
    if (!whole || !IsLightingActive(params)) return;
    const RenderRequest request{.rect = whole->GetRect()};
    const std::optional<RenderJob> job = RenderJob::Make(whole, params, m_context, request);
    // The count reads pixels by a fixed layout, so a RAW source must be RGBA64 and any other must
    // pass the same test as in RenderRGB.
    const bool fits = m_context.isRaw ? whole->GetFormat() == PixelFormat::RGBA64 : IsRgbSource(*whole);
    if (job && fits) GetPlanner().Curves().ApplyLightingCurves(*job);
}

bool CRenderCore::AreLightingHistogramsValid() const {
    // No planner means that nothing has been counted, and asking does not create one.
    return m_planner && m_planner->Curves().AreHistogramsValid();
}

void CRenderCore::InvalidateLightingHistograms() {
    if (m_planner) m_planner->Curves().InvalidateHistograms();
}

void CRenderCore::InvalidateLightingHistogramsUnlessFor(const DevelopSettings& settings) {
    if (m_planner) m_planner->Curves().InvalidateHistogramsUnlessFor(settings);
}

// Made on first use and then kept, since a new one would lose the cached tables and the
// histograms.
CRenderCore::Planner& CRenderCore::GetPlanner() {
    if (!m_planner) m_planner = std::make_unique<Planner>(m_localContrast);
    return *m_planner;
}

}  // namespace ovk

// The whole pipeline, in its one order.

#include <vector>

#include "common/pimage/develop/core/setting_tests.h"
#include "common/pimage/develop/render/develop_processor.h"
#include "common/pimage/develop/render/progress_shares.h"
#include "common/pimage/develop/render/raw_stages.h"

namespace ovk {
namespace {

// Looks at the sections' Active flags and not at their values, so an active section with neutral
// values still counts. A tuning group counts only if it holds an adjustment.
bool HasColourWork(const DevelopSettings& s) {
    const auto adjusts = [](const CSelectiveAdjustmentGroup* group) {
        return group->HasAdjustment(AdjustmentSelector::Any);
    };
    return s.Exposure.Active || s.WhiteBalance.Active || s.ColorProfile.Active || s.Lighting.Active ||
           s.ToneCurves.Active || s.AdvancedHSL.Active || s.AdvancedBlackAndWhite.Active || s.SplitTone.Active ||
           s.PostCropVignette.Active || s.SoftFocus.Active || s.Style.Active ||
           std::ranges::any_of(s.TuningGroups(), adjusts);
}

// Zero also means that the stage is not needed, since Stages tests for a weight above zero;
// whatever needs the stage must therefore weigh at least 1. A crop alone weighs 1, lens distortion
// with straightening 6 + 2 = 8.
double GeometryWeight(const DevelopSettings& settings, const CDevelopRenderContext& context) {
    if (!NeedsGeometryStage(settings, context)) return 0;
    return (IsLensDistortionActive(settings) ? 6 : 1) +
           (IsPerspectiveActive(settings) || IsStraightenActive(settings) ? 2 : 0);
}

}  // namespace

// One run. Each stage takes the image from the one before, and lets go of it so that few are alive at once.
class CDevelopProcessor::FullDevelop {
public:
    // The recipe is copied, so placing masks and swapping progress shares leave the caller's
    // untouched. The source is held by reference and must outlive the run.
    FullDevelop(CDevelopProcessor& processor, const CDIBPtr& source, const CDevelopParams& params)
        : m_processor(processor), m_context(processor.m_context), m_source(source), m_image(source), m_params(params) {}

    CDIBPtr Run() {
        const std::vector<Stage> stages = Stages();
        // Lighting counts once more in the whole, in a share that no stage reports in.
        double total = IsLightingActive(m_params) ? 1 : 0;
        // Skipped stages add nothing. With lighting and tones alone on an image that is not raw,
        // the total is 1 + 1 + 1 = 3, of which the two stages take 2.
        for (const Stage& stage : stages) total += stage.needed ? stage.weight : 0;
        // Must come before the loop, which replaces the progress in m_params with the share of one
        // stage.
        ProgressShares shares(m_params.PercentProgress(), total);
        for (const Stage& stage : stages) {
            if (!stage.needed) continue;
            m_params.SetProgress(shares.Take(stage.weight));
            m_image = (this->*stage.run)();
            // A null image means that the stage failed: the later ones are skipped and the caller
            // receives the null.
            if (!m_image) break;
        }
        return m_image;
    }

private:
    struct Stage {
        bool needed;
        double weight;
        CDIBPtr (FullDevelop::*run)();
    };

    // The order of the rows is the order of the run. All needs are settled before the first stage,
    // from the recipe as given. A row of weight 0 still runs if needed, but takes no part of the
    // progress.
    std::vector<Stage> Stages() const {
        const double geometry = GeometryWeight(m_params, m_context);
        // A raw image goes through the tone stage even with no section active. Where only
        // statistics are wanted, that stage runs with weight 0.
        const bool colour = m_context.isRaw || HasColourWork(m_params);
        const double detail =
            (NeedsSharpening(m_params, m_context) ? 1 : 0) + (NeedsNoiseReduction(m_params, m_context) ? 5 : 0);
        return {
            {m_context.isRaw && m_context.demosaic && m_context.rawSettings.cfaPattern != 0, 3, &FullDevelop::Demosaic},
            {NeedsLensWarp(*m_source, m_context), 5, &FullDevelop::WarpLens},
            {true, 0, &FullDevelop::PlaceMasks},
            {geometry > 0, geometry, &FullDevelop::TransformGeometry},
            {IsCloneHealActive(m_params), 3, &FullDevelop::Retouch},
            {IsLightingActive(m_params), 1 + (m_context.isRaw ? geometry : 0), &FullDevelop::PrepareLighting},
            {colour || m_context.statistics, colour ? 1.0 : 0.0, &FullDevelop::RenderTones},
            {true, 0, &FullDevelop::FinishTones},
            {m_params.RedEye.Active != 0, 1, &FullDevelop::RemoveRedEyes},
            {NeedsDetailStage(m_params, m_context), detail, &FullDevelop::ApplyDetail},
        };
    }

    // Until a stage returns a different image, m_image is still the caller's source, which may be
    // overwritten only if the recipe allows it. Stages that pass the image through return the same
    // pointer, so the comparison stays right.
    bool MayChangeImage() const { return m_params.m_allowInPlace || m_image != m_source; }

    CDIBPtr Demosaic() {
        return DemosaicRAW(m_image, m_image->GetRect(), m_context, MayChangeImage(), m_params.PercentProgress());
    }

    CDIBPtr WarpLens() { return ApplyLensWarp(m_image, m_context, m_params.PercentProgress()); }

    CDIBPtr PlaceMasks() {
        PlaceGroupMasks(m_params, m_context);
        return m_image;
    }

    CDIBPtr TransformGeometry() {
        return m_processor.m_geometry.GeometryTransform(
            m_image, m_params, {.inPlace = MayChangeImage(), .applyCloneHeal = true}, m_params.PercentProgress());
    }

    // The geometry stage is asked to apply the strokes too, and the flag tells whether they are
    // already in the image, so that they are not applied twice.
    CDIBPtr Retouch() {
        return m_image->HasFlags(DIBFlags::Retouched) ? m_image
                                                      : RetouchOnce(m_image, m_params, m_context, m_source->GetSize());
    }

    // Leaves the image as it is and only prepares the local contrast, turning a failure into the
    // null that stops Run.
    CDIBPtr PrepareLighting() {
        const CDIBPtr& source =
            m_context.isRaw && m_context.lightingSourceImage ? m_context.lightingSourceImage : m_image;
        return m_processor.PrepareLocalContrast(source, m_params) ? m_image : CDIBPtr();
    }

    CDIBPtr RenderTones() { return m_processor.RenderTones(m_image, m_params, {.rect = m_image->GetRect()}); }

    // Runs even when no tones were rendered, because red-eye removal and detail take the image at
    // output depth. The local contrast cache and the edge map are let go here, before those stages
    // need memory.
    CDIBPtr FinishTones() {
        m_processor.m_core.LocalContrast().ClearCache();
        m_processor.m_edgeMap.Release();
        return m_processor.ToOutputDepth(m_image);
    }

    CDIBPtr RemoveRedEyes() {
        // The marks are given with the size of the source, while the part covers the whole image
        // as geometry and crop left it.
        return m_processor.RemoveRedEyes(m_image, m_params, m_source->GetSize(),
                                         {m_image->GetSize(), m_image->GetRect()}, MayChangeImage());
    }

    CDIBPtr ApplyDetail() {
        return m_processor.m_detail.ApplyNoiseReductionAndSharpening(
            m_image, m_params, {.rect = m_image->GetRect(), .inPlace = MayChangeImage()});
    }

    CDevelopProcessor& m_processor;
    const CDevelopRenderContext& m_context;
    const CDIBPtr& m_source;
    CDIBPtr m_image;
    CDevelopParams m_params;  // With the masks in place, and the progress share of the stage in hand.
};

// Nothing that depends on the picture is carried from one full develop to the next.
CDIBPtr CDevelopProcessor::RenderFull(const CDIBPtr& source, const CDevelopParams& params) {
    DropLevels();
    m_edgeMap.Release();
    m_detail.ClearCache();
    m_geometry.DropLensImage();
    CDIBPtr result = FullDevelop(*this, source, params).Run();
    // Reached after a failed run as well, so its partial results are not kept either.
    m_detail.ClearCache();
    m_geometry.DropLensImage();
    return result;
}

}  // namespace ovk

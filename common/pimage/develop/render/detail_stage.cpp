/*
 * Runs up to three filters over an image in a fixed order: noise reduction, local blur,
 * sharpening. Each takes the result of the one before, and an empty result ends the chain. The
 * settings and the render context decide which of them run, and sharpening may also run just to
 * show a mask. The unsharp mask filter lives as long as the stage and keeps data between calls,
 * while the other two are made anew for each call.
 */
#include "common/pimage/develop/render/detail_stage.h"

#include <algorithm>

#include "common/pimage/d2d/cpu/variable_blur.h"
#include "common/pimage/d2d/nlm/pyramid_nlm_denoise.h"
#include "common/pimage/develop/core/setting_tests.h"
#include "common/pimage/develop/render/progress_shares.h"
#include "platform/numeric.h"

namespace ovk {
namespace {

// Shares of the progress, not of the picture: with both filters running, noise reduction takes 10
// parts of 11 and sharpening 1. The blur has no share and reports through the row progress
// instead.
constexpr double kNoiseWeight = 10.0;
constexpr double kSharpeningWeight = 1.0;

// Whether the mask of a Detail adjustment is selected, and so is to be shown.
bool HasSelectedMask(const DevelopSettings& settings) {
    return std::ranges::any_of(settings.DetailGroups(),
                               [](const auto* group) { return group->FindFirstActiveAdjustment() >= 0; });
}

// A need for noise reduction is not enough: an amount must be above zero, or one of the first two
// switches set. The third switch does not start the filter by itself.
bool RunsNoiseFilter(const DevelopSettings& settings, const CDevelopRenderContext& context) {
    const CDevelopNoiseReductionParams& noise = settings.NoiseReduction;
    return (NeedsNoiseReduction(settings, context) || HasDetailAdjustment(settings, AdjustmentSelector::Noise)) &&
           (noise.Luma > 0 || noise.Color > 0 || context.forceNoise[0] || context.forceNoise[1]);
}

}  // namespace

bool NeedsDetailStage(const DevelopSettings& settings, const CDevelopRenderContext& context) {
    return NeedsSharpening(settings, context) || HasDetailAdjustment(settings, AdjustmentSelector::Blur) ||
           NeedsNoiseReduction(settings, context);
}

CDIBPtr DetailStage::ApplyNoiseReductionAndSharpening(const CDIBPtr& source, const CDevelopParams& params,
                                                      const DetailRequest& request) {
    const bool sharpens = NeedsSharpening(params, m_context);
    const bool blurs = HasDetailAdjustment(params, AdjustmentSelector::Blur);
    const double sharpeningWeight = sharpens ? kSharpeningWeight : 0.0;
    ProgressShares shares(params.PercentProgress(),
                          (NeedsNoiseReduction(params, m_context) ? kNoiseWeight : 0.0) + sharpeningWeight);

    CDIBPtr image = source;
    if (image && RunsNoiseFilter(params, m_context))
        image = ReduceNoise(image, params, request.inPlace, shares.Take(kNoiseWeight));
    if (image && blurs) image = Blur(image, params, request);

    // Without sharpening, the blur shows the selected mask.
    const bool showsMask = HasSelectedMask(params) && !blurs;
    // Sharpening is also entered when it has nothing to sharpen but a selected mask to show.
    if (!image || (!sharpens && !showsMask)) return image;
    DetailRequest rest = request;
    // Once an earlier filter has returned another image, the caller's source is no longer at
    // stake, so sharpening may overwrite its input even if the request forbids changing the
    // source.
    rest.inPlace = request.inPlace || image != source;
    return Sharpen(image, params, rest, showsMask, shares.Take(sharpeningWeight));
}

CDIBPtr DetailStage::ReduceNoise(const CDIBPtr& image, const CDevelopParams& params, bool inPlace,
                                 Progress progress) const {
    const CDevelopNoiseReductionParams& settings = params.NoiseReduction;
    CPyramidNLMDenoiseParams denoise;
    denoise.SetProgress(progress);
    denoise.m_allowInPlace = inPlace;
    // This filter takes the render scale as it is, whereas the blur and the sharpening take its
    // reciprocal: at half size 0.5 here, 2 there.
    denoise.m_scale = static_cast<float>(m_context.renderScale);
    denoise.m_lumaAmount = static_cast<float>(settings.Luma);
    denoise.m_lumaStrength = static_cast<float>(settings.LumaStrength);
    denoise.m_colorAmount = static_cast<float>(settings.Color);
    denoise.m_showLumaDetail = m_context.forceNoise[0];
    denoise.m_showColorDetail = m_context.forceNoise[1];
    denoise.m_showDetailMask = m_context.forceNoise[2];
    denoise.m_preserveDetail = static_cast<float>(settings.PreserveDetail);
    denoise.m_preserveDetailThreshold = static_cast<float>(settings.PreserveDetailThreshold);
    return CPyramidNLMDenoise().Run(image, denoise);
}

CDIBPtr DetailStage::Blur(const CDIBPtr& image, const CDevelopParams& params, const DetailRequest& request) const {
    CVariableBlurParams blur;
    blur.SetProgress(params.RowProgress());
    blur.m_renderScale = static_cast<float>(1.0 / m_context.renderScale);
    blur.developParams = &params;
    // If sharpening follows, showing the mask is left to it.
    blur.showMask = !NeedsSharpening(params, m_context);
    blur.sourceRect = request.rect;
    // Without a full size in the request, the image at hand is the whole picture.
    blur.imageSize = request.fullSize.value_or(image->GetSize());
    return CVariableBlur().Run(image, blur);
}

CDIBPtr DetailStage::Sharpen(const CDIBPtr& image, const CDevelopParams& params, const DetailRequest& request,
                             bool showsMask, Progress progress) {
    const CDevelopSharpeningParams& settings = params.Sharpening;
    const double scale = m_context.renderScale;
    const bool isLocal = HasDetailAdjustment(params, AdjustmentSelector::Sharpness);

    // A radius that would fall below a pixel stays one, and the amount shrinks instead.
    CUnsharpMaskParams sharpen;
    sharpen.m_radius = static_cast<float>(std::max(settings.Radius * scale, 1.0));
    // At scale 0.5, radius 3 becomes 1.5 and an amount of 100 stays 100. Radius 1 would become
    // 0.5, is held at 1, and the amount drops to 50.
    sharpen.m_amount = platform::SaturateRound<int>(settings.Amount * scale * settings.Radius / sharpen.m_radius);
    // A zero amount alone is no reason to leave, since local sharpness or a mask on show still
    // needs the filter.
    if (sharpen.m_amount <= 0 && !isLocal && !m_context.forceSharpening && !showsMask) return image;

    sharpen.SetProgress(progress);
    // Local sharpness or a selected mask rules out working in place, whatever the request allows.
    sharpen.m_allowInPlace = request.inPlace && !isLocal && !HasSelectedMask(params);
    sharpen.m_renderScale = static_cast<float>(1.0 / scale);
    sharpen.m_threshold = settings.Threshold;
    sharpen.m_detail = settings.Detail;
    sharpen.m_allowStreaming = m_context.quality == RenderQuality::Full;
    sharpen.m_showMask = m_context.forceSharpening;
    sharpen.m_maskSize = sharpen.m_imageSize = request.fullSize.value_or(image->GetSize());
    sharpen.m_region = request.rect;
    sharpen.m_developParams = &params;
    // The forced sharpening view takes precedence over the overlay, so the two masks are not asked
    // for together.
    sharpen.m_showDetailMask = m_context.maskOverlay && !m_context.forceSharpening;
    sharpen.m_maskAmount = sharpen.m_showDetailMask && params.HasDetailMask() ? 0 : settings.MaskAmount;

    // The switches alter what noise reduction hands over, so a blur kept from before a change
    // would belong to other pixels. The comparison must come before the new switches are stored.
    if (m_sharpenedWithNoiseSwitches != m_context.forceNoise) ClearCache();
    m_sharpenedWithNoiseSwitches = m_context.forceNoise;
    return m_unsharpMask.Run(image, sharpen);
}

}  // namespace ovk

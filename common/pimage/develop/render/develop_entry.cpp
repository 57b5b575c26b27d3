/*
 * Turns a request to develop a page into a recipe and a render context, and runs a new processor
 * with them. The recipe is built in layers whose order matters: the settings document, the
 * request's masks, the hook's changes, and last the decoder's profile if none is active by then.
 * The plain RAW picture bypasses the processor and goes straight through demosaicing and the
 * render core. The size calculation stands apart and only tries out geometry.
 */
#include "common/pimage/develop/render/develop_entry.h"

#include "common/pimage/develop/render/develop_processor.h"
#include "common/pimage/develop/render/raw_stages.h"
#include "common/pimage/develop/settings/legacy_reader.h"
#include "common/pimage/develop/settings/settings_reader.h"
#include "common/pimage/filters/framework/alpha.h"
#include "common/pimage/image/trace.h"

namespace ovk {
namespace {

CDevelopRenderContext MakeContext(const RawSource* raw, double scale, bool eightBit) {
    CDevelopRenderContext context;
    context.renderScale = scale;
    context.eightBitOutput = eightBit;
    // Without RAW data the camera fields keep their defaults.
    if (!raw) return context;
    context.isRaw = context.rawSource = context.demosaic = true;
    context.rawSettings = raw->settings;
    if (raw->multipliers) std::ranges::copy(*raw->multipliers, context.asShotMultipliers.begin());
    ReadLegacyCameraCurvesXML(raw->cameraCurvesXml, &context.cameraCurves);
    return context;
}

// Fills a gap only, so it must run after everything that may choose a profile; run earlier, it
// could not tell whether the recipe brings its own.
void UseDecoderProfileByDefault(CDevelopParams& params, const RawSource& raw) {
    if (params.ColorProfile.Active) return;
    params.ColorProfile.Active = 1;
    params.ColorProfile.ProfileName = raw.settings.renderParams.OutputProfileName();
}

void InjectMasks(CDevelopParams& params, const GroupMaskMap& groupMasks) {
    for (CSelectiveAdjustmentGroup* group : params.GetSelectiveAdjustmentGroups()) {
        const auto found = groupMasks.find({group->MaskKind, group->Family});
        for (std::size_t slot = 0; found != groupMasks.end() && slot < found->second.size(); ++slot) {
            // A slot with an empty handle keeps the mask from the settings, and a group that
            // receives no mask keeps its projection too.
            if (!found->second[slot]) continue;
            group->Adjustments[slot].Mask = found->second[slot];
            group->MaskProjection = MaskGeometry::Source;
        }
    }
}

// False if there is a hook but no image to show it.
bool ShowToHook(CDevelopParams& params, const CDIBPtr& source, const DevelopRequest& request) {
    // Loaded once, so that the pointer tested is also the one called, even if another thread
    // changes it in between.
    const auto hook = DevelopSourceHook.load();
    if (!hook) return true;
    const bool needsPicture = request.raw && params.HasNonDefaultStrokeMode();
    const CDIBPtr image = needsPicture ? RenderUnadjustedRawImage(source, request.scale, *request.raw) : source;
    if (image) hook(params, image->GetSize(), image);
    return static_cast<bool>(image);
}

}  // namespace

CDIBPtr ApplyDevelopProcessing(const CDIBPtr& source, const DevelopRequest& request) {
    CDevelopParams params(request.raw != nullptr);
    if (!request.settingsXml.empty()) LoadDevelopSettingsXML(request.settingsXml, params);
    InjectMasks(params, request.groupMasks);
    // The request's masks suppress the hook altogether, because the left side is tested first.
    if (request.groupMasks.empty() && !ShowToHook(params, source, request)) return {};
    if (request.raw) UseDecoderProfileByDefault(params, *request.raw);
    params.SetProgress(request.progress);
    // Lets the filters write into the page itself, which is why the hook has to see it before
    // this.
    params.m_allowInPlace = true;

    const auto processor = NewDevelopProcessor();
    processor->SetRenderContext(MakeContext(request.raw, request.scale, request.eightBit));
    CDIBPtr result = processor->Run(source, params);
    if (!result) Trace(L"ApplyDevelopProcessing: Failed!\n");
    return result;
}

CDIBPtr RenderUnadjustedRawImage(const CDIBPtr& source, double scale, const RawSource& raw) {
    if (!source) return {};
    const CDevelopRenderContext context = MakeContext(&raw, scale, true);
    CDevelopParams params;
    UseDecoderProfileByDefault(params, raw);
    // A pattern of zero skips demosaicing, and the page goes to the render core as it stands.
    CDIBPtr image = raw.settings.cfaPattern != 0 ? DemosaicRAW(source, source->GetRect(), context, false, {}) : source;
    if (image) image = CRenderCore(context).RenderRGB(image, params, {.rect = image->GetRect()});
    if (image && image->HasAlpha()) SetAlphaOpaque(image);
    return image;
}

SIZE CalcDevelopSourceSize(SIZE requested, SIZE source, const DevelopSettings& settings,
                           const CDevelopRenderContext& context) {
    constexpr int kCandidates = 99;
    const auto fits = [&](SIZE size) { return size.cx <= requested.cx && size.cy <= requested.cy; };
    const auto reducedBy = [&](std::int64_t percent) {
        // The product is taken in 64 bits, so a large side cannot overflow before the division,
        // which rounds down.
        return SIZE{static_cast<LONG>(source.cx * (100 - percent) / 100),
                    static_cast<LONG>(source.cy * (100 - percent) / 100)};
    };
    if (!NeedsGeometryStage(settings, context)) return requested;
    // A source that already fits is used whole, never enlarged.
    if (fits(source)) return source;
    int percent = 0;
    while (percent < kCandidates - 1 && !fits(CalcGeometryOutputSize(reducedBy(percent), settings, context))) ++percent;
    // The loop stops at the first reduction whose output fits, and one step back is the last that
    // was still too large. For 4000 x 3000, a request of 1000 x 750 and geometry that keeps the
    // size, it stops at 75 percent and 74 gives 1040 x 780. If the full source's output fits at
    // once, nothing is taken off; if none fits, 3 percent of the source remains.
    return reducedBy(std::max(percent - 1, 0));
}

}  // namespace ovk

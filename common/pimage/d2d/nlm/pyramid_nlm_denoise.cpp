/*
 * Denoises an image and then, if detail is to be preserved, blends a lighter denoise back through
 * a mask of edges. The mask and the lighter denoise are both made from the unfiltered image, so
 * Filter secures a copy before an in-place denoise can overwrite the source. The lighter denoise
 * is a nested run of the same class with detail preservation off. Without the cache it inherits
 * the chroma planes of the main denoise, which must therefore come first. The GPU path bypasses
 * all of this.
 */
#include "common/pimage/d2d/nlm/pyramid_nlm_denoise.h"

#include <algorithm>
#include <cmath>

#include "common/pimage/d2d/effect_run.h"
#include "common/pimage/d2d/effects/effect_denoise.h"
#include "common/pimage/d2d/nlm/edge_map.h"
#include "common/pimage/filters/denoise/planes.h"
#include "common/pimage/image/blend/blend_layer.h"
#include "common/pimage/image/convert/convert.h"

namespace ovk {
namespace {

// The luma amount of the denoise that is blended back; no lower setting has anything to gain from it.
constexpr float kLighterLumaAmount = 0.5f;
// The share of the progress that precedes it.
constexpr double kMainShare = 0.75;
constexpr float kEdgeGain = 5.0f;
constexpr float kMaskBlurRadius = 5.0f;

// NaN gives 0.
float LimitToUnit(float value) {
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

// An amount beyond 0 to 1 is taken as it is, squared; NaN gives 0.
float StrengthOf(float amount, float scale) {
    const float taken = std::isnan(amount) ? 0.0f : amount;
    // The square root softens the effect of the scale: an amount of 0.5 gives 0.25 at full size
    // and still 0.125 at a scale of 0.25.
    return taken * taken * std::sqrt(LimitToUnit(scale));
}

// An m_lumaStrength of 1 gives a blend of 0.75, and 0 still gives 0.1. That floor has no effect at
// an amount of 0, where strength and median are 0 and the plane comes back as it is.
PlaneSettings LumaSettings(const CPyramidNLMDenoiseParams& params) {
    const float strength = StrengthOf(params.m_lumaAmount, params.m_scale);
    return {.strength = strength,
            .blend = params.m_lumaStrength * 0.65f + 0.1f,
            .median = std::min(2.0f * strength, 1.0f),
            .showDetail = params.m_showLumaDetail};
}

PlaneSettings ChromaSettings(const CPyramidNLMDenoiseParams& params) {
    const float strength = StrengthOf(params.m_colorAmount, params.m_scale);
    return {.strength = strength,
            .blend = params.m_colorStrength * 0.65f + 0.35f,
            .median = strength,
            .showDetail = params.m_showColorDetail};
}

ComPtr<ID2D1Effect> MakeD2DEffect(const ContextWrapperPtr& wrapper, const ComPtr<ID2D1Bitmap1>& source, SIZE size,
                                  const CPyramidNLMDenoiseParams& params) {
    using Effect = CD2DEffectDenoise;
    ComPtr<ID2D1Effect> effect;
    if (Effect::Register(*wrapper->GetFactory()) != S_OK ||
        wrapper->GetDeviceContext()->CreateEffect(Effect::kClassId, effect) != S_OK) {
        return nullptr;
    }
    // The effect is given the amounts, the size and the scale; the strengths, the detail views and
    // the edge mask act on the CPU path alone.
    effect->SetValue(Effect::kLumaAmount, params.m_lumaAmount);
    effect->SetValue(Effect::kColorAmount, params.m_colorAmount);
    effect->SetValue(Effect::kImageSize, ToVector(size));
    effect->SetValue(Effect::kScale, params.m_scale);
    effect->SetInput(0, source);
    return effect;
}

}  // namespace

CPyramidNLMDenoise::CPyramidNLMDenoise()
    : ImageFilter({.type = FilterType::PyramidNLMDenoise,
                   .nameId = 8159,
                   .formats = {PixelFormat::BGR24, PixelFormat::BGRA32, PixelFormat::RGBA64, PixelFormat::Gray8,
                               PixelFormat::Gray16},
                   .supportsAlpha = true}) {}

bool CPyramidNLMDenoise::EnableCache(bool enable) {
    if (!enable) {
        // m_denoisedChroma needs no clearing here, because runs with m_useCache set never write to
        // it.
        m_detailPreserveCache.Clear();
        m_noiseRemovedCache.Clear();
        m_preserveDetailMaskCache.Clear();
    }
    return CImageFilter::EnableCache(enable);
}

CDIBPtr CPyramidNLMDenoise::Filter(const CDIBPtr& src, CPyramidNLMDenoiseParams& params) {
    if (params.m_useGPU) {
        return ovk::RunDirect2DEffect(src, src->GetSize(), [&](const auto& wrapper, const auto& source) {
            return MakeD2DEffect(wrapper, source, src->GetSize(), params);
        });
    }
    if (!params.PreservesDetail()) return RemoveNoiseThroughCache(src, params);

    const CDIBPtr unfiltered = params.m_allowInPlace ? CDIBFactory::CloneDIB(src) : src;
    const CDIBPtr denoised = unfiltered ? RemoveNoiseThroughCache(src, params) : CDIBPtr();
    return denoised ? RecombineDetail(unfiltered, denoised, params) : CDIBPtr();
}

CDIBPtr CPyramidNLMDenoise::RemoveNoise(const CDIBPtr& src, const Params& params) {
    const Progress progress = params.PercentProgress().Part(0.0, params.PreservesDetail() ? kMainShare : 1.0);
    if (IsPlane(src)) return DenoiseGray(src, LumaSettings(params), progress, params.m_allowInPlace);
    if (LayoutFormatOfDepth(src->GetBitCount()) == PixelFormat::Unknown) return src;

    // DenoiseColor takes planes of the right size as done, whatever settings made them. An object
    // that caches may run again with other settings, so it passes a copy of the handles that is
    // dropped afterwards. Otherwise the new planes stay in the member for the lighter denoise.
    ChromaPlanes notKept = m_denoisedChroma;
    return DenoiseColor(src, LumaSettings(params), ChromaSettings(params), progress, params.m_allowInPlace,
                        params.m_useCache ? notKept : m_denoisedChroma);
}

CDIBPtr CPyramidNLMDenoise::RemoveNoiseThroughCache(const CDIBPtr& src, const Params& params) {
    // A detail view neither reads the kept denoise nor replaces it.
    if (!params.m_useCache || params.ShowsDetail()) return RemoveNoise(src, params);
    if (const CDIBPtr kept = m_noiseRemovedCache.Lookup(params)) return CDIBFactory::CloneDIB(kept);
    const CDIBPtr denoised = RemoveNoise(src, params);
    if (denoised) m_noiseRemovedCache.Store(denoised, params);
    return denoised;
}

CDIBPtr CPyramidNLMDenoise::RecombineDetail(const CDIBPtr& unfiltered, const CDIBPtr& denoised, const Params& params) {
    // At a luma amount of 0.5 or less the main denoise is no stronger than the lighter one, so
    // there is nothing to blend back. A request to see the mask still needs the mask built.
    if (!params.m_showDetailMask && !(params.m_lumaAmount > kLighterLumaAmount)) return denoised;
    const CDIBPtr mask = BuildPreserveDetailMask(unfiltered, params);
    if (!mask) return denoised;
    if (params.m_showDetailMask) return ConvertPixelFormat(mask, unfiltered->GetFormat());

    // A lighter denoise that failed leaves the full one as it is; a stop gives nothing, as anywhere else.
    bool stopped = false;
    const CDIBPtr detail = BuildDetailPreserveImage(unfiltered, params, stopped);
    if (!detail) return stopped ? CDIBPtr() : denoised;
    // An m_preserveDetail of 0.25 gives 50 percent, and 0.5 or more gives 100.
    const LayerBlendParams blend{.opacityPercent = std::min(platform::Saturate(200.0f * params.m_preserveDetail), 100)};
    // Neither a cached image nor the caller's own may be written to.
    if (params.m_useCache || denoised == unfiltered) return BlendLayerToCopy(denoised, {}, detail, mask, blend);
    BlendLayer(denoised, {}, detail, mask, blend);
    return denoised;
}

CDIBPtr CPyramidNLMDenoise::BuildPreserveDetailMask(const CDIBPtr& unfiltered, const Params& params) {
    if (params.m_useCache) {
        if (const CDIBPtr kept = m_preserveDetailMaskCache.Lookup(params)) return kept;
    }
    // The threshold is inverted so that a higher setting lets weaker edges in, while
    // m_preserveDetail sets the gain: 0.5 gives 2.5.
    const CDIBPtr edges =
        EdgeMagnitudeMap(ConvertPixelFormat(unfiltered, PixelFormat::BGR24), kEdgeGain * params.m_preserveDetail,
                         1.0f - params.m_preserveDetailThreshold);
    const PixelFormat format = unfiltered->Is16BitPerSample() ? PixelFormat::Gray16 : PixelFormat::Gray8;
    // The radius is meant for the full-size photograph, so it shrinks with the scale: 2.5 pixels
    // at one half.
    const CDIBPtr mask = BlurPlane(ConvertPixelFormat(edges, format), kMaskBlurRadius * params.m_scale);
    if (mask && params.m_useCache) m_preserveDetailMaskCache.Store(mask, params);
    return mask;
}

CDIBPtr CPyramidNLMDenoise::BuildDetailPreserveImage(const CDIBPtr& unfiltered, const Params& params, bool& stopped) {
    if (const CDIBPtr kept = m_detailPreserveCache.Lookup(params)) return kept;

    // The caller's answers pass through unchanged, and a stop is noted.
    const Progress caller = params.RowProgress();
    const auto answer = [&](int position, int maximum) {
        const bool goesOn = caller.Report(position, maximum);
        stopped = stopped || !goesOn;
        return goesOn;
    };
    Params lighter;
    // This sets the range, the last quarter of the progress. Further down only the callback and
    // its context are replaced, so that a stop can be noted.
    lighter.SetProgress(params.PercentProgress().Part(kMainShare, 1.0));
    if (caller) {
        const Progress watched = Progress::To(answer);
        lighter.m_progressCallback = watched.Callback();
        lighter.m_progressContext = watched.Context();
    }
    // Whatever is not copied keeps its default. m_preserveDetail stays 0, so the nested Filter
    // ends at the plain denoise and does not come back here, and m_useCache stays off. Scale and
    // colour settings must match the main run, or the chroma planes handed over below would be
    // wrong for it.
    lighter.m_scale = params.m_scale;
    lighter.m_lumaAmount = kLighterLumaAmount;
    lighter.m_lumaStrength = std::min(params.m_lumaStrength, 1.0f);
    lighter.m_colorAmount = params.m_colorAmount;
    lighter.m_colorStrength = params.m_colorStrength;

    CPyramidNLMDenoise nested;
    // With m_useCache these handles were never filled, and the nested run then denoises its own
    // chroma.
    nested.m_denoisedChroma = m_denoisedChroma;
    const CDIBPtr detail = nested.Run(unfiltered, lighter);
    m_detailPreserveCache.Store(detail, params);
    return detail;
}

}  // namespace ovk

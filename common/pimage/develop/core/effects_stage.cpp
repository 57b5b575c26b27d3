/*
 * Applies the recipe's finishing effects to a whole image, one after another, each on the result
 * of the one before. ApplyEffects holds the order in a list of member functions of Effects, and
 * stops at the first that answers null, which then becomes its own answer. Effects with an opacity
 * and a blend mode are run in full first and then go through Mix. Effects itself holds references
 * to the source and the parameters, so it is meant to live no longer than the call.
 */
#include "common/pimage/develop/core/effects_stage.h"

#include "common/pimage/d2d/add_color.h"
#include "common/pimage/d2d/color_lut.h"
#include "common/pimage/d2d/cpu/gradient_map.h"
#include "common/pimage/d2d/cpu/grain.h"
#include "common/pimage/d2d/dehaze.h"
#include "common/pimage/d2d/photo_effect.h"
#include "common/pimage/d2d/skin_tune.h"
#include "common/pimage/filters/framework/alpha.h"
#include "common/pimage/image/blend/blend_layer.h"

namespace ovk {
namespace {

float FromPercent(int percent) {
    return static_cast<float>(percent) * 0.01f;
}

// A recipe's dodge and burn are the linear ones.
LayerBlendMode ToLayerBlendMode(int recipeMode) {
    const auto mode = static_cast<LayerBlendMode>(recipeMode);
    if (mode == LayerBlendMode::Dodge) return LayerBlendMode::LinearDodge;
    return mode == LayerBlendMode::Burn ? LayerBlendMode::LinearBurn : mode;
}

// Each effect answers its input if the recipe leaves it off, and nothing if it fails.
class Effects {
public:
    Effects(const CDIBPtr& source, const CDevelopParams& params, SIZE size)
        : m_source(source), m_params(params), m_style(params.Style), m_size(size) {}

    CDIBPtr SkinTune(const CDIBPtr& image) const {
        const CDevelopSkinTuneParams& skin = m_params.SkinTune;
        // The radius alone does nothing: with neither smoothing nor glow the image is passed
        // through.
        if (!skin.Active || (skin.Smoothing == 0 && skin.Glow == 0)) return image;
        CSkinTuneParams tune;
        tune.m_smoothing = FromPercent(skin.Smoothing);
        tune.m_glow = FromPercent(skin.Glow);
        tune.m_radius = FromPercent(skin.Radius);
        // The reference size is the one the caller gave to ApplyEffects, which need not be that of
        // the image.
        tune.m_referenceWidth = m_size.cx;
        tune.m_referenceHeight = m_size.cy;
        return CSkinTune().Run(image, tune);
    }

    CDIBPtr Dehaze(const CDIBPtr& image) const {
        // Dehaze belongs to the exposure panel, so switching that panel off disables it too.
        if (!m_params.Exposure.Active || m_params.Exposure.Dehaze == 0) return image;
        CDehazeParams dehaze;
        dehaze.m_amount = FromPercent(m_params.Exposure.Dehaze);
        return CDehaze().Run(image, dehaze);
    }

    CDIBPtr PhotoEffect(const CDIBPtr& image) const {
        if (!m_style.Active || !m_style.EnablePhotoEffect) return image;
        CPhotoEffectParams effect;
        effect.m_effectIndex = m_style.PhotoEffect;
        return Mix(image, CPhotoEffect().Run(image, effect), m_style.PhotoEffectOpacity, m_style.PhotoEffectBlendMode);
    }

    CDIBPtr LookUpTable(const CDIBPtr& image) const {
        const CDevelopLUTParams& lut = m_params.LUT;
        // A table with an extent of 0 or without data counts as switched off, not as a failure, so
        // the remaining effects still run.
        if (!lut.Active || lut.ExtentX == 0 || lut.ExtentY == 0 || lut.ExtentZ == 0 || lut.Data.empty()) return image;
        CColorLUTParams table;
        table.m_extents = {static_cast<UINT32>(lut.ExtentX), static_cast<UINT32>(lut.ExtentY),
                           static_cast<UINT32>(lut.ExtentZ)};
        table.m_table = lut.Data;
        table.m_title = lut.Title;
        return Mix(image, CColorLUT().Run(image, table), lut.Opacity, lut.BlendMode);
    }

    CDIBPtr AddColor(const CDIBPtr& image) const {
        if (!m_style.Active || !m_style.EnableAddColor) return image;
        CAddSolidColorParams color;
        color.m_color = static_cast<COLORREF>(m_style.AddColorColor);
        return Mix(image, CAddColor().Run(image, color), m_style.AddColorOpacity, m_style.AddColorBlendMode);
    }

    CDIBPtr GradientMap(const CDIBPtr& image) const {
        if (!m_style.Active || !m_style.EnableGradientMap) return image;
        CGradientMapParams map;
        map.darkColor = static_cast<COLORREF>(m_style.GradientMapColorDark);
        map.lightColor = static_cast<COLORREF>(m_style.GradientMapColorLight);
        return Mix(image, CGradientMap().Run(image, map), m_style.GradientMapOpacity, m_style.GradientMapBlendMode);
    }

    // A grain texture that cannot be made or softened fails, and so does a blend that is cancelled. A texture that
    // cannot be enlarged fails the blend, and a blend that fails uncancelled leaves the stage's source, without any
    // effect.
    CDIBPtr Grain(const CDIBPtr& image) const {
        if (!m_style.Active || m_style.GrainAmount == 0) return image;
        CGrainParams grain;
        grain.sharpness = m_style.GrainSharpness;
        grain.size = m_style.GrainSize;
        const CDIBPtr texture = CGrain().SoftenedTexture(image->GetSize(), grain);
        if (!texture) return {};
        const CDIBPtr layer = CGrain::EnlargeTexture(texture, image->GetSize());

        // Watching the progress is what tells a cancelled blend from a failed one, as both come
        // back null.
        WatchedProgress progress(m_params.RowProgress());
        const CDIBPtr grained =
            layer ? BlendLayerToCopy(image, {}, layer, {},
                                     {.mode = LayerBlendMode::Overlay, .opacityPercent = m_style.GrainAmount},
                                     progress.Get())
                  : CDIBPtr();
        // Null is passed on just when the blend was stopped, which ends the chain in ApplyEffects.
        // After any other failure the stage's source is the answer, so the work of the earlier
        // effects is lost but the render goes on.
        return grained || progress.Stopped() ? grained : m_source;
    }

private:
    // At 100 percent in normal mode the blend would only reproduce the effect, so the effect is
    // returned directly. If it failed, it is null and reports the failure by itself; on the other
    // path Blend tests for that before it uses the layer.
    CDIBPtr Mix(const CDIBPtr& image, const CDIBPtr& effect, int opacityPercent, int recipeMode) const {
        const LayerBlendMode mode = ToLayerBlendMode(recipeMode);
        return opacityPercent == 100 && mode == LayerBlendMode::Normal ? effect
                                                                       : Blend(image, effect, opacityPercent, mode);
    }

    CDIBPtr Blend(const CDIBPtr& image, const CDIBPtr& layer, int opacityPercent, LayerBlendMode mode) const {
        if (!layer) return {};
        return BlendLayerToCopy(image, {}, layer, {}, {.mode = mode, .opacityPercent = opacityPercent},
                                m_params.RowProgress());
    }

    const CDIBPtr& m_source;
    const CDevelopParams& m_params;
    const CDevelopCrossProcessParams& m_style;
    SIZE m_size;
};

}  // namespace

CDIBPtr ApplyEffects(const CDIBPtr& source, const CDevelopParams& params, SIZE size) {
    if (!source) return {};
    // A 64-bit image has four 16-bit channels, and its alpha is set in the caller's own bitmap,
    // not in a copy. This comes before the effects, so that they and the blends start from an
    // opaque image.
    if (source->GetBitCount() == 64) SetAlphaOpaque(source);

    const Effects effects(source, params, size);
    CDIBPtr image = source;
    for (const auto effect : {&Effects::SkinTune, &Effects::Dehaze, &Effects::PhotoEffect, &Effects::LookUpTable,
                              &Effects::AddColor, &Effects::GradientMap, &Effects::Grain}) {
        // An effect that is off hands back the pointer it was given. With each of them off, the
        // caller therefore gets its own source back and not a new image.
        image = (effects.*effect)(image);
        if (!image) break;
    }
    return image;
}

}  // namespace ovk

/*
 * Takes an image through the develop's geometry in a fixed order: vignette, mirror and turn, lens,
 * warp, retouching and crop. GeometryTransform may leave the crop to the warp, while
 * GeometryTransformROI carries the rectangle that its pixels fill through the steps and trims to
 * the request at the end. Both share the helpers that fill the filters' records. In geometry-cache
 * mode a bicubic lens result stays in the stage and lets the next call start at the warp.
 * Selective masks go through GeometryTransform with vignette, colour and retouching off.
 */
#include "common/pimage/develop/render/geometry_stage.h"

#include "common/pimage/develop/core/setting_tests.h"
#include "common/pimage/develop/corrections/geometry/lens_fun_loader.h"
#include "common/pimage/develop/render/progress_shares.h"
#include "common/pimage/develop/retouch/clone_heal.h"
#include "common/pimage/filters/basic/crop.h"
#include "common/pimage/filters/geometry/distortion_correction.h"
#include "common/pimage/filters/geometry/free_angle_rotate.h"
#include "common/pimage/filters/geometry/perspective_correction.h"
#include "common/pimage/image/rotate.h"
#include "platform/rect.h"

namespace ovk {
namespace {

// Shares of the progress total, which counts only the steps that will run. With a mirror, a lens
// correction and a warp it is 0.2 + 5 + 1 = 6.2, so the lens takes about 81 percent of it.
constexpr double kMirrorWeight = 0.2;
constexpr double kTurnWeight = 1.0;
constexpr double kTurnSlice = 0.3;
constexpr double kLensWeight = 5.0;
constexpr double kWarpWeight = 1.0;
constexpr double kCropWeight = 0.1;

bool Warps(const DevelopSettings& settings) {
    return IsPerspectiveActive(settings) || IsStraightenActive(settings);
}

RECT WholeOf(SIZE size) {
    return {0, 0, size.cx, size.cy};
}

CDIBPtr Orient(CDIBPtr image, const Orientation& orientation, ProgressShares& shares) {
    if (!image) return {};
    // Read before the image is replaced and added again below, so that marks such as
    // VignetteCorrected and Retouched outlast the flip and the turn and those steps are not done
    // twice.
    const DIBFlags flags = image->GetFlags();
    if (orientation.mirror) image = FlipDIB(image, false, true, shares.Take(kMirrorWeight));
    // The turn counts its whole weight in the total, but takes only its slice of it.
    if (orientation.degrees != 0) image = RotateDIB(image, orientation.degrees, shares.Take(kTurnSlice));
    if (image) image->AddFlags(flags);
    return image;
}

// The filter keeps an edge map whatever the pixels, so each run has its own.
CDIBPtr RunDistortionCorrection(const CDIBPtr& image, CDistortionCorrectionParams& record) {
    CDIBPtr result = CDistortionCorrection().Run(image, record);
    if (result && (record.m_redShift != 0 || record.m_blueShift != 0)) result->AddFlags(DIBFlags::ChromaticShifted);
    if (result && record.m_defringeAmount != 0) result->AddFlags(DIBFlags::Defringed);
    return result;
}

void SetManualCorrection(CDistortionCorrectionParams& record, const ManualLensCorrection& manual) {
    record.m_amount = manual.amount;
    record.m_model = manual.model;
    record.m_scalePercent = manual.scalePercent;
}

// Sliders far beyond their range would order an image of any size.
bool IsPlausibleWarp(SIZE source, SIZE warped) {
    constexpr std::int64_t kMostGrowth = 4;
    return std::max(warped.cx, warped.cy) <= kMostGrowth * (std::int64_t{source.cx} + source.cy);
}

// States a rectangle as fractions of the whole: columns 100 to 300 of 400 become 0.25 and 0.75.
// The sides of the whole must not be zero.
CDevelopCropParams CropOf(const RECT& rect, SIZE whole) {
    CDevelopCropParams crop;
    crop.Active = 1;
    crop.Left = static_cast<double>(rect.left) / whole.cx;
    crop.Top = static_cast<double>(rect.top) / whole.cy;
    crop.Right = static_cast<double>(rect.right) / whole.cx;
    crop.Bottom = static_cast<double>(rect.bottom) / whole.cy;
    return crop;
}

}  // namespace

CDIBPtr GeometryStage::GeometryTransform(const CDIBPtr& source, const CDevelopParams& params,
                                         const GeometryOptions& options, Progress progress) {
    if (!source) return {};
    // The kept image serves only the geometry-cache mode and sources of the same depth. Neither
    // the source's pixels nor the settings are compared, so whoever changes the source, its
    // vignette, its turn or the lens must call DropLensImage first.
    if (m_context.renderMode != RenderMode::GeometryCache ||
        (m_lensImage && m_lensImage->GetBitCount() != source->GetBitCount())) {
        DropLensImage();
    }
    const Orientation orientation(params, m_context, !IsPreview() && !options.skipOrientation);
    const bool retouches = options.applyCloneHeal && IsCloneHealActive(params);
    // A picture retouched before it came here keeps the picture around the crop as well, but is not retouched again.
    const bool retouchesHere = retouches && !source->HasFlags(DIBFlags::Retouched);
    const bool crops = !IsPreview() && IsCropActive(params);
    // Retouching needs the picture around the crop.
    const bool warpCrops = crops && Warps(params) && !retouches;
    const double lensWeight = IsLensDistortionActive(params) && !m_lensImage ? kLensWeight : 0;
    ProgressShares shares(progress, (orientation.mirror ? kMirrorWeight : 0) +
                                        (orientation.degrees != 0 ? kTurnWeight : 0) + lensWeight +
                                        (Warps(params) ? kWarpWeight : 0) + (crops && !warpCrops ? kCropWeight : 0));

    CDIBPtr image = m_lensImage;
    if (!image) {
        const bool vignette = IsVignetteActive(params) && !options.skipVignette;
        image =
            Orient(vignette ? ApplyVignetteCorrection(source, params, options.inPlace) : source, orientation, shares);
        if (image && (IsLensDistortionActive(params) || (NeedsColourLensCorrection(params) && !options.geometryOnly))) {
            image = CorrectLens(image, params, options, shares.Take(lensWeight));
        }
    }
    if (image && Warps(params)) {
        const SIZE warped = CalcWarpedSize(image->GetSize(), params);
        // Where the warp crops, it makes only the pixels inside the crop, in one resampling.
        // Otherwise it makes the whole warped picture, and any crop is cut from that below.
        const RECT output = warpCrops ? CalcCropRect(warped, params.Crop) : WholeOf(warped);
        image = Warp(image, params, {image->GetSize(), image->GetRect()}, {output, output}, WarpInterpolation(options),
                     shares.Take(kWarpWeight));
    }
    if (image && retouchesHere) {
        // The image still holds all that lies around the crop, so a default crop stands in for the
        // recipe's. The size handed over is that of the source before its turn.
        const CDevelopCropParams noCrop;
        image = RetouchOnce(image, params, m_context, source->GetSize(), &noCrop);
    }
    if (image && crops && !warpCrops) {
        CCropParams record;
        record.m_cropRect = CalcCropRect(image->GetSize(), params.Crop);
        // Its weight counts in the whole, but it reports over all of the callback's range.
        record.SetProgress({progress.Callback(), progress.Context()});
        image = CCrop().Run(image, record);
    }
    // The kept image is not handed out itself, as a caller that wrote to it would spoil the next
    // preview. A source that no step replaced is copied too, unless the caller allowed changes in
    // place.
    return image == m_lensImage || (image == source && !options.inPlace) ? CDIBFactory::CloneDIB(image) : image;
}

CDIBPtr GeometryStage::GeometryTransformROI(const CDIBPtr& source, const CDevelopParams& params, ImagePart part,
                                            const RECT& requested, bool inPlace) {
    const Orientation orientation(params, m_context);
    // Strokes are placed on the source as it comes.
    const SIZE strokeSource = part.size;
    ProgressShares unreported({}, 0);
    CDIBPtr image =
        source && IsVignetteActive(params) ? ApplyVignetteCorrection(source, params, inPlace, part) : source;
    image = Orient(image, orientation, unreported);
    // Both values are made from the old size before `part` is replaced. Set one after the other,
    // the rectangle would be turned within a size already turned. A 600 x 400 whole turned by 90
    // degrees becomes 400 x 600.
    part = {orientation.Apply(part.size), orientation.Apply(part.size, part.rect)};

    if (image && (IsLensDistortionActive(params) || NeedsColourLensCorrection(params))) {
        CDistortionCorrectionParams record = LensRecord(params, false);
        if (params.LensDistortion.Active)
            SetManualCorrection(record, CalcManualLensCorrection(part.size, params.LensDistortion));
        record.m_useRegion = true;
        record.m_region = part.rect;
        record.m_imageSize = part.size;
        image = RunDistortionCorrection(image, record);
    }

    const SIZE warped = CalcWarpedSize(part.size, params);
    const RECT crop = IsCropActive(params) ? CalcCropRect(warped, params.Crop) : WholeOf(warped);
    // The request counts from the corner of the crop, the steps below from that of the warped
    // picture. With the crop at (200, 100), a request for (0, 0)-(50, 50) becomes (200, 100)-(250,
    // 150).
    const RECT wanted = OffsetRect(requested, crop.left, crop.top);
    if (image && Warps(params)) {
        // The strokes read their sources wherever they lie in the warped picture, the fill beyond the source's
        // outline as well as the picture.
        const auto retouched = [&] {
            const RECT read = CalcCloneHealSourceRect(m_context, requested, params, strokeSource);
            return IntersectRect(OffsetRect(read, crop.left, crop.top), WholeOf(warped));
        };
        // Without strokes the warp makes just what is wanted. With them it makes the area that the
        // source part covers together with all that the strokes read, and the surplus is trimmed
        // at the end.
        const RECT output =
            IsCloneHealActive(params) ? UnionRect(WarpRect(part.size, part.rect, params), retouched()) : wanted;
        image = Warp(image, params, part, {output, CalcWarpOutputRect(warped, params)}, Interpolation::Bicubic,
                     params.PercentProgress());
        // From here the rectangle lies in the warped picture, while `part.size` is still the size
        // before the warp. The code below therefore measures against `warped`.
        part.rect = output;
    }
    if (image && IsCloneHealActive(params) && !source->HasFlags(DIBFlags::Retouched)) {
        // Tells the retouching which stretch of the warped picture this image holds, in place of
        // the recipe's crop.
        const CDevelopCropParams held = CropOf(part.rect, warped);
        image = RetouchOnce(image, params, m_context, strokeSource, &held);
    }
    if (!image || part.rect == wanted) return image;
    // Moves the wanted rectangle into the image's own coordinates: (200, 100)-(250, 150) in an
    // image that starts at (150, 80) becomes (50, 20)-(100, 70). What lies beyond the image is cut
    // off, so the result can be smaller than the request.
    return CropDIB(image, IntersectRect(OffsetRect(wanted, -std::int64_t{part.rect.left}, -std::int64_t{part.rect.top}),
                                        image->GetRect()));
}

CDIBPtr GeometryStage::ApplyVignetteCorrection(const CDIBPtr& source, const CDevelopParams& params, bool inPlace,
                                               const std::optional<ImagePart>& part) {
    // A picture corrected once, by this stage or before it came here, is not corrected again.
    if (source->HasFlags(DIBFlags::VignetteCorrected)) return source;
    CVignetteCorrectionParams record;
    record.radius = params.Vignette.Radius;
    record.strength = params.Vignette.Strength;
    record.m_allowInPlace = inPlace;
    record.SetProgress(params.RowProgress());
    // With the legacy camera curve and a white level, the largest value is the span above black,
    // scaled: (16000 - 1000) * 4 = 60000. A white level of zero falls back to the largest sample
    // value.
    if (m_context.isRaw && source->GetBitCount() == 64) {
        const RAWRenderSettings& raw = m_context.rawSettings;
        const std::int64_t whiteLevel = raw.renderParams.whiteLevel;
        const bool ofCamera = params.BrightnessContrastCurves.UseLegacyCameraCurve && whiteLevel != 0;
        record.maxValue =
            ofCamera ? platform::Saturate((whiteLevel - raw.blackLevel) * raw.sampleScale) : raw.maxSampleValue;
        record.gainMode = true;
    }
    if (part) {
        record.sourceRect = part->rect;
        record.fullSize = part->size;
    }
    CDIBPtr result = m_vignette.Run(source, record);
    if (result) result->AddFlags(DIBFlags::VignetteCorrected);
    return result;
}

CDIBPtr GeometryStage::CorrectLensColour(const CDIBPtr& source, const CDevelopParams& params) const {
    CDistortionCorrectionParams record = LensRecord(params, false);
    record.m_keepSourceOutside = true;
    record.m_useBackground = false;
    record.m_fillColor = 0;
    record.m_interpolation = Interpolation::Bilinear;
    // Without the profile's colour correction the wrapper would only distort, so it goes.
    // Otherwise just its distortion is switched off. No manual correction is set either, which
    // leaves the picture in place.
    if (!record.m_useLensProfileTCA) record.m_lensWrapper.reset();
    if (record.m_lensWrapper) record.m_lensWrapper->EnableDistortion(false);
    return RunDistortionCorrection(source, record);
}

Interpolation GeometryStage::WarpInterpolation(const GeometryOptions& options) const {
    if (options.maskInterpolation) return Interpolation::Bilinear;
    const bool draft = m_context.renderMode == RenderMode::GeometryCache && m_context.quality == RenderQuality::Draft;
    return draft ? Interpolation::Nearest : Interpolation::Bicubic;
}

// All but the manual correction, the interpolation and the region.
CDistortionCorrectionParams GeometryStage::LensRecord(const CDevelopParams& params, bool geometryOnly) const {
    CDistortionCorrectionParams record;
    record.m_keepSourceOutside = !IsPreview();
    record.m_useBackground = IsPreview();
    record.m_fillColor = static_cast<COLORREF>(m_context.firstDistortionOption);
    record.m_renderScale = static_cast<float>(m_context.renderScale);
    record.SetProgress(params.RowProgress());

    const CDevelopLensDistortionParams& lens = params.LensDistortion;
    record.m_lensProfile = lens.AutoLensCorrectionParams;
    if (lens.Active && lens.bIsAutoCorrectionEnabled) {
        record.m_useLensProfile = true;
        record.m_useLensProfileTCA = !geometryOnly && record.m_lensProfile.m_bDoTCA;
        record.m_lensWrapper = CLensFunLoader::GetInstance()->CreateModWrapper(record.m_lensProfile);
        // A mask must follow the picture's distortion but has no colours to realign, so the
        // wrapper's colour part is switched off as well as the record's flag.
        if (record.m_lensWrapper && geometryOnly) record.m_lensWrapper->EnableTCA(false);
    }
    if (geometryOnly || !IsChromaticAberrationActive(params)) return record;

    const CDevelopChromaticAberrationParams& colour = params.ChromaticAberration;
    record.m_redShift = colour.nRedCyan;
    record.m_blueShift = colour.nBlueYellow;
    // The RAW core removes fringes itself.
    if (!m_context.isRaw && colour.nDefringeStrength != 0) {
        record.m_defringeAmount = colour.nDefringeStrength;
        record.m_defringeRadius = colour.nDefringeRadius;
        record.m_defringeHue = colour.nDefringeColor;
    }
    return record;
}

CDIBPtr GeometryStage::CorrectLens(const CDIBPtr& image, const CDevelopParams& params, const GeometryOptions& options,
                                   Progress progress) {
    const bool detailMode = m_context.renderMode == RenderMode::DetailCache;
    const bool geometryMode = m_context.renderMode == RenderMode::GeometryCache;
    CDistortionCorrectionParams record = LensRecord(params, options.geometryOnly);
    if (params.LensDistortion.Active)
        SetManualCorrection(record, CalcManualLensCorrection(image->GetSize(), params.LensDistortion));
    record.SetProgress(progress);
    // The cast needs the values of RenderQuality and Interpolation to line up. In detail mode the
    // quality decides for masks as well, as WarpInterpolation is not asked.
    record.m_interpolation = detailMode ? static_cast<Interpolation>(m_context.quality) : WarpInterpolation(options);
    if (detailMode && record.m_interpolation == Interpolation::Nearest && NeedsColourLensCorrection(params)) {
        record.m_interpolation = Interpolation::Bilinear;
    }

    if (m_context.sourceImage) {
        const SIZE full = m_context.sourceImage->GetSize();
        // A working size counts if one is set, unless the image has the full source's size. With a
        // 6000 x 4000 source, a 1500 x 1000 working size and a 300 x 200 image, 1500 x 1000 is
        // taken, and in the cache modes the image then counts as a part.
        record.m_imageSize = m_workingSize == SIZE{} || full == image->GetSize() ? full : m_workingSize;
    }
    const bool isPart =
        detailMode || geometryMode ? image->GetSize() != record.m_imageSize : !IsRectEmpty(m_context.region);
    record.m_useRegion = isPart && m_context.secondDistortionOption != 0;
    record.m_region = m_context.region;

    CDIBPtr result = RunDistortionCorrection(image, record);
    // Draft and mask results are not kept, so the preview is not built on a coarse image. A failed
    // run leaves the kept image null, and the next call tries again.
    if (geometryMode && record.m_interpolation == Interpolation::Bicubic) m_lensImage = result;
    return result;
}

// Straightening is part of the perspective warp where there is one.
CDIBPtr GeometryStage::Warp(const CDIBPtr& image, const CDevelopParams& params, const ImagePart& part,
                            const WarpOutput& wanted, Interpolation interpolation, Progress progress) const {
    const RECT& output = wanted.rect;
    const SIZE warped = CalcWarpedSize(part.size, params);
    if (IsRectEmpty(output) || !IsPlausibleWarp(part.size, warped)) return {};
    const auto fill = [&](auto& record) {
        record.m_interpolation = interpolation;
        record.m_fillColor = static_cast<COLORREF>(m_context.firstDistortionOption);
        record.m_useBackground = IsPreview();
        record.m_sourceRect = part.rect;
        record.m_outputRect = output;
        record.m_useOutputRect = output != WholeOf(warped) || part.rect != WholeOf(part.size);
        record.SetProgress(progress);
    };
    if (IsPerspectiveActive(params)) {
        const PerspectiveOutline outline = CalcPerspectiveCorners(part.size, params);
        CPerspectiveCorrectionParams record;
        fill(record);
        record.m_corners.assign(outline.corners.begin(), outline.corners.end());
        record.m_keepSourceOutside = !IsPreview();
        // A window of the output must keep the source pixels that the full develop keeps at the
        // same place. Those are found by position in the full output, not in this window.
        record.m_keptOutputRect = wanted.windowOf;
        record.m_imageRect = WholeOf(part.size);
        record.m_outputSize = warped;
        record.m_skipShapeCheck = true;
        return CPerspectiveCorrection().Run(image, record);
    }
    CFreeAngleRotateParams record;
    fill(record);
    record.m_angle = StraightenDegrees(params);
    record.m_useSourceRect = part.rect != WholeOf(part.size);
    record.m_imageSize = part.size;
    return CFreeAngleRotate().Run(image, record);
}

void TransformGroupMasks(CSelectiveAdjustmentGroup& group, const CDevelopParams& params,
                         const CDevelopRenderContext& context, bool allowViewOrientedMasks) {
    if (!group.IsActive()) {
        group.DropMasks();
        return;
    }
    const bool oriented = allowViewOrientedMasks && group.MaskProjection == MaskGeometry::Oriented;
    if (!oriented && group.MaskProjection != MaskGeometry::Source) return;
    const bool moves = ChangesGeometry(params, context);
    // An oriented mask already has the file's turn, so only the recipe's is added. Retouching
    // keeps its default of off, as strokes move no mask.
    const GeometryOptions options{
        .skipVignette = true, .geometryOnly = true, .skipOrientation = oriented, .maskInterpolation = true};
    // Each mask gets a fresh stage, so no kept lens image can pass from one to the next.
    for (SelectiveAdjustment& adjustment : group.Adjustments) {
        if (!adjustment.Enabled || !adjustment.Active) adjustment.Mask.Release();
        // A mask that cannot be transformed is dropped, and takes its adjustment out with it.
        if (adjustment.Mask && moves)
            adjustment.Mask = GeometryStage(context).GeometryTransform(adjustment.Mask, params, options, {});
    }
}

void PlaceGroupMasks(CDevelopParams& params, const CDevelopRenderContext& context,
                     std::optional<AdjustmentFamily> family) {
    for (CSelectiveAdjustmentGroup* group : params.GetSelectiveAdjustmentGroups()) {
        if (!family || group->Family == *family) TransformGroupMasks(*group, params, context, context.isRaw);
    }
}

CDIBPtr RetouchOnce(const CDIBPtr& image, const CDevelopParams& params, const CDevelopRenderContext& context,
                    SIZE sourceSize, const CDevelopCropParams* cropOverride) {
    // The cache lives for this call alone, so a later image cannot meet what was kept for this
    // one.
    CCloneHealCacheMgr cache;
    cache.SetImage(image);
    return ApplyCloneHeal(context, params, cache, sourceSize, cropOverride);
}

}  // namespace ovk

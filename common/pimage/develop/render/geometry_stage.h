#pragma once

#include <optional>

#include "common/pimage/develop/corrections/lens/vignette_correction.h"
#include "common/pimage/develop/render/geometry_plan.h"
#include "common/pimage/develop/settings/develop_params.h"

namespace ovk {

// An image that holds `rect` of a whole of `size`.
struct ImagePart {
    SIZE size;
    RECT rect;
};

struct GeometryOptions {
    bool inPlace = false;  // The source may be changed and returned. Otherwise the result shares nothing with it.
    bool skipVignette = false;
    bool geometryOnly = false;     // No correction of colour.
    bool skipOrientation = false;  // The source already has the RAW file's orientation.
    bool applyCloneHeal = false;
    bool maskInterpolation = false;
};

// Moves the pixels: vignette, mirror and turn, lens, perspective and straightening, retouching, crop. Perspective,
// straightening and crop share one resampling pass where they can. Every operation is empty if a step fails.
class GeometryStage {
public:
    // The context is read at each call, and must outlive the stage.
    explicit GeometryStage(const CDevelopRenderContext& context) : m_context(context) {}

    CDIBPtr GeometryTransform(const CDIBPtr& source, const CDevelopParams& params, const GeometryOptions& options,
                              Progress progress);
    // The `requested` rectangle of the developed image, from a part of the source that is enough for it. The result
    // may be the source.
    CDIBPtr GeometryTransformROI(const CDIBPtr& source, const CDevelopParams& params, ImagePart part,
                                 const RECT& requested, bool inPlace);

    // Two of the steps alone. The second corrects lateral colour and fringes, and moves nothing.
    CDIBPtr ApplyVignetteCorrection(const CDIBPtr& source, const CDevelopParams& params, bool inPlace,
                                    const std::optional<ImagePart>& part = std::nullopt);
    CDIBPtr CorrectLensColour(const CDIBPtr& source, const CDevelopParams& params) const;

    // The geometry preview keeps its lens-corrected image until this is called.
    void DropLensImage() { m_lensImage.Release(); }
    // The size that the context's region refers to; if zero, that of its source image.
    void SetWorkingSize(SIZE size) { m_workingSize = size; }

private:
    bool IsPreview() const { return m_context.renderMode == RenderMode::GeometryCache && !m_context.hold; }
    Interpolation WarpInterpolation(const GeometryOptions& options) const;
    CDistortionCorrectionParams LensRecord(const CDevelopParams& params, bool geometryOnly) const;
    CDIBPtr CorrectLens(const CDIBPtr& image, const CDevelopParams& params, const GeometryOptions& options,
                        Progress progress);
    // The part of the warped image to make, and the output of the whole develop that it is a window of.
    struct WarpOutput {
        RECT rect;
        RECT windowOf;
    };
    CDIBPtr Warp(const CDIBPtr& image, const CDevelopParams& params, const ImagePart& part, const WarpOutput& wanted,
                 Interpolation interpolation, Progress progress) const;

    const CDevelopRenderContext& m_context;
    CVignetteCorrection m_vignette;
    CDIBPtr m_lensImage;
    SIZE m_workingSize;
};

// Drops the masks of a group that is off and of adjustments that are switched off, and sends the others through the
// recipe's geometry so that they lie over the developed image. A group whose masks are in another geometry than
// `allowViewOrientedMasks` admits is left as it is. An adjustment whose mask cannot be transformed loses it, and with
// it its effect.
void TransformGroupMasks(CSelectiveAdjustmentGroup& group, const CDevelopParams& params,
                         const CDevelopRenderContext& context, bool allowViewOrientedMasks);

// TransformGroupMasks over the recipe's own groups, as the full develop lays them before its geometry: on a RAW page,
// masks drawn on the file as it is shown count too. With a family, only that family's groups.
void PlaceGroupMasks(CDevelopParams& params, const CDevelopRenderContext& context,
                     std::optional<AdjustmentFamily> family = std::nullopt);

// The clone and heal stage, on an image that no cache holds.
CDIBPtr RetouchOnce(const CDIBPtr& image, const CDevelopParams& params, const CDevelopRenderContext& context,
                    SIZE sourceSize, const CDevelopCropParams* cropOverride = nullptr);

}  // namespace ovk

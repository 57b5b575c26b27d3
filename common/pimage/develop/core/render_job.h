#pragma once

#include <optional>

#include "common/pimage/develop/core/render_context.h"
#include "common/pimage/develop/core/render_request.h"
#include "common/pimage/develop/core/tuning_masks.h"
#include "common/pimage/develop/settings/develop_params.h"
#include "common/pimage/image/rows.h"

namespace ovk {

// An 8-bit image that lies somewhere in the whole image. Beyond its edges it repeats them.
class PlacedPlane {
public:
    class Row {
    public:
        BYTE operator[](int column) const { return m_samples[std::clamp(column - m_left, 0, m_last)]; }

    private:
        friend PlacedPlane;
        const BYTE* m_samples;
        int m_left;
        int m_last;
    };

    PlacedPlane(CDIBPtr image, POINT origin) : m_image(std::move(image)), m_origin(origin) {}
    Row operator[](int y) const;

private:
    CDIBPtr m_image;
    POINT m_origin;
};

// One call of a render core, checked: what is rendered from what. It refers to the call's arguments.
struct RenderJob {
    // Nothing if the rectangle, the source, the destination and the masks do not fit one another.
    static std::optional<RenderJob> Make(const CDIBPtr& source, const CDevelopParams& params,
                                         const CDevelopRenderContext& context, const RenderRequest& request);

    // Where an image of that size lies: it is the whole image, or covers the source or the rectangle.
    std::optional<POINT> OriginOf(SIZE part) const;
    // Nothing unless the image has 8 bits and can be placed.
    std::optional<PlacedPlane> Place(const CDIBPtr& image) const;

    // The source pixel at which a run starts.
    template <class Layout>
    const typename Layout::Sample* SourceOf(const PixelRun& run) const {
        return ConstRows<Layout>(source).Pixel(run.firstColumn - sourceRect.left, sourceRect.bottom - 1 - run.y);
    }

    // Clarity, soft focus and the post-crop vignette, which follow the pass over the pixels.
    bool HasClarity() const;
    bool HasSoftFocus() const;
    bool HasVignette() const;
    bool HasTuningStage() const { return HasClarity() || HasSoftFocus() || HasVignette(); }

    const CDIB& source;
    const CDevelopParams& params;
    const CDevelopRenderContext& context;
    const RenderRequest& request;
    TuningMasks masks;
    CDevelopExposureParams exposure;  // Neutral if the section is off.
    int max;                          // The largest sample.
    bool grey;
    bool statistics;
    bool finishes = true;  // False if a second call is to follow.
    SIZE size{};           // Of the whole image, in which the two rectangles lie.
    RECT rect{};
    RECT sourceRect{};
    SIZE maskSize{};  // 0 without masks.
};

// The Exposure section if it is on; otherwise a neutral one.
CDevelopExposureParams EffectiveExposure(const DevelopSettings& settings);

}  // namespace ovk

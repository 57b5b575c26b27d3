// The sharpening filter of the develop pipeline.
#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

class CDevelopParams;
struct SharpenArea;

struct CUnsharpMaskParams : FilterParams<CUnsharpMaskParams> {
    int m_amount = 200;     // In percent. 0 changes nothing; below 0 softens.
    float m_radius = 4.0f;  // Of the blur, in pixels.
    int m_threshold = 0;    // Differences below this many 8-bit levels are corrected less.
    int m_detail = 50;      // 0 to 100: how strong an edge may be and still be corrected.
    int m_reservedMode = 0;
    bool m_allowStreaming = false;  // A 64-bit image may take a coarser blur that needs no planes.
    bool m_showMask = false;        // The result is the edge mask's weight, as grey.
    int m_maskAmount = 0;           // In percent. Above 0, only edges are sharpened.
    CDIBPtr m_maskSource;           // Where the edges are found; empty for the source.
    bool m_useRegion = false;       // The source is m_region of an image of m_imageSize.
    SIZE m_maskSize;                // Of the mask source. The edge mask is kept under it, unless it is zero.
    SIZE m_imageSize;
    RECT m_region;  // Top-down.
    // Local sharpness, and in DetailBrushes the rectangle to render. Not owned; may be null.
    const CDevelopParams* m_developParams = nullptr;
    bool m_showDetailMask = false;  // Tints an 8-bit colour result by the selected detail mask.
    int m_reservedOverlay = 0;

    auto Compared() const {
        return std::tie(m_amount, m_radius, m_threshold, m_detail, m_reservedMode, m_allowStreaming, m_showMask,
                        m_maskAmount, m_maskSource, m_useRegion, m_maskSize, m_imageSize, m_region, m_developParams,
                        m_showDetailMask, m_reservedOverlay);
    }
};

// Sharpens the luma against its blur and keeps chroma and alpha.
//
// The planes, the blur and the edge mask stay from one run to the next and are not tied to the pixels that they came
// from: call ClearCache before running on another image.
class CUnsharpMask final : public ImageFilter<CUnsharpMaskParams> {
public:
    CUnsharpMask();

    void ClearCache();

private:
    CDIBPtr Filter(const CDIBPtr& src, CUnsharpMaskParams& params) override;

    template <class Layout>
    bool Sharpen(const CDIB& result, const SharpenArea& area, const CUnsharpMaskParams& params);
    template <class Layout>
    CDIBPtr PrepareBlur(const CUnsharpMaskParams& params);
    template <class Layout>
    bool SplitPlanes(Progress progress);
    void ReleasePlanes();

    // These two answer false only if cancelled.
    bool LimitToEdges(const CDIB& result, const SharpenArea& area, const CUnsharpMaskParams& params);
    bool BuildEdgeMask(const CDIBPtr& maskSource, const CUnsharpMaskParams& params);
    bool IsEdgeMaskCached(const CDIB& maskSource, const CUnsharpMaskParams& params) const;

    // Of the last colour source. They belong to the blur in the blur cache.
    CDIBPtr m_lumaPlane;
    CDIBPtr m_cbPlane;
    CDIBPtr m_crPlane;

    CDIBPtr m_edgeMask;
    SIZE m_edgeMaskSizeKey{-1, -1};
    RECT m_edgeMaskRegionKey;
    bool m_edgeMaskUseRegionKey = false;
};

}  // namespace ovk

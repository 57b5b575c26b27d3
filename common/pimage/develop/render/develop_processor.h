#pragma once

#include <memory>
#include <optional>

#include "common/pimage/develop/core/render_core.h"
#include "common/pimage/develop/render/detail_stage.h"
#include "common/pimage/develop/render/geometry_stage.h"
#include "common/pimage/develop/render/mask_placements.h"

namespace ovk {

enum class RenderStatus {
    None = 0,
    Complete = 1,
    NothingToDo = 2,  // A quick preview that answered no image because the last one still holds.
    Unfinished = 3,   // While a render runs, and after one that failed.
};

// The filter that renders a whole recipe, a CDevelopParams, in the way that its context asks. Between runs it keeps
// partial results, and discards those that a change of recipe, context or image size makes stale. One thread at a time.
class CDevelopProcessor final : public CImageFilter {
public:
    CDevelopProcessor();

    void SetRenderContext(const CDevelopRenderContext& context);
    CDIBPtr Apply(const CDIBPtr& source, CFilterParams& params) override;
    void ReleaseSource() override;

    RenderStatus GetRenderStatus() const { return m_status; }
    const RenderStatistics& Statistics() const { return m_core.Statistics(); }
    // The retouch preview's cache, which another processor's context may take over.
    const CRefPtr<CCloneHealCacheMgr>& GetCloneHealCache() const { return m_cloneHealCache; }

    // Whether the sections that the geometry stage reads are equal.
    static bool IsLensGeometryUnchanged(const DevelopSettings& before, const DevelopSettings& after);

private:
    class FullDevelop;

    // develop_processor.cpp: dispatch and the caches.
    CDIBPtr Render(const CDIBPtr& source, const CDevelopParams& params);
    bool HandsOverToFullDevelop(const CDevelopParams& params) const;
    void UpdateFromParams(const CDevelopParams& params, const CDIBPtr& source);
    void DropDetailCache();
    void DropGeometryCache();
    void DropLevels();

    // shared_steps.cpp: what several modes do alike.
    bool PrepareLocalContrast(const CDIBPtr& source, const CDevelopParams& params);
    bool PrepareLightingIfActive(const CDIBPtr& source, const CDevelopParams& params);
    std::optional<CDIBPtr> GetEdgeMap(const CDIBPtr& image, const CDevelopParams& params);
    CDIBPtr RenderCameraPhase(const CDIBPtr& image, const CDevelopParams& params, RenderRequest& request);
    bool RendersRawInTwoPasses(const CDevelopParams& params) const;
    CDIBPtr RenderTones(const CDIBPtr& image, const CDevelopParams& params, RenderRequest request);
    CDIBPtr ToOutputDepth(CDIBPtr image) const;
    CDIBPtr RemoveRedEyes(const CDIBPtr& image, const CDevelopParams& params, SIZE markedSize, const ImagePart& part,
                          bool inPlace) const;

    // full_develop.cpp
    CDIBPtr RenderFull(const CDIBPtr& source, const CDevelopParams& params);

    // previews.cpp
    CDIBPtr RenderFromWorkingImage(const CDevelopParams& params);
    CDIBPtr RenderWithDetailCache(const CDIBPtr& input, const CDevelopParams& params);
    CDIBPtr BuildDetailCache(const CDIBPtr& input, const CDevelopParams& params, const RECT& region);
    CDIBPtr CorrectedInput(const CDIBPtr& input, const CDevelopParams& params);
    CDIBPtr PrepareRegionSource(const CDevelopParams& params, const RECT& region);
    CDIBPtr RegionOfDeveloped(const CDIBPtr& developed) const;
    RECT DevelopedRect(const RECT& region, SIZE developed) const;
    std::optional<CDevelopParams> WithMasksPlaced(const CDevelopParams& params,
                                                  std::optional<AdjustmentFamily> family = std::nullopt);
    CDIBPtr RenderWithGeometryCache(const CDIBPtr& input, const CDevelopParams& params);
    CDIBPtr BuildGeometryCache(const CDIBPtr& input, CDevelopParams params);
    CDIBPtr ApplyPreviewDetail(const CDIBPtr& image, const CDevelopParams& params, const DetailRequest& request);
    CDIBPtr RemovePreviewRedEyes(const CDIBPtr& image, const CDevelopParams& params, const ImagePart& part,
                                 bool inPlace) const;
    RECT RegionOf(const CDIB& image) const;
    SIZE WorkingSize() const;
    std::optional<SIZE> WorkingSizeUnlessOf(const CDIB& image) const;
    SIZE ScaledSourceSize() const;

    // retouch_preview.cpp
    CDIBPtr RenderWithRetouchCache(const CDIBPtr& input, const CDevelopParams& params);
    CDIBPtr RenderRetouchedImage(CDIBPtr image, const CDevelopParams& params, const RECT& region, POINT maskOffset);
    CDIBPtr RenderStrokeSource(const CDIBPtr& input, const CDIBPtr& base, const CDevelopParams& params,
                               const RECT& source);

    CDevelopRenderContext m_context;
    CRenderCore m_core{m_context};
    GeometryStage m_geometry{m_context};
    DetailStage m_detail{m_context};
    RenderStatus m_status = RenderStatus::None;

    // What the caches were made for.
    CDevelopParams m_lastParams;
    SIZE m_lastSourceSize;
    SIZE m_lastLightingSourceSize;
    bool m_lastSourceDemosaiced = false;
    RenderQuality m_cacheQuality = RenderQuality::Full;  // Of the detail or the geometry cache.

    CDIBPtr m_detailCache;    // Everything but noise reduction and sharpening.
    CDIBPtr m_geometryCache;  // Everything but geometry and what follows the crop.
    CDIBPtr m_retouchCache;   // The committed strokes, with tone and colour.
    CDIBPtr m_edgeMap;
    // The detail cache's input as the vignette, lens colour and strokes leave it while the geometry stays; kept across
    // the changes that come after them, and known again by the input it was made of and that input's flags.
    struct Corrected {
        CDIBPtr image;
        CDIBPtr from;
        DIBFlags fromFlags{};
    } m_corrected;
    CRefPtr<CCloneHealCacheMgr> m_cloneHealCache;
    MaskPlacements m_placedMasks;  // The detail preview's, which it keeps while its geometry moves the picture.
};

std::unique_ptr<CDevelopProcessor> NewDevelopProcessor();

}  // namespace ovk

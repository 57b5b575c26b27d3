// Retouching an image with the clone and heal strokes of a recipe.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "common/pimage/develop/core/render_context.h"
#include "common/pimage/develop/settings/develop_params.h"

namespace ovk {

// An image, and the leading strokes of a recipe that have been applied to it. Its first user stores the unretouched
// image. A stroke that was skipped counts as applied. One stage at a time.
class CCloneHealCacheMgr {
public:
    const CDIBPtr& GetImage() const { return m_image; }
    void SetImage(CDIBPtr image) { m_image = std::move(image); }
    const std::vector<std::wstring>& GetStrokes() const { return m_strokes; }
    // Empty beyond the list.
    std::wstring GetStroke(int index) const;
    // Stores an image together with the strokes that it holds.
    void Commit(CDIBPtr image, std::vector<std::wstring> strokes);

    void Discard() { Commit({}, {}); }
    // Discards unless the recipe's strokes begin with those held. Null does nothing.
    void DiscardIfStale(const CDevelopParams* params);

private:
    CDIBPtr m_image;
    std::vector<std::wstring> m_strokes;
};

// Whether the cache holds exactly the recipe's strokes, whatever their letter case.
bool IsCloneHealCacheCurrent(const CCloneHealCacheMgr& cache, const CDevelopParams& params);

struct CRepairBrushParams;

// Heals the strokes of the external tool, given a mask of the whole image; an empty answer is a failure. While no
// function is set, those strokes change nothing.
using ExternalHealFunction = CDIBPtr (*)(CRepairBrushParams& params, const CDIBPtr& image);
inline std::atomic<ExternalHealFunction> ExternalHealHook = nullptr;

// Applies the strokes that the cache does not yet hold to a copy of its image, and stores and answers that; the cached
// image itself if it has them all. Strokes are placed on a source of `sourceSize` and follow the recipe's geometry,
// with `cropOverride` in place of its crop if given. Empty, with the cache as it was, on failure or cancellation.
// Also empty if the recipe's strokes are none or switched off; the cache then loses its image.
CDIBPtr ApplyCloneHeal(const CDevelopRenderContext& context, const CDevelopParams& params, CCloneHealCacheMgr& cache,
                       SIZE sourceSize, const CDevelopCropParams* cropOverride = nullptr);

// `requested`, in the developed image, grown by the strokes that reach it or what a later stroke reads, and by all
// that they read: their sources, a heal's whole rectangle, the row and column past a clone's source, and a square of
// the brush's side around each point of a clone. A feathered clone reaches as far as the square of its stamp.
RECT CalcCloneHealSourceRect(const CDevelopRenderContext& context, const RECT& requested, const CDevelopParams& params,
                             SIZE sourceSize);

}  // namespace ovk

// What a filter object keeps from one call to the next.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "common/pimage/image/blend/hsl.h"
#include "common/pimage/image/dib.h"
#include "common/pimage/image/progress.h"

namespace ovk {

// The key of a cache that holds nothing.
inline constexpr int kNoCacheKey = -99999;

// The last Gaussian blur asked for. The pixels of the source are no part of the key: a filter whose source changes
// but keeps its size and format must empty the cache.
struct CBlurDIBCache {
    CDIBPtr blurred;
    float radius = kNoCacheKey;
    int mode = 1;  // The blur's gpuFor64Bit.

    // Whether the cache has an image for these keys, whatever its size and format.
    bool Holds(float wantedRadius, int wantedMode) const;
    // The cached image, shared, if it fits the keys and `src`; otherwise a new blur, which replaces it. Empty, like
    // the cache, on failure or cancellation.
    CDIBPtr GetBlurredDIB(const CDIBPtr& src, float wantedRadius, bool boxKernel, Progress progress, int wantedMode);
    void Reset() { *this = {}; }
};

struct HSLEntry {
    float hue;  // In [0, 1), or HSL::kNoHue for grey.
    float saturation;
    float lightness;
};

// The hue, saturation and lightness of every pixel of one image, in memory order.
class CHSLTableCache {
public:
    // Builds the table unless it is that of the same image object. It lasts until the next Build or Reset.
    std::span<const HSLEntry> GetTable(const CDIBPtr& src, Progress progress);
    // Reports rows. Empty unless the image has 24, 32 or 64 bits, if memory runs out, or if cancelled.
    std::span<const HSLEntry> Build(const CDIBPtr& src, Progress progress);
    void Reset() { *this = {}; }

private:
    std::span<const HSLEntry> Table() const;

    CDIBPtr m_source;
    std::unique_ptr<HSLEntry[]> m_table;
};

struct CacheKey {
    int value = kNoCacheKey;
};

template <std::size_t Keys>
struct KeyedDIBCache {
    CDIBPtr image;
    std::array<CacheKey, Keys> keys;
};

struct BlockTableEntry {
    platform::HeapBytes block;
    std::size_t size = 0;
};

// The 18 slots of a filter. Those after the first two are for a filter's own use.
struct FilterCaches {
    CBlurDIBCache blur;
    CHSLTableCache hslTable;
    KeyedDIBCache<1> singleKeyImage;
    KeyedDIBCache<3> tripleKeyImage;
    std::array<CDIBPtr, 11> images;
    std::vector<BlockTableEntry> blockTable;
    std::vector<platform::HeapBytes> blockArray;
    CDIBPtr lastImage;

    void Reset() { *this = {}; }
};

}  // namespace ovk

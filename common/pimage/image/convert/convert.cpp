/*
 * Rates conversions between pixel formats by a fixed table and carries them out. A conversion
 * first looks for a direct route; failing that, formats with 16-bit samples or alpha go through 24
 * bits in two stages, and the rest is left to `ConvertDIBBits`. Rating and converting share no
 * state, so a format may be chosen first and converted to later.
 */
#include "common/pimage/image/convert/convert.h"

#include <algorithm>
#include <cstdlib>

#include "common/pimage/image/convert/direct_converters.h"
#include "common/pimage/image/convert/palette_converters.h"

namespace ovk {
namespace {

using enum PixelFormat;

// The positions here are the row and column numbers of `kCosts`, so a change of order or a new
// format has to be made in both.
constexpr PixelFormat kFormats[] = {RGB555, BGR24,    RGBA64,   Gray1,    Gray4, Gray8,
                                    Gray16, Indexed1, Indexed4, Indexed8, BGRA32};

// A row for each source and a column for each target, both in the order of kFormats. Negative means lossy.
// clang-format off
constexpr signed char kCosts[11][11] = {
    { 0,  1,  3, -10, -8, -6, -7, -9, -5, -4,  2},
    {-3,  0,  2, -10, -8, -6, -7, -9, -5, -4,  1},
    {-3, -2,  0, -10, -8, -7, -6, -9, -5, -4, -1},
    { 7,  8, 10,   0,  2,  4,  6,  1,  3,  5,  9},
    { 5,  6,  8, -10,  0,  2,  4, -9,  1,  3,  7},
    {-6,  3,  5, -10, -8,  0,  2, -9, -7,  1,  4},
    {-6, -4,  1, -10, -8, -2,  0, -9, -7, -3, -5},
    {-5,  3,  4,  -9, -8, -6, -7,  0,  1,  2, 10},
    {-5,  2,  3, -10, -8, -6, -7, -9,  0,  1,  4},
    {-4,  1,  3, -10, -8, -5, -6, -9, -7,  0,  2},
    {-3, -2,  1, -10, -8, -6, -7, -9, -5, -4,  0},
};
// clang-format on

// Every other pair that involves a format of 16-bit samples or with alpha goes by way of 24 bits.
constexpr struct {
    PixelFormat source;
    PixelFormat target;
    CDIBPtr (*convert)(const CDIBPtr&, Progress);
} kDirectRoutes[] = {
    {BGR24, BGRA32, ConvertBGR24ToBGRA32},   {BGR24, RGBA64, ConvertBGR24ToRGBA16},
    {BGR24, Gray16, ConvertBGR24ToGray16},   {BGRA32, BGR24, ConvertBGRA32ToBGR24},
    {BGRA32, Gray8, ConvertBGRA32ToGray8},   {BGRA32, RGBA64, ConvertBGRA32ToRGBA16},
    {Gray16, BGR24, ConvertGray16ToBGR24},   {Gray16, BGRA32, ConvertGray16ToBGRA32},
    {Gray16, RGBA64, ConvertGray16ToRGBA16}, {RGBA64, BGR24, ConvertRGBA16ToBGR24},
    {RGBA64, BGRA32, ConvertRGBA16ToBGRA32}, {RGBA64, Gray16, ConvertRGBA16ToGray16},
    {Gray8, BGRA32, ConvertGray8ToBGRA32},
};

// `ConvertDIBBits` cannot produce these formats, so such a pair must be caught before it gets
// there.
bool HasOnlyDirectRoutes(PixelFormat format) {
    return format == RGBA64 || format == Gray16 || format == BGRA32;
}

}  // namespace

std::optional<ConversionCost> GetFormatConversionCost(PixelFormat target, PixelFormat source) {
    const auto* row = std::ranges::find(kFormats, source);
    const auto* column = std::ranges::find(kFormats, target);
    if (row == std::end(kFormats) || column == std::end(kFormats)) return std::nullopt;
    // From Gray8 to BGRA32 is row 5, column 10: entry 4, so cost 4 and nothing lost. From BGR24 to
    // Gray1 the entry is -10: cost 10 and lossy.
    const int entry = kCosts[row - kFormats][column - kFormats];
    return ConversionCost{std::abs(entry), entry < 0};
}

PixelFormat FindBestPixelFormat(PixelFormat source, std::span<const PixelFormat> candidates) {
    PixelFormat best = Unknown;
    std::optional<ConversionCost> lowest;
    for (const PixelFormat candidate : candidates) {
        const auto cost = GetFormatConversionCost(candidate, source);
        // Cost alone decides, not the lossy flag. Unknown candidates are passed over, and a
        // repeated one does not replace the first.
        if (cost && (!lowest || cost->cost < lowest->cost)) {
            lowest = cost;
            best = candidate;
        }
    }
    return best;
}

CDIBPtr ConvertPixelFormat(const CDIBPtr& src, PixelFormat target, Progress progress, TargetPalette palette) {
    if (!src || !src->GetBitmapInfo()) return {};
    const PixelFormat source = src->GetFormat();
    // Equal formats skip the routes and go to `ConvertDIBBits`, which hands back the source or
    // applies the palette.
    if (source != target) {
        for (const auto& route : kDirectRoutes) {
            if (route.source == source && route.target == target) return route.convert(src, progress);
        }
        if (HasOnlyDirectRoutes(source) || HasOnlyDirectRoutes(target)) {
            // The recursion ends after one level, since direct routes join 24 bits with all three
            // of these formats in both directions. RGBA64 to Indexed8 runs RGBA64 to BGR24, then
            // BGR24 to Indexed8 with the palette. If the first stage fails, the second gets an
            // empty handle and returns empty.
            return ConvertPixelFormat(ConvertPixelFormat(src, BGR24, progress), target, progress, palette);
        }
    }
    return ConvertDIBBits(src, target, progress, palette);
}

bool ConvertTo8BitPerSample(CDIBPtr& dib, Progress progress) {
    // Nothing to convert counts as success, an empty handle included.
    if (!dib || !dib->Is16BitPerSample()) return true;
    const CDIBPtr narrow = dib->HasAlpha() ? ConvertRGBA16ToBGR24(dib, progress) : ConvertGray16ToGray8(dib, progress);
    if (!narrow) return false;
    // Converters give images without flags, so these are copied while `dib` still holds the old
    // image.
    narrow->AddFlags(dib->GetFlags());
    dib = narrow;
    return true;
}

}  // namespace ovk

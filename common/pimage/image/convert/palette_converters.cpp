/*
 * Converts images of up to 24 bits to indexed, grey, 5-5-5 and 24-bit formats. Most paths unpack a
 * source row to 24 bits, pass it to a quantizer, a reducer or a short formula, and write the
 * result into a target made by `CreateTarget`. Work whose rows are independent runs in parallel,
 * while error diffusion goes row by row on one thread. `ConvertDIBBits` picks the converter by
 * target format, and `ReduceColors` by dither method and depth. Failure, cancellation and lack of
 * memory in these two come back as an empty handle.
 */
#include "common/pimage/image/convert/palette_converters.h"

#include <algorithm>
#include <new>
#include <vector>

#include "common/pimage/image/convert/color_quantizer.h"
#include "common/pimage/image/convert/color_reducer.h"
#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/packed_pixels.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/row_ops.h"

namespace ovk {
namespace {

// Used by `ReduceColors`: in a table of 256, at least the last 20 entries then keep the greys 236
// to 255.
constexpr int kMedianCutColors = 236;

using Palette = std::vector<RGBQUAD>;

// Gray16 also has no more than 24 bits, so its wide samples need a test of their own.
bool Accepts(const CDIBPtr& src) {
    return src && src->GetFormat() != PixelFormat::Unknown && src->GetBitCount() <= 24 && !src->Is16BitPerSample();
}

CDIBPtr CreateTarget(const CDIB& src, int bits, const Palette& palette = {}) {
    // Height is passed on as the header has it, sign included, since in a bitmap header the sign
    // tells the row order.
    const BITMAPINFOHEADER& header = src.GetBitmapInfo()->bmiHeader;
    return CDIBFactory::GetDIB({.width = header.biWidth,
                                .height = header.biHeight,
                                .bpp = bits,
                                .nColors = static_cast<int>(palette.size()),
                                .palette = palette.empty() ? nullptr : palette.data()});
}

Palette Greys(int count) {
    Palette palette;
    for (int i = 0; i < count; ++i) {
        // Needs a count of at least 2, or it divides by zero. Two give 0 and 255; sixteen give
        // steps of 17.
        const auto level = static_cast<BYTE>(i * 255 / (count - 1));
        palette.push_back({level, level, level, 0});
    }
    return palette;
}

// `colors` over the first entries of a grey ramp, cut to `size` entries.
Palette OverGreyRamp(const Palette& colors, int size) {
    Palette palette = Greys(kMaxPaletteColors);
    std::ranges::copy(colors, palette.begin());
    // `size` must not be below the number of colours, or indices would point past the table. A
    // cube of 252 colours in a table of 256 is followed by the greys 252 to 255.
    palette.resize(size);
    return palette;
}

// Calls `visit(y, bgr)` for the rows [begin, end), in order, while it answers true.
template <class Visit>
bool ForEachColourRow(const CDIB& src, int begin, int end, Visit visit) {
    // Allocated per call, so bands that run at the same time do not share a row buffer.
    std::vector<BYTE> bgr(std::size_t{3} * src.GetWidth());
    for (int y = begin; y < end; ++y) {
        UnpackRowToBGR(src, y, bgr.data());
        if (!visit(y, bgr.data())) return false;
    }
    return true;
}

// For a `convertRow(y, bgr, target)` whose rows are independent.
template <class ConvertRow>
CDIBPtr ConvertRows(const CDIB& src, const CDIBPtr& dst, Progress progress, ConvertRow convertRow) {
    const bool done = dst && ParallelBands(src.GetHeight(), progress, [&](int begin, int end) {
                          ForEachColourRow(src, begin, end, [&](int y, const BYTE* bgr) {
                              // The visitor itself never stops a band; cancelling is left to
                              // `ParallelBands`.
                              return convertRow(y, bgr, dst->GetRow(y)), true;
                          });
                      });
    return done ? dst : CDIBPtr();
}

// Keeps the colour table and the indices, at the same or a greater depth.
CDIBPtr WidenIndices(const CDIB& src, int bits, Progress progress) {
    const CDIBPtr dst = CreateTarget(src, bits, {src.GetPalette(), src.GetPalette() + src.GetNumColors()});
    const bool done =
        dst && ParallelRows(src.GetHeight(), progress, [&](int y) {
            // Indices are copied unchanged, so the picture stays exact and no dithering sets in.
            for (int x = 0; x < src.GetWidth(); ++x)
                SetPackedPixel(dst->GetRow(y), x, bits, GetPackedPixel(src.GetRow(y), x, src.GetBitCount()));
        });
    return done ? dst : CDIBPtr();
}

// `rowsBefore` is the progress that a first pass has used, or would have. A `tableSize` of 0 gives the colour table
// the palette's own size; a larger one fills it up from the grey ramp.
CDIBPtr Diffuse(const CDIB& src, int bits, CColorQuantizer& quantizer, Progress progress, int rowsBefore,
                int tableSize = 0) {
    // The quantizer must have its palette by now, from `SelectColors` or `SetPalette`.
    const Palette& palette = quantizer.GetPalette();
    const CDIBPtr dst = CreateTarget(src, bits, tableSize > 0 ? OverGreyRamp(palette, tableSize) : palette);
    // The quantizer writes one byte per pixel; the target may hold 1, 4 or 8 bits, so indices are
    // packed in a second step.
    std::vector<BYTE> indices(src.GetWidth());
    const bool done = dst && ForEachColourRow(src, 0, src.GetHeight(), [&](int y, const BYTE* bgr) {
                          quantizer.MapRow(bgr, indices.data());
                          for (int x = 0; x < src.GetWidth(); ++x) SetPackedPixel(dst->GetRow(y), x, bits, indices[x]);
                          // Makes two passes read as one run: for 100 rows the first reports 0 to
                          // 99 of 200 and this one 100 to 199.
                          return progress.Report(rowsBefore + y, rowsBefore + src.GetHeight());
                      });
    return done ? dst : CDIBPtr();
}

CDIBPtr MapToPalette(const CDIB& src, int bits, const Palette& palette, Progress progress, int rowsBefore = 0) {
    CColorQuantizer quantizer(src.GetWidth());
    quantizer.SetPalette(palette);
    return Diffuse(src, bits, quantizer, progress, rowsBefore);
}

CDIBPtr MedianCut(const CDIB& src, int bits, int colors, Progress progress, int tableSize = 0) {
    CColorQuantizer quantizer(src.GetWidth());
    // Counts the whole picture before any pixel is mapped, so the source is unpacked twice.
    const bool counted = ForEachColourRow(src, 0, src.GetHeight(), [&](int y, const BYTE* bgr) {
        quantizer.AddRow(bgr);
        return progress.Report(y, 2 * src.GetHeight());
    });
    // Cancelling the count, or a picture without pixels, ends here with an empty result.
    return counted && quantizer.SelectColors(colors)
               ? Diffuse(src, bits, quantizer, progress, src.GetHeight(), tableSize)
               : CDIBPtr();
}

CDIBPtr ToIndexed(const CDIBPtr& src, int bits, Progress progress, TargetPalette palette) {
    if (!Accepts(src)) return {};
    const int full = 1 << bits;
    // For 4 bits, counts of 0 and 20 both become 16, which also keeps indices within the target's
    // depth.
    const int count = palette.count > 0 ? std::min(palette.count, full) : full;
    // A given palette comes before widening, so even a source that would fit is mapped anew. No
    // counting pass runs, yet the row height is passed as already done, so progress starts at
    // half.
    if (palette.colors)
        return MapToPalette(*src, bits, {palette.colors, palette.colors + count}, progress, src->GetHeight());
    // A source that fits keeps its own table, and `count` has no effect.
    if (src->GetBitCount() <= bits) return WidenIndices(*src, bits, progress);
    // Direct colour always gets all sixteen entries of a 4-bit table.
    return MedianCut(*src, bits, bits == 4 && src->GetBitCount() > 8 ? full : count, progress);
}

CDIBPtr ReduceToCube(const CDIB& src, CColorReducer::Mode mode, int colors) {
    CColorReducer reducer(colors, mode, src.GetWidth());
    // A cube needs at least 8 colours, so 2 to 7 give an empty result.
    if (reducer.GetPalette().empty()) return {};
    CDIBPtr dst = CreateTarget(src, 8, OverGreyRamp(reducer.GetPalette(), colors));
    // Rows run in order on this thread because the mode may be the diffused one.
    if (dst)
        ForEachColourRow(src, 0, src.GetHeight(),
                         [&](int y, const BYTE* bgr) { return reducer.MapRow(bgr, dst->GetRow(y), y), true; });
    return dst;
}

CDIBPtr ReduceTo555(const CDIB& src, CColorReducer::Mode mode, Progress progress) {
    // This colour count leaves the reducer without a cube, so plain mode writes 5-5-5 words too.
    // The bands share the reducer, which works because the modes passed here carry nothing from
    // row to row.
    CColorReducer reducer(CColorReducer::kDirectColor, mode, src.GetWidth());
    return ConvertRows(src, CreateTarget(src, 16), progress,
                       [&](int y, const BYTE* bgr, BYTE* target) { reducer.MapRow(bgr, target, y); });
}

}  // namespace

CDIBPtr ConvertDIBBits(const CDIBPtr& src, PixelFormat target, Progress progress, TargetPalette palette) try {
    // Hands back the same image, not a copy. Above 8 bits a palette means nothing and is ignored;
    // up to 8 bits given colours force a new mapping.
    if (src && src->GetFormat() == target && (src->GetBitCount() > 8 || !palette.colors)) return src;
    switch (target) {
        case PixelFormat::RGB555:
            return ConvertBitsToRGB555(src, progress);
        case PixelFormat::BGR24:
            return ConvertBitsToBGR24(src, progress);
        case PixelFormat::Gray1:
            return ConvertBitsToMono1(src, progress);
        case PixelFormat::Gray4:
            return ConvertBitsToGray4(src, progress);
        case PixelFormat::Gray8:
            return ConvertBitsToGray8(src, progress);
        case PixelFormat::Indexed1:
            return ConvertBitsToIndexed1(src, progress);
        case PixelFormat::Indexed4:
            return ConvertBitsToIndexed4(src, progress, palette);
        case PixelFormat::Indexed8:
            return ConvertBitsToIndexed8(src, progress, palette);
        // Targets such as BGRA32, RGBA64 and Gray16 are not made here.
        default:
            return {};
    }
} catch (const std::bad_alloc&) {
    return {};
}

CDIBPtr ConvertBitsToMono1(const CDIBPtr& src, Progress progress) {
    constexpr int kRowsPerReport = 10;
    // Rows in between answer true unasked, so a cancel takes effect at the next multiple of ten.
    const auto report = [&](int y, int height) { return y % kRowsPerReport != 0 || progress.Report(y, height); };
    // Maps with error diffusion onto black, index 0, and white, index 1.
    return Accepts(src) ? MapToPalette(*src, 1, Greys(2), Progress::To(report)) : CDIBPtr();
}

CDIBPtr ConvertBitsToIndexed1(const CDIBPtr& src, Progress progress) {
    // A source already in this format is copied with its own two colours, without progress reports
    // or a chance to cancel.
    return src && src->GetFormat() == PixelFormat::Indexed1 ? WidenIndices(*src, 1, {})
                                                            : ConvertBitsToMono1(src, progress);
}

CDIBPtr ConvertBitsToGray4(const CDIBPtr& src, Progress progress) {
    if (!Accepts(src)) return {};
    // Greys that fit are kept exactly with their table; anything else is diffused onto sixteen
    // even greys.
    return src->GetBitCount() <= 4 && src->IsGrayscale() ? WidenIndices(*src, 4, progress)
                                                         : MapToPalette(*src, 4, Greys(16), progress);
}

CDIBPtr ConvertBitsToIndexed4(const CDIBPtr& src, Progress progress, TargetPalette palette) {
    return ToIndexed(src, 4, progress, palette);
}

CDIBPtr ConvertBitsToIndexed8(const CDIBPtr& src, Progress progress, TargetPalette palette) {
    return ToIndexed(src, 8, progress, palette);
}

CDIBPtr ConvertBitsToGray8(const CDIBPtr& src, Progress progress) {
    if (!Accepts(src)) return {};
    // The weights for blue, green and red add up to 1024, so the shift by 10 takes white back to
    // 255; pure green gives 601 * 255 >> 10 = 149.
    return ConvertRows(*src, CreateTarget(*src, 8), progress,
                       [width = src->GetWidth()](int, const BYTE* bgr, BYTE* grey) {
                           for (int x = 0; x < width; ++x, bgr += 3)
                               grey[x] = static_cast<BYTE>((117 * bgr[0] + 601 * bgr[1] + 306 * bgr[2]) >> 10);
                       });
}

CDIBPtr ConvertBitsToRGB555(const CDIBPtr& src, Progress progress) {
    if (!Accepts(src)) return {};
    // Gray16 has been turned away above, so 16 bits means 5-5-5 here, and the caller gets a copy
    // of its own.
    return src->GetBitCount() == 16 ? CDIBFactory::CloneDIB(src)
                                    : ReduceTo555(*src, CColorReducer::Mode::Ordered555, progress);
}

CDIBPtr ConvertBitsToBGR24(const CDIBPtr& src, Progress progress) {
    // BGRA32 is let in besides the usual sources, as the row unpacking reads it too.
    if (!Accepts(src) && !(src && src->GetFormat() == PixelFormat::BGRA32)) return {};
    const CDIBPtr dst = CreateTarget(*src, 24);
    const bool done =
        dst && ParallelRows(src->GetHeight(), progress, [&](int y) { UnpackRowToBGR(*src, y, dst->GetRow(y)); });
    return done ? dst : CDIBPtr();
}

CDIBPtr ReduceColors(const CDIBPtr& source, ReduceDither dither, int targetBits, int colors) try {
    using Mode = CColorReducer::Mode;
    // Sources with alpha or 16-bit samples go through 24 bits first. An empty source stays empty
    // and fails the next test.
    const CDIBPtr src = Accepts(source) ? source : ConvertPixelFormat(source, PixelFormat::BGR24);
    if (!src || dither < ReduceDither::None || dither > ReduceDither::MedianCut) return {};
    // A 16-bit target has no table, so `colors` must be 0, and just the first dither methods up to
    // ordered apply.
    if (targetBits == 16 && colors == 0 && dither <= ReduceDither::Ordered) {
        return ReduceTo555(*src, dither == ReduceDither::None ? Mode::Plain : Mode::Ordered555, {});
    }
    if (targetBits != 8 || colors < 2 || colors > kMaxPaletteColors) return {};
    // Fewer wanted colours than median cut would choose cap the choice, so that every index stays in the table.
    if (dither == ReduceDither::MedianCut) return MedianCut(*src, 8, std::min(colors, kMedianCutColors), {}, colors);
    // The cast relies on `ReduceDither` and `Mode` using the same numbers for the methods that
    // reach this line; median cut has already returned.
    return ReduceToCube(*src, static_cast<Mode>(dither), colors);
} catch (const std::bad_alloc&) {
    return {};
}

}  // namespace ovk

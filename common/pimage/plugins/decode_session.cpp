/*
 * Takes one page from a decoder plug-in to an image that is ready to use. Render drives the steps:
 * the plug-in delivers a packed DIB or a metafile, the page's size is queried, a metafile is drawn
 * into a DIB, and the DIB then goes through Develop, Finish and Store. The steps share the
 * request, the RAW information and the page as members, so Decode has to run before the others. A
 * step that fails yields a null DIB, which the later ones pass along until Store reports it.
 */
#include "common/pimage/plugins/decode_session.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/pimage/develop/render/develop_entry.h"
#include "common/pimage/filters/basic/gamma.h"
#include "common/pimage/filters/framework/alpha.h"
#include "common/pimage/filters/resample/resample.h"
#include "common/pimage/image/convert/convert.h"
#include "common/pimage/image/convert/palette_converters.h"
#include "common/pimage/image/dib_factory.h"
#include "platform/numeric.h"

namespace ovk {
namespace {

using platform::Saturate;

// The decode modes in which a plug-in may ignore the wanted size.
constexpr DWORD kFullSizeModes[] = {0, 3};

// Applies to each side: a target of 100 x 50 is drawn at 400 x 200, and the averaging in Shrink
// then smooths the edges.
constexpr int kMetafileSupersampling = 4;
// Fills every byte of the canvas, which makes each 24-bit pixel white.
constexpr BYTE kWindowColorByte = 0xFF;
// A page shrunk by more than this is sharpened.
constexpr int kSoftShrinkFactor = 3;

// The rest of a palette is left to the system.
constexpr int kCubeColors = 240;
constexpr int kMedianCutColors = 236;

// A packed 24-bit DIB of the metafile on the window colour; null on failure.
platform::GlobalBlock RenderMetafile(HENHMETAFILE metafile, SIZE target, const IImageDecodeOptions& options) {
    const int factor = options.supersampleMetafiles ? kMetafileSupersampling : 1;
    const auto width = platform::CheckedProduct<LONG>(target.cx, factor);
    const auto height = platform::CheckedProduct<LONG>(target.cy, factor);
    if (!width || !height) return nullptr;
    // A negative height marks the rows as top-down. The block's size is computed from the positive
    // one.
    const BITMAPINFOHEADER header{
        .biWidth = *width, .biHeight = options.topDown ? -*height : *height, .biBitCount = 24};
    // Overflow leaves this empty and a target side of 0 makes it 0; both end in a null block
    // instead of an allocation that is too small. For 400 x 200 it is 1200 * 200 = 240000 bytes.
    const auto size = platform::CheckedProduct<LONG>(PackedStride(*width, header.biBitCount), *height);
    platform::GlobalBlock block(size.value_or(0) > 0 ? GlobalAlloc(GMEM_FIXED, sizeof header + *size) : nullptr);
    if (!block) return nullptr;

    // The handle of GMEM_FIXED memory is its address, so no GlobalLock is needed. The pixels
    // follow the header directly, as 24 bits per pixel need no colour table.
    std::construct_at(static_cast<BITMAPINFOHEADER*>(block.get()), header);
    const DIBSECTION canvas{{header}, platform::GlobalBytes(block.get()).subspan(sizeof header)};
    std::ranges::fill(canvas.bits, kWindowColorByte);
    return PlayEnhMetaFile(canvas, metafile, {0, 0, *width, *height}) ? std::move(block) : nullptr;
}

// The size that a decoded page which exceeds its target is shrunk to.
SIZE ShrunkSize(SIZE decoded, const IImageDecodeBlock& block) {
    const IImageDecodeOptions& options = block.options;
    if (options.keepSize || std::ranges::count(kFullSizeModes, options.mode) == 0) return block.target;
    const auto ratio = [](DWORD box, LONG side) {
        return box != 0 ? static_cast<float>(box) / static_cast<float>(side) : std::numeric_limits<float>::infinity();
    };
    // The tighter side decides. A page of 6000 x 4000 in a box of 1500 x 1500 has the ratios 0.25
    // and 0.375 and becomes 1500 x 1000. A box side of 0 counts as infinity, so it never wins
    // against a real limit.
    const float scale = std::min(ratio(options.boxWidth, decoded.cx), ratio(options.boxHeight, decoded.cy));
    const auto scaled = [scale](LONG side) { return std::max(platform::SaturateRound(side * scale), 1); };
    // A scale above 1 means that the page already fits the box, or that the box has no limits; the
    // target then applies.
    return scale <= 1.0f ? SIZE{scaled(decoded.cx), scaled(decoded.cy)} : block.target;
}

CDIBPtr Shrink(const CDIBPtr& dib, SIZE pageSize, const IImageDecodeBlock& block) {
    if (dib->GetWidth() <= block.target.cx && dib->GetHeight() <= block.target.cy) return dib;
    const SIZE size = ShrunkSize(dib->GetSize(), block);
    // Measured from the page's own size, so a reduction that the plug-in has already made counts
    // too. The division drops the remainder: 4000 to 1000 gives 4 and sharpens, 3999 to 1000 gives
    // 3 and does not. Finish has replaced a target with a side of 0, which keeps the divisors
    // above 0.
    const bool sharpens = pageSize.cx / size.cx > kSoftShrinkFactor || pageSize.cy / size.cy > kSoftShrinkFactor;
    const bool takesNearest =
        block.options.nearestResize && (dib->GetBitCount() > 8 || dib->GetFormat() == PixelFormat::Gray8);
    return CResample::ResizeDIB(dib, size,
                                takesNearest ? ResizeMode::Nearest
                                : sharpens   ? ResizeMode::AverageSharpened
                                             : ResizeMode::Average);
}

CDIBPtr ReduceDepth(const CDIBPtr& dib, const IImageDecodeOptions& options) {
    const int bits = Saturate(options.bitsPerPixel);
    const bool forcesPalette = options.palette && bits == 8;
    if (bits >= dib->GetBitCount() && !forcesPalette) return dib;
    if (bits == 24) return ConvertPixelFormat(dib, PixelFormat::BGR24);
    // A forced palette never uses the median cut; error diffusion takes its place. Such a request
    // therefore also gets the 240 colours below, not 236.
    const ReduceDither dither = forcesPalette && options.ditherMode == ReduceDither::MedianCut
                                    ? ReduceDither::ErrorDiffusion
                                    : options.ditherMode;
    const int colors = bits != 8 ? 0 : dither == ReduceDither::MedianCut ? kMedianCutColors : kCubeColors;
    return ReduceColors(dib, dither, bits, colors);
}

CDIBPtr CorrectGamma(const CDIBPtr& dib, double gamma) {
    // 1.0 is the default and changes nothing, so the exact comparison saves a pass over the
    // pixels.
    if (gamma == 1.0) return dib;
    CGammaParams params;
    params.m_gamma = gamma;
    params.m_colorTable.assign(dib->GetPalette(), dib->GetPalette() + dib->GetNumColors());
    return CGamma().Run(dib, params);
}

// The library's operations keep the order of the rows, but label every result bottom-up.
CDIBPtr LabelTopDown(const CDIBPtr& dib) {
    if (!dib || dib->IsTopDown()) return dib;
    BITMAPINFO info = *dib->GetBitmapInfo();
    // Only the sign changes and no row is moved: a height of 100 becomes -100.
    info.bmiHeader.biHeight = -dib->GetHeight();
    return CDIBPtr(std::make_unique<CDIB>(info, dib));
}

}  // namespace

SIZE FitSizeInBox(DWORD boxWidth, DWORD boxHeight, DWORD width, DWORD height) {
    if (width == 0 || height == 0) return {Saturate(width), Saturate(height)};
    // The 64-bit type matters, as the products of two 32-bit sides below can exceed 32 bits.
    const std::uint64_t maxWidth = boxWidth != 0 ? boxWidth : width;
    const std::uint64_t maxHeight = boxHeight != 0 ? boxHeight : height;
    const auto scaled = [](std::uint64_t side, std::uint64_t to, std::uint64_t from) {
        // Adding half the divisor rounds to the nearest whole number, and the minimum of 1 keeps a
        // very narrow image from vanishing.
        return std::max(Saturate((side * to + from / 2) / from), 1);
    };
    // Compares the proportions by cross-multiplying, without rounding. An image of 4000 x 3000 in
    // a box of 300 x 300 gives 900000 < 1200000, so the width decides and the result is 300 x 225.
    // Equal proportions go to the height test below, with the same outcome.
    if (maxWidth * height < maxHeight * width && maxWidth < width) {
        return {Saturate(maxWidth), scaled(height, maxWidth, width)};
    }
    if (maxHeight < height) return {scaled(width, maxHeight, height), Saturate(maxHeight)};
    return {Saturate(width), Saturate(height)};
}

int CPlugInDecodeSession::Render(const IImageDecodeBlock& block) {
    // The old results are cleared first, so that a failed call cannot leave the previous page
    // behind.
    m_block = block;
    m_raw = {};
    m_page = {};
    platform::GlobalBlock packed;
    if (const int result = Decode(packed); result != kSuccess) return result;
    // Decode has made sure that there is a metafile in this case; it stays in the page for the
    // caller to draw.
    if (!packed && !block.options.renderMetafiles) return kSuccess;

    SIZE pageSize;
    if (const int result = QueryPageSize(pageSize); result != kSuccess) return result;
    if (!packed) packed = RenderMetafile(m_page.metafile.get(), block.target, block.options);
    CDIBPtr dib = packed ? CDIBFactory::GetDIBFromHGLOBAL(packed.release()) : CDIBPtr();
    if (!dib) return kFailure;

    // Has to be read before the steps below, whose results are all labelled bottom-up.
    const bool isTopDown = dib->IsTopDown();
    dib = Finish(Develop(std::move(dib)), pageSize);
    return Store(isTopDown ? LabelTopDown(dib) : dib) ? kSuccess : kFailure;
}

int CPlugInDecodeSession::Decode(platform::GlobalBlock& packedDib) {
    const IImageDecodeOptions& options = m_block.options;
    IDPDecodeParams params{.flags = (options.fullDepth ? IDPDecodeParams::kFullDepth : 0) |
                                    (options.unpremultiply ? IDPDecodeParams::kUnpremultiply : 0) |
                                    (options.extraRequest ? IDPDecodeParams::kExtraRequest : 0),
                           .page = m_block.page,
                           .wantedWidth = static_cast<DWORD>(m_block.target.cx),
                           .wantedHeight = static_cast<DWORD>(m_block.target.cy),
                           .mode = options.mode,
                           .progress = options.progress,
                           .progressContext = options.progressContext};
    IDPDecodeResult output{};
    const int result = m_decoder.PageDecode(m_image, params, output);
    // Both outputs get an owner before the result is checked, so they are freed even if the
    // plug-in reports an error.
    packedDib.reset(output.dib);
    m_page.metafile.reset(output.metafile);
    m_page.resultFlags = output.flags;
    if (result != kSuccess || (!output.dib && !output.metafile)) return result == kCancelled ? kCancelled : kFailure;
    if ((output.flags & IDPDecodeResult::kHasRAWInfo) && output.rawInfo) ApplyRAWInfo(m_raw, *output.rawInfo);
    return kSuccess;
}

int CPlugInDecodeSession::QueryPageSize(SIZE& size) {
    IDPPageInfoW info{};
    const int result = m_decoder.GetPageInfo(m_image, m_block.page, info);
    // The records are not used here; holding them only makes sure that they are freed.
    const platform::GlobalBlock records(info.records);
    size = {Saturate(info.width), Saturate(info.height)};
    return result;
}

// From what the plug-in delivered to a picture that can be shown.
CDIBPtr CPlugInDecodeSession::Develop(CDIBPtr dib) {
    const IImageDecodeOptions& options = m_block.options;
    // The plug-in was asked for the same thing. Its result flag tells whether the colours are
    // still premultiplied, which prevents dividing them by alpha twice.
    if (options.unpremultiply && dib->HasAlpha() && (m_page.resultFlags & IDPDecodeResult::kPremultiplied)) {
        dib = UnpremultiplyAlphaDIB(dib);
    }
    if (dib && m_block.isRAW && !options.keepRAWInfo && !m_raw.settingsText.empty()) {
        const RAWRenderSettings& settings = m_raw.settings;
        // Each level halves the sides: level 1 gives 0.5 and level 2 gives 0.25. A negative level
        // counts as 0.
        const double scale = std::ldexp(1.0, -std::max(settings.halfSizeLevel, 0));
        RawSource raw{settings, m_raw.asShotMultipliers, m_raw.settingsText};
        // The develop takes the rows for bottom-up, which reverses the sense of a turn.
        if (dib->IsTopDown()) raw.settings.rotation = -(settings.rotation % 360);
        dib = ApplyDevelopProcessing(dib, {.raw = &raw,
                                           .scale = scale,
                                           .progress = {options.progress, options.progressContext},
                                           .eightBit = !options.fullDepth});
        // Tests the original settings, not the copy whose sign may have been reversed. Only
        // quarter turns swap width and height, so 180 sets no flag.
        if (settings.rotation == 90 || settings.rotation == 270) m_page.resultFlags |= IDPDecodeResult::kTurned;
    }
    if (dib && dib->GetBitCount() == 64 && !options.fullDepth) dib = ConvertPixelFormat(dib, PixelFormat::BGR24);
    return dib;
}

// To the size, depth and gamma that were asked for.
CDIBPtr CPlugInDecodeSession::Finish(CDIBPtr dib, SIZE pageSize) const {
    const IImageDecodeOptions& options = m_block.options;
    const bool staysNative = options.nativeSize && m_raw.settings.halfSizeLevel == 0;
    // Leaving here skips the reduction of depth and the gamma as well as the shrinking.
    if (!dib || options.fullDepth || options.keepRAWInfo || staysNative) return dib;

    // A copy, because the request itself must stay as it came. An unknown target is replaced in it
    // by a fit of the real size.
    IImageDecodeBlock block = m_block;
    if (block.target.cx == 0 || block.target.cy == 0) {
        block.target = FitSizeInBox(options.boxWidth, options.boxHeight, dib->GetWidth(), dib->GetHeight());
    }
    // Shrinking comes before the reduction of depth so that it averages the full colours and not a
    // dithered pattern.
    dib = Shrink(dib, pageSize, block);
    if (dib) dib = ReduceDepth(dib, options);
    return dib ? CorrectGamma(dib, options.gamma) : dib;
}

bool CPlugInDecodeSession::Store(const CDIBPtr& dib) {
    if (!dib) return false;
    // A deep image is stored by itself, without a palette or an ordinary DIB beside it.
    if (dib->Is16BitPerSample()) {
        m_page.deepDib = dib;
        return true;
    }
    m_page.dib = dib->HasAlpha() ? dib : CDIBFactory::GetDIBFromHBITMAP(dib->CreateDIBSection().release());
    m_page.palette = dib->CreatePalette(1.0);
    return !m_page.dib.IsNull();
}

}  // namespace ovk

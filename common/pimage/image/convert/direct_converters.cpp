/*
 * Converts pixel by pixel between formats whose samples can be addressed through a layout.
 * `MapPixels` checks the source, creates the target and runs a small function over the pixels,
 * with rows in parallel; `MoveSamples` supplies that function for conversions that merely move and
 * shift samples. The two conversions to luminance and the one through a colour table bring their
 * own. As rows may run at the same time, a pixel function must keep no state between calls.
 */
#include "common/pimage/image/convert/direct_converters.h"

#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"

namespace ovk {
namespace {

using namespace layout;

template <class From, class To, class ConvertPixel>
CDIBPtr MapPixels(const CDIBPtr& src, Progress progress, ConvertPixel convertPixel) {
    // The test is by depth, so a layout of 8 bits takes indexed images as well. RGB555 has to be
    // named, because it shares its 16 bits with Gray16.
    if (!src || src->GetBitCount() != BitsPerPixel(From::kFormat) || src->GetFormat() == PixelFormat::RGB555) return {};
    const CDIBPtr dst = CreateDIB(src->GetWidth(), src->GetHeight(), To::kFormat);
    // A target that could not be created skips the loop, and a cancelled one is dropped half
    // filled.
    const bool done =
        dst && ParallelRows(src->GetHeight(), progress, [&](int y) {
            // The target is a new image, so the two rows cannot overlap, as `__restrict` promises.
            const auto* __restrict in = ConstRows<From>(*src).Row(y);
            auto* __restrict out = Rows<To>(*dst).Row(y);
            for (int left = src->GetWidth(); left > 0; --left, in += From::kChannels, out += To::kChannels)
                convertPixel(in, out);
        });
    return done ? dst : CDIBPtr();
}

// Moves each sample to its place and depth. A grey target takes blue, the first sample of an 8-bit pixel.
template <class From, class To>
CDIBPtr MoveSamples(const CDIBPtr& src, Progress progress) {
    return MapPixels<From, To>(src, progress, [](const auto* in, auto* out) {
        // Shifting up before down lets one expression serve both ways: 0xABCD << 8 >> 16 gives
        // 0xAB, and 0xFF << 16 >> 8 gives 0xFF00. Even 0xFFFF << 16 fits in 32 unsigned bits.
        const auto moved = [](unsigned sample) {
            return static_cast<typename To::Sample>(sample << To::kBits >> From::kBits);
        };
        // Blue has to be written last: in a grey target the three writes meet in one sample, and
        // the last one stays.
        out[To::kRed] = moved(in[From::kRed]);
        out[To::kGreen] = moved(in[From::kGreen]);
        out[To::kBlue] = moved(in[From::kBlue]);
        if constexpr (To::kHasAlpha && From::kHasAlpha) {
            // The factor 257 takes 255 to exactly 65535, so opaque stays opaque; a shift would
            // leave 65280.
            out[To::kAlpha] = To::kBits > From::kBits ? in[From::kAlpha] * 257 : moved(in[From::kAlpha]);
        } else if constexpr (To::kHasAlpha) {
            // A source without alpha becomes fully opaque.
            out[To::kAlpha] = To::kMax;
        }
    });
}

}  // namespace

// The weights add up to 257, which brings luminance to 16 bits in the same step: white gives 255 *
// 257 = 65535.
CDIBPtr ConvertBGR24ToGray16(const CDIBPtr& src, Progress progress) {
    return MapPixels<BGR24, Gray16>(src, progress, [](const BYTE* in, WORD* out) {
        *out = Gray16::Clamp(in[BGR24::kBlue] * 28.27 + in[BGR24::kGreen] * 151.63 + in[BGR24::kRed] * 77.1);
    });
}

// Here the weights add up to 1, as the samples already have the target's depth.
CDIBPtr ConvertRGBA16ToGray16(const CDIBPtr& src, Progress progress) {
    return MapPixels<RGBA64, Gray16>(src, progress, [](const WORD* in, WORD* out) {
        *out = Gray16::Clamp(0.3 * in[RGBA64::kRed] + 0.59 * in[RGBA64::kGreen] + 0.11 * in[RGBA64::kBlue]);
    });
}

CDIBPtr ConvertGray8ToBGRA32(const CDIBPtr& src, Progress progress) {
    // With an empty source the table is null, but `MapPixels` returns before a pixel is looked up.
    const RGBQUAD* palette = src ? src->GetPalette() : nullptr;
    // Each byte goes through the colour table, so an 8-bit image with any table keeps its colours.
    return MapPixels<Gray8, BGRA32>(src, progress, [palette](const BYTE* in, BYTE* out) {
        out[BGRA32::kBlue] = palette[*in].rgbBlue;
        out[BGRA32::kGreen] = palette[*in].rgbGreen;
        out[BGRA32::kRed] = palette[*in].rgbRed;
        out[BGRA32::kAlpha] = BGRA32::kMax;
    });
}

CDIBPtr ConvertBGR24ToBGRA32(const CDIBPtr& src, Progress progress) {
    return MoveSamples<BGR24, BGRA32>(src, progress);
}

CDIBPtr ConvertBGR24ToRGBA16(const CDIBPtr& src, Progress progress) {
    return MoveSamples<BGR24, RGBA64>(src, progress);
}

// Alpha is dropped without blending, so a fully transparent pixel shows whatever colour it stored.
CDIBPtr ConvertBGRA32ToBGR24(const CDIBPtr& src, Progress progress) {
    return MoveSamples<BGRA32, BGR24>(src, progress);
}

CDIBPtr ConvertBGRA32ToRGBA16(const CDIBPtr& src, Progress progress) {
    return MoveSamples<BGRA32, RGBA64>(src, progress);
}

CDIBPtr ConvertBGRA32ToGray8(const CDIBPtr& src, Progress progress) {
    return MoveSamples<BGRA32, Gray8>(src, progress);
}

CDIBPtr ConvertRGBA16ToBGR24(const CDIBPtr& src, Progress progress) {
    return MoveSamples<RGBA64, BGR24>(src, progress);
}

CDIBPtr ConvertRGBA16ToBGRA32(const CDIBPtr& src, Progress progress) {
    return MoveSamples<RGBA64, BGRA32>(src, progress);
}

// Moves the raw byte, so index 128 becomes 32768 whatever colour the table gives it.
CDIBPtr ConvertGray8ToGray16(const CDIBPtr& src, Progress progress) {
    return MoveSamples<Gray8, Gray16>(src, progress);
}

CDIBPtr ConvertGray16ToGray8(const CDIBPtr& src, Progress progress) {
    return MoveSamples<Gray16, Gray8>(src, progress);
}

CDIBPtr ConvertGray16ToBGR24(const CDIBPtr& src, Progress progress) {
    return MoveSamples<Gray16, BGR24>(src, progress);
}

// The grey sample is repeated in blue, green and red, and alpha is set to 255.
CDIBPtr ConvertGray16ToBGRA32(const CDIBPtr& src, Progress progress) {
    return MoveSamples<Gray16, BGRA32>(src, progress);
}

CDIBPtr ConvertGray16ToRGBA16(const CDIBPtr& src, Progress progress) {
    return MoveSamples<Gray16, RGBA64>(src, progress);
}

}  // namespace ovk

// Pixel layouts as types, so that one kernel serves every depth.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "common/pimage/image/pixel_format.h"
#include "platform/numeric.h"

namespace ovk {

template <PixelFormat Format, class SampleType, int Channels, int Red, int Green, int Blue>
struct PixelLayout {
    using Sample = SampleType;

    static constexpr PixelFormat kFormat = Format;
    static constexpr int kBits = std::numeric_limits<Sample>::digits;
    static constexpr int kMax = std::numeric_limits<Sample>::max();
    static constexpr int kLevels = kMax + 1;

    // Samples per pixel. The colour samples come first; in grey, all three colours are the one sample.
    static constexpr int kChannels = Channels;
    static constexpr int kColorChannels = Channels == 1 ? 1 : 3;
    static constexpr bool kIsGray = Channels == 1;
    static constexpr bool kHasAlpha = Channels == 4;
    static constexpr int kRed = Red;
    static constexpr int kGreen = Green;
    static constexpr int kBlue = Blue;
    static constexpr int kAlpha = 3;

    // `value` limited to a sample's range; a fraction is cut off, and NaN gives 0.
    static constexpr Sample Clamp(auto value) { return platform::Saturate<Sample>(value); }
    // The same after adding one half.
    static constexpr Sample Round(std::floating_point auto value) { return platform::SaturateRound<Sample>(value); }
};

namespace layout {
using Gray8 = PixelLayout<PixelFormat::Gray8, std::uint8_t, 1, 0, 0, 0>;
using Gray16 = PixelLayout<PixelFormat::Gray16, std::uint16_t, 1, 0, 0, 0>;
using BGR24 = PixelLayout<PixelFormat::BGR24, std::uint8_t, 3, 2, 1, 0>;
using BGRA32 = PixelLayout<PixelFormat::BGRA32, std::uint8_t, 4, 2, 1, 0>;
using RGBA64 = PixelLayout<PixelFormat::RGBA64, std::uint16_t, 4, 0, 1, 2>;
}  // namespace layout

// The grey layout with the samples of `Layout`: its masks and planes.
template <class Layout>
using GrayLayoutOf = std::conditional_t<Layout::kBits == 8, layout::Gray8, layout::Gray16>;

// The format of the layout with that many bits per pixel, for kernels that go by depth alone and so take indexed
// and 5-5-5 pixels for grey.
constexpr PixelFormat LayoutFormatOfDepth(int bitsPerPixel) {
    for (const PixelFormat format :
         {PixelFormat::Gray8, PixelFormat::Gray16, PixelFormat::BGR24, PixelFormat::BGRA32, PixelFormat::RGBA64}) {
        if (BitsPerPixel(format) == bitsPerPixel) return format;
    }
    return PixelFormat::Unknown;
}

// Calls `kernel` with whichever of `Layouts` has that format, and answers its result; a zero value (false, an empty
// handle) if none has. A kernel without a result counts as answering true.
//
//     WithLayout<layout::BGR24, layout::RGBA64>(src->GetFormat(), [&]<class Layout>(Layout) { return ...; });
template <class First, class... Others, class Kernel>
auto WithLayout(PixelFormat format, Kernel&& kernel) {
    const auto run = [&] {
        if constexpr (std::is_void_v<decltype(kernel(First{}))>) {
            kernel(First{});
            return true;
        } else {
            return kernel(First{});
        }
    };
    if (format == First::kFormat) return run();
    if constexpr (sizeof...(Others) > 0) {
        return WithLayout<Others...>(format, kernel);
    } else {
        return decltype(run()){};
    }
}

// WithLayout over the three colour layouts.
template <class Kernel>
auto WithColorLayout(PixelFormat format, Kernel&& kernel) {
    return WithLayout<layout::BGR24, layout::BGRA32, layout::RGBA64>(format, kernel);
}

// WithLayout over the two grey layouts.
template <class Kernel>
auto WithGrayLayout(PixelFormat format, Kernel&& kernel) {
    return WithLayout<layout::Gray8, layout::Gray16>(format, kernel);
}

// WithLayout over all five layouts.
template <class Kernel>
auto WithAnyLayout(PixelFormat format, Kernel&& kernel) {
    return WithLayout<layout::Gray8, layout::Gray16, layout::BGR24, layout::BGRA32, layout::RGBA64>(format, kernel);
}

}  // namespace ovk

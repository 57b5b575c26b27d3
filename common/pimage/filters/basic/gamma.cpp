#include "common/pimage/filters/basic/gamma.h"

#include <algorithm>

#include "common/pimage/filters/framework/filter_rows.h"
#include "common/pimage/image/gamma_table.h"

namespace ovk {
namespace {

CDIBPtr CorrectColorTable(const CDIBPtr& src, std::vector<RGBQUAD>& colors, const CGammaTable& table) {
    for (RGBQUAD& color : colors) {
        for (BYTE* sample : {&color.rgbBlue, &color.rgbGreen, &color.rgbRed}) *sample = table.t8[*sample];
    }
    CDIBPtr copy = CDIBFactory::CloneDIB(src);
    if (copy)
        std::copy_n(colors.begin(), std::min<std::size_t>(colors.size(), copy->GetNumColors()), copy->GetPalette());
    return copy;
}

WORD Correct555(WORD pixel, const CGammaTable& table) {
    constexpr int kSampleMask = 31;
    const auto correct = [&](int shift) { return table.t5[pixel >> shift & kSampleMask] << shift; };
    return static_cast<WORD>(correct(10) | correct(5) | correct(0));
}

}  // namespace

CGamma::CGamma()
    : ImageFilter({.formats = {PixelFormat::Gray1, PixelFormat::Indexed1, PixelFormat::Gray4, PixelFormat::Indexed4,
                               PixelFormat::Gray8, PixelFormat::Indexed8, PixelFormat::RGB555, PixelFormat::BGR24}}) {}

CDIBPtr CGamma::Filter(const CDIBPtr& src, CGammaParams& params) {
    CGammaTable table;
    table.Build(params.m_gamma);
    if (src->GetBitCount() <= 8) return CorrectColorTable(src, params.m_colorTable, table);
    if (src->GetFormat() == PixelFormat::RGB555) {
        return MapPixels<layout::Gray16>(src, InPlaceOrNew(src, params), {},
                                         [&](const WORD* in, WORD* out) { *out = Correct555(*in, table); });
    }
    return MapPixels<layout::BGR24>(src, InPlaceOrNew(src, params), {}, [&](const BYTE* in, BYTE* out) {
        for (int channel = 0; channel < layout::BGR24::kChannels; ++channel) out[channel] = table.t8[in[channel]];
    });
}

}  // namespace ovk

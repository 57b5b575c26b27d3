/*
 * Shades an image as a lit surface, with brightness taken as height. CEmboss::Filter makes a grey
 * copy, derives one Lighting from the parameters and has EmbossRow fill the rows of a second image
 * in parallel. The grey copy must stay unchanged meanwhile, because each pixel is computed from
 * its neighbours' original values.
 */
#include "common/pimage/filters/stylize/emboss.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"
#include "common/pimage/image/convert/convert.h"

namespace ovk {
namespace {

const FilterRegistration<CEmboss> registration;

using Gray = layout::Gray8;

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr double kLightLength = 255.9;
constexpr int kNormalHeight = 6 * Gray::kMax;

struct Lighting {
    // A greater depth shortens the upright part of the surface normal and so makes slopes count
    // more: 1530 at depth 1, 510 at depth 3. The lower limit keeps a depth of 0 from dividing by
    // zero.
    explicit Lighting(const CEmbossParams& params) : normalZ(kNormalHeight / std::max(params.m_depth, 1)) {
        const double azimuth = params.m_azimuth * kRadiansPerDegree;
        const double elevation = params.m_elevation * kRadiansPerDegree;
        x = platform::Saturate(std::cos(azimuth) * std::cos(elevation) * kLightLength);
        y = platform::Saturate(std::sin(azimuth) * std::cos(elevation) * kLightLength);
        z = platform::Saturate(std::sin(elevation) * kLightLength);
    }

    BYTE Background() const { return static_cast<BYTE>(z); }

    BYTE Shade(int normalX, int normalY) const {
        // The cosine between the normal and the light, times the light's length. With azimuth 0,
        // elevation 30 and depth 1, a pixel between a column of 255 on its left and one of 0 on
        // its right has normalX 765 and gets about 213; flat ground gets about 128.
        const int facing = normalX * x + normalY * y + normalZ * z;
        const BYTE lit = Gray::Clamp(facing / std::sqrt(normalX * normalX + normalY * normalY + normalZ * normalZ));
        return (normalX | normalY) == 0 ? Background() : lit;
    }

    int normalZ;
    int x;
    int y;
    int z;
};

void EmbossRow(ConstRows<Gray> src, int y, Lighting lighting, std::span<BYTE> out) {
    // The first and last row and column keep this shade, as they lack neighbours on one side.
    std::ranges::fill(out, lighting.Background());
    if (y == 0 || y == src.Height() - 1) return;
    const BYTE* const below = src.Row(y - 1);
    const BYTE* const row = src.Row(y);
    const BYTE* const above = src.Row(y + 1);
    for (std::size_t x = 1; x + 1 < out.size(); ++x) {
        out[x] = lighting.Shade(below[x - 1] + row[x - 1] + above[x - 1] - below[x + 1] - row[x + 1] - above[x + 1],
                                above[x - 1] + above[x] + above[x + 1] - below[x - 1] - below[x] - below[x + 1]);
    }
}

}  // namespace

CDIBPtr CEmboss::Filter(const CDIBPtr& src, CEmbossParams& params) {
    const CDIBPtr gray = ConvertPixelFormat(src, Gray::kFormat);
    const CDIBPtr relief = CreateDIB(src->GetWidth(), src->GetHeight(), Gray::kFormat);
    if (!gray || !relief) return {};
    const Lighting lighting(params);
    const ConstRows<Gray> from(*gray);
    const Rows<Gray> to(*relief);
    if (!ParallelRows(from.Height(), params.RowProgress(), [&](int y) { EmbossRow(from, y, lighting, to[y]); }))
        return {};
    return params.m_restoreFormat ? ConvertPixelFormat(relief, src->GetFormat()) : relief;
}

}  // namespace ovk

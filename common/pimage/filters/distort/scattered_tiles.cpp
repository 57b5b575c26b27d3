/*
 * Paints the whole result in the fill colour, then cuts the source into a grid of tiles and draws
 * each at a shifted place with a one-pixel outline. The ground has to come first, since it shows
 * wherever no tile lands. Tiles are read from the source, so where they overlap the later one
 * simply covers the earlier. One random number is drawn per tile in grid order, which ties the
 * layout to the order of the loops.
 */
#include "common/pimage/filters/distort/scattered_tiles.h"

#include <vector>

#include "common/pimage/filters/distort/warp.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"
#include "platform/rect.h"
#include "platform/runtime_random.h"

namespace ovk {
namespace {

const FilterRegistration<CScatteredTiles> registration;

using Layout = layout::BGR24;

// `tile` is in the source and may reach beyond it. `fill` is a whole row of the fill colour.
void DrawTile(ConstRows<Layout> src, Rows<Layout> dst, const RECT& tile, int shift, const BYTE* fill) {
    const RECT image{0, 0, src.Width(), src.Height()};
    // Keeps both reading and writing inside the image. With a shift of 5 and a width of 100, only
    // source columns 0 to 94 are drawn, and they land on 5 to 99.
    const RECT drawn = IntersectRect(IntersectRect(tile, image), OffsetRect(image, -shift, -shift));
    // Shrinks the whole tile, not its clipped part, so a side that the image cuts off gets no
    // outline.
    const RECT face = IntersectRect(drawn, InflateRect(tile, -1, -1));
    for (int y = drawn.top; y < drawn.bottom; ++y) {
        std::copy_n(fill, RectWidth(drawn) * Layout::kChannels, dst.Pixel(drawn.left + shift, y + shift));
        if (y < face.top || y >= face.bottom) continue;
        std::copy_n(src.Pixel(face.left, y), RectWidth(face) * Layout::kChannels,
                    dst.Pixel(face.left + shift, y + shift));
    }
}

}  // namespace

CDIBPtr CScatteredTiles::Filter(const CDIBPtr& src, CScatteredTilesParams& params) {
    const CDIBPtr dst = src->GetFormat() == Layout::kFormat ? CreateDIBLike(*src) : CDIBPtr();
    if (!dst) return {};
    const auto pixels = [&](int setting, double unit) {
        return std::max(platform::Saturate(std::clamp(setting, 1, kPermille) * Diagonal(src->GetSize()) * unit), 1);
    };
    // The cap keeps the divisor kMax / shiftRange at 1 or more.
    const int shiftRange = std::min(pixels(params.m_maxShift, 0.0003), platform::RuntimeRandom::kMax);
    const int tileWidth = pixels(params.m_tileWidth, 0.0001);
    const int tileHeight = params.m_squareTiles ? tileWidth : pixels(params.m_tileHeight, 0.0001);

    const ConstRows<Layout> from(*src);
    const Rows<Layout> to(*dst);
    std::vector<BYTE> fill(to[0].size());
    for (std::size_t at = 0; at < fill.size(); at += Layout::kChannels)
        FillPixel<Layout>(params.m_fillColor, &fill[at]);
    ParallelRows(to.Height(), [&](int y) { std::ranges::copy(fill, to.Row(y)); });

    platform::RuntimeRandom random(std::clamp(params.m_seed, 1, 999));
    for (int y = 0; y < from.Height(); y += tileHeight) {
        for (int x = 0; x < from.Width(); x += tileWidth) {
            // Both axes share this shift. Taking off half the range lets tiles move either way:
            // with a range of 10, a quotient of 0 gives -5.
            const int shift = random.Next() / (platform::RuntimeRandom::kMax / shiftRange) - shiftRange / 2;
            DrawTile(from, to, {x, y, x + tileWidth, y + tileHeight}, shift, fill.data());
        }
        if (!params.RowProgress().Report(y, from.Height())) return {};
    }
    return dst;
}

}  // namespace ovk

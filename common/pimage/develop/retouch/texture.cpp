/*
 * Splits fine detail from colour and joins the two again, one pixel at a time. Extraction stores
 * how far a pixel's brightness lies from a given level, centred on mid-grey; the high pass then
 * takes the coarse part out in place; the repair adds the remainder to the base's colours. They
 * all run through CombinePixels, which checks sizes and formats, spreads the rows and handles
 * cancellation.
 */
#include "common/pimage/develop/retouch/texture.h"

#include "common/pimage/develop/retouch/tent_blur.h"
#include "common/pimage/filters/framework/filter_rows.h"
#include "platform/rect.h"

namespace ovk {
namespace {

constexpr double kHighPassRadiusPerBrush = 0.6;

template <class Layout>
constexpr int kMidGray = Layout::kLevels / 2;

FilterTraits TextureTraits() {
    return {.formats = {PixelFormat::BGR24, PixelFormat::RGBA64}, .supportsAlpha = false};
}

// The plain mean of the colours, rounded down: 10, 20 and 31 give 20. It is signed and wide, so
// callers can subtract from it before they clamp.
std::int64_t Brightness(const auto* pixel) {
    return (pixel[0] + pixel[1] + pixel[2]) / 3;
}

bool Covers(const CDIBPtr& image, const CDIB& patch) {
    return image && image->GetFormat() == patch.GetFormat() && RectContains(image->GetRect(), patch.GetRect());
}

// Calls `kernel(layout, a, b, out)` with the pixels of the three images at each position of `dst`, and answers `dst`.
// Empty if that is, if one of the others does not cover it, or if cancelled. Reports (row, height).
template <class Kernel>
CDIBPtr CombinePixels(const CDIBPtr& first, const CDIBPtr& second, const CDIBPtr& dst, Progress progress,
                      Kernel kernel) {
    if (!dst || !Covers(first, *dst) || !Covers(second, *dst)) return {};
    const bool done = WithLayout<layout::BGR24, layout::RGBA64>(dst->GetFormat(), [&]<class Layout>(Layout layout) {
        const ConstRows<Layout> a(*first);
        const ConstRows<Layout> b(*second);
        const Rows<Layout> out(*dst);
        const auto combineRow = [&](int y) {
            const auto* const rowA = a.Row(y);
            const auto* const rowB = b.Row(y);
            const auto row = out[y];
            for (std::size_t at = 0; at < row.size(); at += Layout::kChannels) {
                kernel(layout, rowA + at, rowB + at, &row[at]);
            }
        };
        return ParallelRowBlocks(out.Height(), combineRow, [&](int y) { return progress.Report(y, out.Height()); });
    });
    return done ? dst : CDIBPtr();
}

// The colours of `out` become those of `in`, brightened by `amount`.
template <class Layout, class Sample>
void Brighten(Layout, const Sample* in, std::int64_t amount, Sample* out) {
    // The same amount goes to each colour, which keeps their differences unless one is clamped. It
    // may be negative. Alpha is not written.
    for (int c = 0; c < Layout::kColorChannels; ++c) out[c] = Layout::Clamp(in[c] + amount);
}

}  // namespace

CExtractTexture::CExtractTexture() : ImageFilter(TextureTraits()) {}

CDIBPtr CExtractTexture::Filter(const CDIBPtr& src, CExtractTextureParams& params) {
    // At level 100 a pixel of brightness 140 becomes mid-grey + 40, and one of 70 becomes mid-grey
    // - 30. The kernel needs one input only, so the source is passed twice.
    const auto extract = [level = params.m_level]<class Layout>(Layout, auto* in, auto*, auto* out) {
        std::fill_n(out, Layout::kColorChannels, Layout::Clamp(Brightness(in) - level + kMidGray<Layout>));
    };
    return CombinePixels(src, src, CreateDIBLike(*src), params.RowProgress(), extract);
}

CRepair::CRepair() : ImageFilter(TextureTraits()) {}

CDIBPtr CRepair::Filter(const CDIBPtr& src, CRepairParams& params) {
    // One channel of the texture is enough, as its colours are equal. Mid-grey adds 0 and leaves
    // the base's colour as it is.
    const auto repair = []<class Layout>(Layout layout, auto* base, auto* texture, auto* out) {
        Brighten(layout, base, texture[Layout::kBlue] - kMidGray<Layout>, out);
    };
    return CombinePixels(params.m_base, params.m_texture, CreateDIBLike(*src), params.RowProgress(), repair);
}

void HighPassTexture(const CDIBPtr& patch, const CDIBPtr& texture, int level, int brushSize) {
    // The level cancels out, so it must be the one used for the extraction. At level 100, a pixel
    // of brightness 125 was stored as mid-grey + 25; with a blurred brightness of 120 it becomes
    // mid-grey + 5.
    const auto subtract = [level](auto layout, auto* coarse, auto* in, auto* out) {
        Brighten(layout, in, level - Brightness(coarse), out);
    };
    CombinePixels(TentBlur(patch, brushSize * kHighPassRadiusPerBrush), texture, texture, {}, subtract);
}

}  // namespace ovk

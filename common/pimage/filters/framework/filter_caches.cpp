/*
 * Keeps the last blurred image and the last table of hue, saturation and lightness, so that
 * repeated requests need no new computation. Both caches drop what they hold before they compute,
 * and store a result only once it is complete. After a failed or cancelled run the next request
 * therefore starts afresh.
 */
#include "common/pimage/filters/framework/filter_caches.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "common/pimage/filters/framework/gaussian_blur.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"

namespace ovk {
namespace {

constexpr double kRadiusTolerance = 0.00001;

std::size_t PixelCount(const CDIB& image) {
    // Widened before multiplying, as an image of 50000 by 50000 has more pixels than an int can
    // count.
    return static_cast<std::size_t>(image.GetWidth()) * image.GetHeight();
}

template <class Layout>
HSLEntry EntryOf(const typename Layout::Sample* pixel) {
    constexpr int kTwiceMax = 2 * Layout::kMax;
    const int red = pixel[Layout::kRed];
    const int green = pixel[Layout::kGreen];
    const int blue = pixel[Layout::kBlue];
    const int largest = std::max({red, green, blue});
    const int smallest = std::min({red, green, blue});
    const int sum = largest + smallest;
    const int spread = largest - smallest;
    const float lightness = static_cast<float>(sum) / kTwiceMax;
    if (spread == 0) return {HSL::kNoHue, 0.0f, lightness};

    // The hue in units of a sixth of the circle divided by the spread. Pure red is 0, never a whole turn.
    const int turn = 6 * spread;
    // Red is tested last and so wins ties, though tied channels give the same hue by either
    // formula. For 200, 100, 50 the spread is 150 and the hue 50 / 900, about 0.056; the
    // saturation is 150 / 250 = 0.6.
    int hue = 4 * spread + red - green;
    if (green == largest) hue = 2 * spread + blue - red;
    if (red == largest) hue = green - blue + (green < blue ? turn : 0);
    return {static_cast<float>(hue) / static_cast<float>(turn),
            static_cast<float>(spread) / static_cast<float>(std::min(sum, kTwiceMax - sum)), lightness};
}

}  // namespace

bool CBlurDIBCache::Holds(float wantedRadius, int wantedMode) const {
    return blurred && std::abs(wantedRadius - radius) < kRadiusTolerance && wantedMode == mode;
}

CDIBPtr CBlurDIBCache::GetBlurredDIB(const CDIBPtr& src, float wantedRadius, bool boxKernel, Progress progress,
                                     int wantedMode) {
    // Holds comes first because it makes sure that `blurred` can be dereferenced. A hit compares
    // size and format but not the pixels, so the caller has to reset the cache when the picture
    // changes.
    if (Holds(wantedRadius, wantedMode) && src && src->GetSize() == blurred->GetSize() &&
        src->GetFormat() == blurred->GetFormat()) {
        return blurred;
    }
    const CDIBPtr source = src;  // `src` may be the cached handle itself.
    Reset();

    CGaussianBlurParams params;
    params.radius = wantedRadius;
    params.boxKernel = boxKernel;
    params.gpuFor64Bit = wantedMode != 0;
    params.SetProgress(progress);
    if (CDIBPtr result = CGaussianBlur().Run(source, params)) *this = {std::move(result), wantedRadius, wantedMode};
    return blurred;
}

std::span<const HSLEntry> CHSLTableCache::GetTable(const CDIBPtr& src, Progress progress) {
    // Compares handles, not pixels: an image edited in place still gets its earlier table.
    return src == m_source ? Table() : Build(src, progress);
}

std::span<const HSLEntry> CHSLTableCache::Build(const CDIBPtr& src, Progress progress) {
    Reset();
    if (!src) return {};
    WithColorLayout(src->GetFormat(), [&]<class Layout>(Layout) {
        std::unique_ptr<HSLEntry[]> table(new (std::nothrow) HSLEntry[PixelCount(*src)]);
        const ConstRows<Layout> rows(*src);
        const auto fillRow = [&](int y) {
            // Entries are packed without row padding, so pixel (x, y) is at y * width + x. Each
            // row writes only its own stretch, which lets rows run in parallel.
            HSLEntry* const entries = table.get() + static_cast<std::size_t>(y) * rows.Width();
            const auto* pixel = rows.Row(y);
            for (int x = 0; x < rows.Width(); ++x, pixel += Layout::kChannels) entries[x] = EntryOf<Layout>(pixel);
        };
        // Leaving here frees the table and keeps m_source unset, so the caller gets an empty span.
        if (!table || !ParallelRows(rows.Height(), progress, fillRow)) return;
        m_table = std::move(table);
        m_source = src;
    });
    return Table();
}

std::span<const HSLEntry> CHSLTableCache::Table() const {
    return {m_table.get(), m_source ? PixelCount(*m_source) : 0};
}

}  // namespace ovk

/*
 * Marks edges by turning an image into 8-bit grey, blurring it a little and taking a 3 x 3 Sobel
 * gradient at the inner pixels. The rows run in parallel, which works because they read from the
 * blurred image and write to their own row of a separate one.
 */
#include "common/pimage/d2d/nlm/edge_map.h"

#include <cmath>

#include "common/pimage/filters/framework/gaussian_blur.h"
#include "common/pimage/image/convert/convert.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"

namespace ovk {

CDIBPtr BlurPlane(const CDIBPtr& plane, float radius) {
    CGaussianBlurParams params;
    params.radius = radius;
    return CGaussianBlur().Run(plane, params);
}

CDIBPtr EdgeMagnitudeMap(const CDIBPtr& image, float gain, float threshold) {
    using Layout = layout::Gray8;
    const CDIBPtr blurred = BlurPlane(ConvertPixelFormat(image, Layout::kFormat), 1.0f);
    const CDIBPtr edges = blurred ? CreateDIBLike(*blurred) : CDIBPtr();
    if (!edges) return {};

    const auto least = static_cast<float>(platform::Saturate(threshold * Layout::kMax));
    const ConstRows<Layout> from(*blurred);
    const Rows<Layout> to(*edges);
    ParallelRows(from.Height(), [&](int y) {
        if (y == 0 || y == from.Height() - 1) return;
        const BYTE *const below = from.Row(y - 1), *const row = from.Row(y), *const above = from.Row(y + 1);
        const auto column = [&](int x) { return below[x] + 2 * row[x] + above[x]; };
        const auto rise = [&](int x) { return above[x] - below[x]; };
        BYTE* const out = to.Row(y);
        for (int x = 1; x < from.Width() - 1; ++x) {
            // Weights of 1, 2, 1 sum to 4, so a vertical edge with a step of 100 gives a gradient
            // of 400.
            const int across = column(x + 1) - column(x - 1);
            const int upward = rise(x - 1) + 2 * rise(x) + rise(x + 1);
            const float gradient = std::sqrt(static_cast<float>(across * across + upward * upward));
            // The threshold is tested before the gain is applied. Pixels that fail it, like the
            // border, are not written and rely on the new image starting at 0.
            if (gradient > least) out[x] = platform::SaturateRoundEven<BYTE>(gradient * gain);
        }
    });
    return edges;
}

}  // namespace ovk

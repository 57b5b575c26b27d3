#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

// The neighbours that join a pixel in its window. Any other value fails.
enum class MedianWindow : int { Square = 0, Sides = 1, Diagonals = 2 };

struct CMedianParams : FilterParams<CMedianParams> {
    MedianWindow m_windowMode = MedianWindow::Square;

    auto Compared() const { return std::tie(m_windowMode); }
};

// The median of each colour within 3 x 3 pixels. Positions outside the image do not count, and of an even number of
// values the lower middle is taken.
class CMedian final : public ImageFilter<CMedianParams> {
public:
    CMedian()
        : ImageFilter({.type = FilterType::Median,
                       .nameId = 8155,
                       .formats = {PixelFormat::Gray8, PixelFormat::Gray16, PixelFormat::BGR24, PixelFormat::RGBA64},
                       .supportsAlpha = true,
                       .split = Split::OutputRows}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CMedianParams& params) override;
};

}  // namespace ovk

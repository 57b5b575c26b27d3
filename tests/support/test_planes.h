// Samples of grey images by memory row, and noisy pictures, for the tests of the denoisers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>

#include "tests/support/test_images.h"

namespace ovk::test {

inline constexpr PixelFormat kPlaneFormats[] = {PixelFormat::Gray8, PixelFormat::Gray16};

// The nearest sample stands in for one outside the image.
inline std::int64_t PlaneAt(const CDIBPtr& plane, int x, int row) {
    const int top = plane->GetHeight() - 1;
    return PixelAt(plane, std::clamp(x, 0, plane->GetWidth() - 1), top - std::clamp(row, 0, top))[0];
}

inline CDIBPtr PaintPlane(SIZE size, const CDIBPtr& model, const std::function<std::int64_t(int x, int row)>& sample) {
    return PaintImage(size.cx, size.cy, model->GetFormat(), [&](int x, int y) {
        return UnitColor{static_cast<double>(sample(x, size.cy - 1 - y)) / MaxSample(model)};
    });
}

inline constexpr int kStepSide = 96;

// Dark on the left half and bright on the right, with Gaussian noise of that share of the range.
inline CDIBPtr NoisyStep(PixelFormat format, double sigma) {
    std::mt19937 engine(7);
    std::normal_distribution<double> normal;
    return PaintImage(kStepSide, kStepSide, format, [&](int x, int) {
        const auto sample = [&] { return (x < kStepSide / 2 ? 0.25 : 0.75) + sigma * normal(engine); };
        return UnitColor{sample(), sample(), sample(), 1.0};
    });
}

// How much of NoisyStep's edge is left between its two middle columns; 1 for all.
inline double StepHeight(const CDIBPtr& image) {
    double sum = 0.0;
    for (int y = 0; y < kStepSide; ++y) {
        sum += PixelAt(image, kStepSide / 2, y)[1] - PixelAt(image, kStepSide / 2 - 1, y)[1];
    }
    return 2.0 * sum / kStepSide / MaxSample(image);
}

}  // namespace ovk::test

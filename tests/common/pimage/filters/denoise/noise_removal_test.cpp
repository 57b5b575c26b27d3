/*
 * Tests the hybrid median filter, the pyramid noise filter and the level functions under them,
 * mostly against slow, direct versions. SortedHybridMedian finds a median by sorting,
 * NaiveHybridPlane picks the stage for each pixel, and NaiveHybridColor runs that on separate Y,
 * Cb and Cr planes before joining them. Other tests use samples worked out by hand, measure PSNR
 * and the height of a step, or compare the scale setting with records shifted by hand.
 */
#include <climits>
#include <cmath>
#include <numbers>

#include "common/pimage/filters/denoise/hybrid_noise_removal.h"
#include "common/pimage/filters/denoise/level_filters.h"
#include "common/pimage/filters/denoise/pyramid_noise_removal.h"
#include "common/pimage/filters/framework/alpha.h"
#include "common/pimage/image/rows.h"
#include "common/pimage/image/ycbcr.h"
#include "platform/parallel.h"
#include "tests/support/filter_contract.h"
#include "tests/support/test_planes.h"

namespace ovk {
namespace {

using namespace test;

FilterCase Hybrid(int window) {
    return Case<CHybridNoiseRemoval>("Hybrid" + std::to_string(window), [window](auto& params, SIZE) {
        params.m_windowSize = window;
        params.m_lumaThreshold = params.m_chromaThreshold = 0.3;
    });
}

TEST_FILTER_CONTRACT(Denoise, Hybrid(0), Hybrid(9), Case<CPyramidNoiseRemoval>("Pyramid", {}, {.leastSide = 9}));

// Sorts its own copy. The middle element is the true median because the lists passed here have
// three or five values.
std::int64_t Middle(std::vector<std::int64_t> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

std::int64_t SortedHybridMedian(const CDIBPtr& plane, int x, int y, int radius) {
    const auto line = [&](int dx, int dy) {
        std::vector<std::int64_t> points;
        // The half step rounds up and is symmetric, since the negated sum is divided toward zero:
        // radius 9 reads -9, -5, 0, 5 and 9. At radius 1 the half and full steps coincide, so the
        // outer points count twice.
        for (const int step : {-radius, -(radius + 1) / 2, 0, (radius + 1) / 2, radius}) {
            points.push_back(PlaneAt(plane, x + step * dx, y + step * dy));
        }
        return Middle(points);
    };
    const auto center = PlaneAt(plane, x, y);
    return Middle({Middle({line(0, 1), line(1, 1), center}), Middle({line(1, 0), line(1, -1), center}), center});
}

// A plane of a strength's four stages, written out as the filter's description has them: every pixel, the widest
// stage first, a median only where its whole window lies inside the plane.
CDIBPtr NaiveHybridPlane(const CDIBPtr& plane, int window, double strength) {
    // Thresholds are whole sample steps, 256 times larger in 16 bits. The added 0.5 matters: 0.57
    // * 100 comes out just below 57 and would otherwise be cut to 56.
    const int t = static_cast<int>(strength * 100 + 0.5) * ((MaxSample(plane) + 1) / 256);
    // A window of 18 and a strength of 0.15 give radii 9, 3, 2 and 1 with thresholds 5, 7, 30 and
    // 150 in 8 bits, so narrower stages accept larger changes. A window of 0 leaves only the last
    // stage.
    const std::pair<int, int> stages[] = {{window / 2, t / 3}, {window / 5, t / 2}, {window / 9, t * 2}, {1, t * 10}};
    const int width = plane->GetWidth(), height = plane->GetHeight();
    return PaintPlane({width, height}, plane, [&](int x, int y) {
        const auto own = PlaneAt(plane, x, y);
        for (const auto& [radius, threshold] : stages) {
            if (radius == 0 || x < radius || x >= width - radius || y < radius || y >= height - radius) continue;
            const auto median = SortedHybridMedian(plane, x, y, radius);
            // A median equal to the pixel does not end the search; the next stage still gets its
            // turn.
            if (median != own && std::abs(median - own) < threshold) return median;
        }
        return own;
    });
}

// Whole Y, Cb and Cr planes of a colour image, each filtered by NaiveHybridPlane, and joined again with the alpha of
// the image.
template <class Layout>
CDIBPtr NaiveHybridColor(const CDIBPtr& image, int window, double lumaStrength, double chromaStrength) {
    using Plane = GrayLayoutOf<Layout>;
    using Split = std::conditional_t<Layout::kBits == 8, CRGBToYCbCr, CRGBToYCbCr16>;
    const int width = image->GetWidth(), height = image->GetHeight();
    const ConstRows<Layout> from(*image);
    std::array<CDIBPtr, 3> planes;
    for (CDIBPtr& plane : planes) plane = CreateDIB(width, height, Plane::kFormat);
    for (int y = 0; y < height; ++y) {
        Split::ConvertRow(from.Row(y), Rows<Plane>(*planes[0]).Row(y), Rows<Plane>(*planes[1]).Row(y),
                          Rows<Plane>(*planes[2]).Row(y), width, Layout::kChannels);
    }
    for (int index = 0; index < 3; ++index) {
        // NaiveHybridPlane paints a new plane, so every median reads unfiltered neighbours.
        planes[index] = NaiveHybridPlane(planes[index], window, index == 0 ? lumaStrength : chromaStrength);
    }
    const CDIBPtr joined = CreateDIBLike(*image);
    const Rows<Layout> to(*joined);
    for (int y = 0; y < height; ++y) {
        const auto row = [&](int index) { return ConstRows<Plane>(*planes[index]).Row(y); };
        if constexpr (Layout::kBits == 8) {
            CYCbCrToRGB::ConvertRow(row(0), row(1), row(2), to.Row(y), width, Layout::kChannels);
        } else {
            CYCbCrToRGB::ConvertRow16(row(0), row(1), row(2), to.Row(y), width, Layout::kChannels);
        }
        for (int x = 0; Layout::kHasAlpha && x < width; ++x) {
            to.Pixel(x, y)[Layout::kAlpha] = from.Pixel(x, y)[Layout::kAlpha];
        }
    }
    return joined;
}

TEST(LevelFilters, CoringShrinksSmallDetails) {
    // With a threshold of 100, a detail of 50 shrinks to 50 * 50 / 100 = 25, and one of 10 to (100
    // + 50) / 100, cut to 1. A detail of 100 sits on the threshold and stays.
    for (const auto& [detail, blend, cored] :
         {std::tuple{10, 1.0, 1}, {-10, 1.0, -1}, {50, 1.0, 25}, {100, 1.0, 100}, {50, 0.5, 37}, {50, 0.0, 50}}) {
        const CDIBPtr level = FlatImage(1, 1, PixelFormat::Gray8, {(127 + detail) / 255.0});
        ASSERT_TRUE(CoreDetailLevel(level, 100.0, blend));
        EXPECT_EQ(PlaneAt(level, 0, 0), 127 + cored);
    }
    // The sample is 12800 below the offset and the threshold is 25600: 12800 * 12800 / 25600 =
    // 6400, which is 25 * 256.
    const CDIBPtr deep = FlatImage(1, 1, PixelFormat::Gray16, {(32767 - 50 * 256) / 65535.0});
    CoreDetailLevel(deep, 100.0, 1.0);
    EXPECT_EQ(PlaneAt(deep, 0, 0), 32767 - 25 * 256);
}

TEST(LevelFilters, MedianBlendEqualsSortingAlsoInPlace) {
    for (const PixelFormat format : kPlaneFormats) {
        // A radius of 2 spans five samples, so the two smaller sizes are all border and every
        // window there reaches beyond the plane.
        for (const SIZE size : {SIZE{1, 1}, SIZE{3, 7}, SIZE{45, 11}}) {
            const CDIBPtr plane = NoiseImage(size.cx, size.cy, format);
            const CDIBPtr expected = PaintPlane(size, plane, [&](int x, int y) {
                // The weight 0.75 is 3 parts of 4, with 2 added to round half up. The expectation
                // is painted first because the call below reads and writes the same plane.
                return (3 * SortedHybridMedian(plane, x, y, 2) + PlaneAt(plane, x, y) + 2) / 4;
            });
            ASSERT_TRUE(PyramidLevelMedianBlend(plane, plane, 0.75));
            EXPECT_TRUE(SameImage(plane, expected));
        }
    }
}

TEST(LevelFilters, SmoothingIsTheWeightedMeanOfTheCutDisc) {
    using std::numbers::pi;
    for (const PixelFormat format : kPlaneFormats) {
        // Radius 1000 covers the whole 13 x 9 plane. In 8 bits the width 0.00001 gives equal
        // values a weight near 2.6e8 and a value one step away only about 420.
        for (const auto& setting : {std::pair{0.4, 2}, {0.00001, 3}, {0.8, 1000}}) {
            const CDIBPtr plane = NoiseImage(13, 9, format);
            const double width = setting.first * (MaxSample(plane) + 1) / 256;
            const CDIBPtr expected = PaintPlane({13, 9}, plane, [&](int x, int y) {
                std::int64_t sum = 0, weights = 0;
                for (int at = 0; at < 13 * 9; ++at) {
                    if (std::hypot(at % 13 - x, at / 13 - y) > setting.second) continue;
                    const auto value = PlaneAt(plane, at % 13, at / 13);
                    const double t = static_cast<double>(value - PlaneAt(plane, x, y)) / MaxSample(plane);
                    // The weight falls with the difference in value, not with the distance.
                    // Truncation can bring it to 0 for a far value, but at the centre t is 0 and
                    // the weight is 8192 / (pi * width), so with these widths the divisor stays
                    // positive.
                    const auto weight = static_cast<int>(2048 * width / (pi * t * t + pi / 4 * width * width));
                    sum += weight * value;
                    weights += weight;
                }
                return ((sum + weights / 2) / weights + PlaneAt(plane, x, y) + 1) / 2;
            });
            const CDIBPtr smoothed = CreateDIBLike(*plane);
            ASSERT_TRUE(SmoothPyramidLevel(plane, smoothed, 0.5, setting.first, setting.second));
            EXPECT_TRUE(SameImage(smoothed, expected));
        }
    }
}

TEST(HybridNoiseRemoval, TakesTheFirstStageThatAccepts) {
    CHybridNoiseRemovalParams params;
    params.m_windowSize = 18;
    params.m_lumaThreshold = 0.15;
    for (const PixelFormat format : kPlaneFormats) {
        const CDIBPtr plane = NoiseImage(50, 30, format);
        const CDIBPtr expected = PaintPlane({50, 30}, plane, [&](int x, int y) {
            // The stages of window 18 and strength 0.15 as plain numbers; 7.5 becomes 7 in 8 bits
            // and 1920 in 16.
            for (const auto& [radius, threshold] : {std::pair{9, 5.0}, {3, 7.5}, {2, 30.0}, {1, 150.0}}) {
                if (std::min({x, y, 49 - x, 29 - y}) < radius) continue;
                const auto median = SortedHybridMedian(plane, x, y, radius);
                const auto change = std::abs(median - PlaneAt(plane, x, y));
                if (change != 0 && change < static_cast<int>(threshold * (MaxSample(plane) + 1) / 256)) return median;
            }
            return PlaneAt(plane, x, y);
        });
        EXPECT_TRUE(SameImage(CHybridNoiseRemoval().Apply(plane, params), expected));
    }
    params.m_windowSize = -1;
    EXPECT_FALSE(CHybridNoiseRemoval().Run(NoisyStep(PixelFormat::BGR24, 0.0), params));
}

TEST(HybridNoiseRemoval, FiltersYCbCrAsWholePlanesWouldOnAnyHeightAndThreadCount) {
    CHybridNoiseRemovalParams params;
    // A hundred times either strength lies just below a whole number.
    params.m_lumaThreshold = 0.57;
    params.m_chromaThreshold = 0.29;
    for (const int threads : {1, 4}) {
        const platform::ScopedProcessorCount processors(threads);
        for (const auto& [window, format] : {std::pair{0, PixelFormat::BGR24},
                                             {9, PixelFormat::RGBA64},
                                             {18, PixelFormat::BGR24},
                                             {18, PixelFormat::RGBA64},
                                             {25, PixelFormat::BGR24},
                                             {INT_MAX, PixelFormat::RGBA64}}) {
            params.m_windowSize = window;
            // The sizes include single rows and columns, where no stage fits and only the colour
            // conversion there and back acts.
            for (const SIZE size : {SIZE{1, 1}, SIZE{1, 9}, SIZE{9, 1}, SIZE{33, 7}, SIZE{40, 45}, SIZE{12, 200}}) {
                WithLayout<layout::BGR24, layout::RGBA64>(format, [&]<class Layout>(Layout) {
                    for (const CDIBPtr& image : {SceneImage(size.cx, size.cy, Layout::kFormat),
                                                 NoiseImage(size.cx, size.cy, Layout::kFormat)}) {
                        SCOPED_TRACE(testing::Message() << threads << " threads, window " << window << ", " << size.cx
                                                        << " x " << size.cy << ", " << Layout::kBits);
                        EXPECT_TRUE(SameImage(CHybridNoiseRemoval().Apply(image, params),
                                              NaiveHybridColor<Layout>(image, window, 0.57, 0.29)));
                    }
                });
            }
        }
    }
}

TEST(NoiseRemoval, RaisesPsnrAndKeepsAnEdge) {
    const auto gentle = [](auto& params, SIZE) { params.m_lumaAmount = 0.2; };
    // Adds to the gentle setting a copy of the finest luma record at the finest chroma level;
    // colour images must then gain 8 dB instead of 1.
    const auto fineChromaToo = [&](auto& params, SIZE size) {
        gentle(params, size);
        params.m_chromaLevels[0] = params.m_lumaLevels[0];
    };
    const struct {
        FilterCase filter;
        double grayGain, colorGain;
    } cases[] = {{Hybrid(9), 2.5, 2.5},
                 {Case<CPyramidNoiseRemoval>("Pyramid", gentle), 8.0, 1.0},
                 {Case<CPyramidNoiseRemoval>("FineChroma", fineChromaToo), 8.0, 8.0}};
    for (const auto& [filter, grayGain, colorGain] : cases) {
        for (const auto format : {PixelFormat::Gray8, PixelFormat::Gray16, PixelFormat::BGR24, PixelFormat::RGBA64}) {
            SCOPED_TRACE(filter.name + testing::PrintToString(format));
            const CDIBPtr clean = NoisyStep(format, 0.0), noisy = NoisyStep(format, 0.03);
            const CDIBPtr result = filter.makeFilter()->Apply(noisy, *filter.makeParams({}));
            // Gains are in decibels over the noisy input. The step height is checked as well,
            // because a plain blur could raise the PSNR while flattening the edge.
            EXPECT_GT(Psnr(result, clean), Psnr(noisy, clean) + (IsGrayFormat(format) ? grayGain : colorGain));
            EXPECT_GT(StepHeight(result), 0.9);
        }
    }
}

TEST(PyramidNoiseRemoval, MovesTheRecordsWithTheScale) {
    const CDIBPtr plane = NoisyStep(PixelFormat::Gray8, 0.05);
    // Coring alone: the median blend and the smoothing width are 0, with three passes at a blend
    // of 0.8.
    const auto cores = [](double threshold) { return NoiseLevelParams{0.8, threshold, 0.0, 0.0, 3, 3}; };
    // A smaller scale moves the records toward the fine end: at 0.5 the thresholds are 100, 24, 12
    // and none, while at 0.25 the first has dropped out and 24 leads.
    const std::pair<double, NoiseLevels> cases[] = {{0.25, {cores(24), cores(12), {}, cores(12)}},
                                                    {0.5, {cores(100), cores(24), cores(12), {}}},
                                                    {1.0, kDefaultLumaNoiseLevels}};
    CPyramidNoiseRemovalParams params;
    for (const auto& [scale, levels] : cases) {
        params.m_scale = scale;
        EXPECT_TRUE(
            SameImage(CPyramidNoiseRemoval().Apply(plane, params), PyramidDenoisePlane(plane, levels, {}, false)));
    }
    // The scale is still the 1.0 of the last case. A side of 8 is one below the least side given
    // to the contract test.
    EXPECT_FALSE(CPyramidNoiseRemoval().Apply(NoiseImage(8, 100, PixelFormat::Gray8), params));
    params.m_scale = 0.1;
    // At a scale of 0.1 the same image object comes back, not a copy.
    EXPECT_EQ(CPyramidNoiseRemoval().Apply(plane, params), plane);
}

TEST(PyramidNoiseRemoval, KeepsDeepAlphaInPlace) {
    const CDIBPtr image = NoiseImage(20, 20, PixelFormat::RGBA64);
    // The alpha is taken out first because the call works in the image itself and returns the same
    // pointer.
    const CDIBPtr alpha = ExtractAlphaAsGrayDIB(image);
    EXPECT_EQ(PyramidDenoiseColor(image, kDefaultLumaNoiseLevels, kDefaultChromaNoiseLevels, {}, true), image);
    EXPECT_TRUE(SameImage(ExtractAlphaAsGrayDIB(image), alpha));
}

}  // namespace
}  // namespace ovk

/*
 * Runs the demosaic filter and its strip routine on synthetic mosaics. The parameterised tests
 * reduce a known picture to a mosaic, send it along one Path and compare the outcome with the
 * picture, or with a run on another number of threads. The reference tests draw seeded samples,
 * give one copy to the code under test and another to the reference passes, and count the samples
 * that differ. Results are written into the mosaic itself, so a test that needs the input again
 * clones or redraws it.
 */
#include "common/pimage/develop/corrections/demosaic/demosaic.h"

#include <cmath>
#include <random>
#include <span>

#include "common/pimage/develop/corrections/demosaic/median_network.h"
#include "common/pimage/develop/corrections/demosaic/strip_demosaic.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "platform/parallel.h"
#include "tests/common/pimage/develop/corrections/demosaic/reference_demosaic.h"
#include "tests/common/pimage/develop/corrections/demosaic/reference_strips.h"
#include "tests/support/test_mosaics.h"

namespace ovk::test {
namespace {

constexpr PixelFormat kFormat = PixelFormat::RGBA64;
constexpr std::uint32_t kRGGBWithSecondGreen = 0xB4B4B4B4;

// One route through the demosaic code. A column step of 2 takes the tiled route; a median count
// from 0 up bypasses the filter, and quality and column step then play no part.
struct Path {
    const char* name;
    std::uint32_t pattern;
    DemosaicQuality quality = DemosaicQuality::Median3x3;
    int columnStep = 1;
    int stripMedianPasses = -1;  // From 0, the strip demosaic is called directly.
};

// An empty {} gives the quality its zero value, not the member's default of Median3x3. In the
// strip entries that does not matter, as RoundTrip returns before it reads the quality.
constexpr Path kPaths[] = {{"RGGB", kRGGB},
                           {"BGGR", kBGGR},
                           {"GRBG", kGRBG},
                           {"GBRG", kGBRG},
                           {"Fast", kGRBG, DemosaicQuality::Fast},
                           {"LargeMedian", kBGGR, DemosaicQuality::Median5x5},
                           {"Tiled", kRGGB, DemosaicQuality::Median3x3, 2},
                           {"TiledFast", kGBRG, DemosaicQuality::Fast, 2},
                           {"TiledSecondGreen", kRGGBWithSecondGreen, DemosaicQuality::Median5x5, 2},
                           {"SixBySix", kPattern6x6},
                           {"BayerStrips", kRGGB, {}, 1, 0},
                           {"BayerStripsWithMedians", kGBRG, {}, 1, 2}};

// The first multiplier is 2, yet the flat and smooth tests compare with the unscaled picture, so
// they pass only if the balance leaves no trace in the result.
CDemosaikParams ParamsFor(const Path& path) {
    CDemosaikParams params;
    params.cfaPattern = path.pattern;
    params.quality = path.quality;
    params.columnStep = path.columnStep;
    params.whiteBalance = {2.0, 1.0, 1.0, 1.0};
    return params;
}

// Sets the fourth sample of each pixel to full, because the painted pictures compared against have
// an alpha of 1. A null image, the sign of a failed run, passes through as null.
CDIBPtr Opaque(CDIBPtr image) {
    for (int y = 0; image && y < image->GetHeight(); ++y) {
        for (int x = 0; x < image->GetWidth(); ++x) MosaicRows(*image).Pixel(x, y)[3] = 65535;
    }
    return image;
}

// StripDemosaic reports only success and leaves its result in the mosaic, so the mosaic itself is
// returned, or null on failure.
CDIBPtr RoundTrip(const CDIBPtr& picture, const Path& path) {
    const CDIBPtr mosaic = MosaicOf(picture, path.pattern);
    if (path.stripMedianPasses >= 0) {
        return StripDemosaic({MosaicRows(*mosaic), path.pattern, path.stripMedianPasses}, {}) ? Opaque(mosaic)
                                                                                              : CDIBPtr();
    }
    CDemosaikParams params = ParamsFor(path);
    return Opaque(CDemosaik().Run(mosaic, params));
}

class Demosaic : public testing::TestWithParam<Path> {};

TEST_P(Demosaic, ReproducesAFlatColourAtAwkwardSizes) {
    const platform::ScopedProcessorCount processors(4);
    // Five rows leave the strips without work, 33 rows give them a single one, and 290 columns
    // reach a second tile column.
    for (const SIZE size : {SIZE{7, 5}, {41, 33}, {45, 64}, {40, 161}, {290, 290}}) {
        const CDIBPtr flat =
            FlatImage(size.cx, size.cy, kFormat, {20000 / 65535.0, 40000 / 65535.0, 9000 / 65535.0, 1});
        const CDIBPtr result = RoundTrip(flat, GetParam());
        EXPECT_LE(MaxDifference(result, flat), 2) << size.cx << " x " << size.cy;
    }
}

TEST_P(Demosaic, RecoversASmoothScene) {
    const platform::ScopedProcessorCount processors(4);
    // The shade is added alike to all three channels, so the differences between them change only
    // linearly. Nothing clips: red stays within 0.3 + 0.299 + 0.15 = 0.749, and blue does not fall
    // below 0.6 - 0.404 - 0.15 = 0.046.
    const CDIBPtr scene = PaintImage(300, 203, kFormat, [](int x, int y) {
        const double shade = 0.15 * std::sin(x / 4.0) * std::cos(y / 5.0);
        return UnitColor{0.3 + x * 0.001 + shade, 0.5 + shade, 0.6 - y * 0.002 + shade, 1};
    });
    EXPECT_GT(Psnr(RoundTrip(scene, GetParam()), scene), 40.0);
}

TEST_P(Demosaic, GivesTheSameSamplesOnAnyNumberOfThreads) {
    const CDIBPtr noise = NoiseImage(295, 210, kFormat);
    const auto on = [&](int threads) {
        const platform::ScopedProcessorCount processors(threads);
        return RoundTrip(noise, GetParam());
    };
    // The tiled path does not split on one processor.
    EXPECT_TRUE(SameImage(on(GetParam().columnStep > 1 ? 2 : 1), on(7)));
}

// The path names become part of the test names, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Paths, Demosaic, testing::ValuesIn(kPaths), [](const auto& test) { return test.param.name; });

// GreyBands are rows of one grey, so that along them green minus red and green minus blue tie. Ridges rise and fall
// along even rows between black odd ones: at the foot of each, a site is exactly as bright as the bound above which it
// would ring.
enum class Values { Noise, FewLevels, Smooth, GreyBands, Ridges };

// Every sample is set, the unmeasured ones too, so that reading a wrong one shows.
reference::Mosaic RandomMosaic(int width, int height, Values values, unsigned seed) {
    // mt19937 yields the same sequence on every platform, while the results of the standard
    // distributions vary between libraries; hence the plain remainders below.
    std::mt19937 random(seed);
    reference::Mosaic mosaic{width, height, std::vector<int>(static_cast<std::size_t>(width) * height * 4)};
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            for (int k = 0; k < 4; ++k) {
                const int smooth = 30000 + static_cast<int>(9000 * std::sin(c * 0.7 + k) * std::cos(r * 0.45));
                // FewLevels gives 0 to 3, so ties are frequent. A grey band is seven rows high:
                // row 15 gives 20000 + 15000 * 2 = 50000, and row 21 starts again at 20000. Smooth
                // samples lie between 21000 and 40999, as the wave adds at most 9000 either way
                // and the noise at most 1999.
                mosaic.S(k, r, c) = values == Values::Noise       ? static_cast<int>(random() % 65536)
                                    : values == Values::FewLevels ? static_cast<int>(random() % 4)
                                    : values == Values::GreyBands ? 20000 + 15000 * (r / 7 % 3)
                                    : values == Values::Ridges
                                        ? r % 2 == 0 ? std::array{0, 9000, 18000, 9000}[c % 4] : 0
                                        : smooth + static_cast<int>(random() % 2000);
            }
        }
    }
    return mosaic;
}

CDIBPtr ImageOf(const reference::Mosaic& mosaic) {
    CDIBPtr image = CreateDIB(mosaic.width, mosaic.height, kFormat);
    const MosaicRows rows(*image);
    for (int r = 0; r < mosaic.height; ++r)
        std::ranges::copy(std::span(mosaic.samples).subspan(r * mosaic.width * 4, mosaic.width * 4), rows.Row(r));
    return image;
}

// The samples that differ; the first few are reported if `report`.
int Mismatches(const CDIBPtr& image, reference::Mosaic& expected, bool report = true) {
    int mismatches = 0;
    for (int r = 0; r < expected.height; ++r) {
        for (int c = 0; c < expected.width; ++c) {
            for (int k = 0; k < 4; ++k) {
                const int actual = MosaicRows(*image).Pixel(c, r)[k];
                // The count goes up before the report flag is looked at, and past the third
                // difference too, so the total is right whether or not anything is reported.
                if (actual != expected.S(k, r, c) && ++mismatches <= 3 && report) {
                    ADD_FAILURE() << "row " << r << ", column " << c << ", sample " << k << ": " << actual
                                  << " instead of " << expected.S(k, r, c);
                }
            }
        }
    }
    return mismatches;
}

// Half open: {3, 18} covers rows 3 to 17. An end not above the first row stands for the whole
// mosaic.
struct Band {
    int first = 0;
    int end = 0;
};

// One run of the filter against the reference passes. The tiled reference is not given the band,
// so a band belongs only in cases with both steps at 1.
struct ReferenceCase {
    const char* name;
    std::uint32_t pattern;
    DemosaicQuality quality;
    int width;
    int height;
    Values values = Values::Noise;
    int rowStep = 1;
    int columnStep = 1;  // 2 takes the tiled path.
    int processors = 1;
    bool balance = true;
    Band band{};  // Empty for the whole mosaic.
};

TEST(DemosaicFilter, ComputesWhatThePassesPrescribe) {
    using enum DemosaicQuality;
    const ReferenceCase cases[] = {
        {"fast", kRGGB, Fast, 13, 11},
        {"fast, ties", kGRBG, Fast, 12, 12, Values::FewLevels},
        {"3x3 median", kGRBG, Median3x3, 16, 16, Values::Smooth},
        {"3x3 median, ties", kGBRG, Median3x3, 16, 14, Values::FewLevels},
        {"5x5 median", kBGGR, Median5x5, 19, 17},
        {"5x5 median, ties", kRGGB, Median5x5, 20, 18, Values::FewLevels},
        {"second green left alone", kRGGBWithSecondGreen, Median5x5, 18, 18, Values::Smooth},
        {"no balance, band", kGBRG, Median3x3, 17, 20, Values::Smooth, 1, 1, 1, false, {3, 18}},
        {"five rows", kBGGR, Median3x3, 6, 5},
        {"tiled fast", kRGGB, Fast, 14, 12, Values::Smooth, 1, 2},
        {"tiled 3x3 median", kGRBG, Median3x3, 16, 16, Values::FewLevels, 1, 2},
        {"tiled second green", kRGGBWithSecondGreen, Median5x5, 18, 18, Values::Smooth, 1, 2},
        {"tiled halves", kGRBG, Median3x3, 12, 170, Values::Smooth, 1, 2, 2},
        {"tiled halves, odd", kBGGR, Median5x5, 13, 171, Values::Noise, 1, 2, 2},
        // A band's in-place median starts afresh at its edge: where it filters columns, a row left unrepaired shows.
        {"tiled halves, odd, filtered across", kRGGB, Median5x5, 24, 163, Values::Noise, 1, 2, 2},
        {"tiled thinned halves", kGBRG, Median5x5, 11, 500, Values::Smooth, 3, 1, 2},
        {"tiled thinned", kRGGB, Fast, 9, 17, Values::Noise, 2, 1, 1, false},
    };
    // Raised before each use, so every case has samples of its own; a case inserted in the middle
    // changes the seeds of those after it.
    unsigned seed = 0;
    for (const ReferenceCase& test : cases) {
        SCOPED_TRACE(test.name);
        const platform::ScopedProcessorCount processors(test.processors);
        const reference::Mosaic input = RandomMosaic(test.width, test.height, test.values, ++seed);
        CDemosaikParams params;
        params.cfaPattern = test.pattern;
        params.quality = test.quality;
        params.rowStep = test.rowStep;
        params.columnStep = test.columnStep;
        params.whiteBalance = {2.0, 1.0, 1.5, 1.25};
        params.applyWhiteBalance = test.balance;
        params.m_bandStart = test.band.first;
        params.m_bandEnd = test.band.end;
        const CDIBPtr image = ImageOf(input);
        ASSERT_TRUE(CDemosaik().Run(image, params));

        reference::Mosaic expected = input;
        const reference::DemosaicSettings settings{.pattern = test.pattern,
                                                   .quality = static_cast<int>(test.quality),
                                                   .scaleEnabled = test.balance,
                                                   .multipliers = params.whiteBalance};
        // The reference is told the row step but not the column step, which only picks the path.
        // With more than one processor it works in halves, as the split affects the samples near
        // the seam.
        if (test.rowStep > 1 || test.columnStep > 1) {
            reference::DemosaicTiled(expected, settings, test.rowStep, test.processors > 1);
        } else {
            const bool whole = test.band.end <= test.band.first;
            reference::DemosaicRows(expected, settings, whole ? 0 : test.band.first,
                                    whole ? test.height : test.band.end);
        }
        EXPECT_EQ(Mismatches(image, expected), 0);
    }
}

struct StripCase {
    const char* name;
    std::uint32_t pattern;
    int width;
    int height;
    Values values = Values::Noise;
    int processors = 1;
    bool balance = false;  // The 6 x 6 pattern only, which goes through the filter; Bayer codes go to the strips.
    int medianPasses = 0;  // Bayer codes only.
};

constexpr std::array<double, 4> kStripBalance{1.5, 1.0, 2.5, 1.0};

CDIBPtr RunStrips(const StripCase& test, const reference::Mosaic& input) {
    const platform::ScopedProcessorCount processors(test.processors);
    const CDIBPtr image = ImageOf(input);
    // Only the 6 x 6 pattern goes through the filter here and so gets the balance. Do not set the
    // flag for another pattern: ExpectedOfStrips would scale the reference while the strips are
    // given no multipliers.
    if (test.pattern != kPattern6x6) {
        return StripDemosaic({MosaicRows(*image), test.pattern, test.medianPasses}, {}) ? image : CDIBPtr();
    }
    CDemosaikParams params;
    params.cfaPattern = test.pattern;
    params.whiteBalance = kStripBalance;
    params.applyWhiteBalance = test.balance;
    return CDemosaik().Run(image, params);
}

// Takes the mosaic by value, so each order starts from the untouched input. The scaling runs first
// and again, with its flag turned, at the end, so that border and interior are both computed on
// balanced samples.
reference::Mosaic ExpectedOfStrips(const StripCase& test, reference::Mosaic mosaic, reference::KernelOrder order) {
    const auto colourAt = [&](int r, int c) {
        if (test.pattern == kPattern16x16) return reference::ColourOf16x16(r, c);
        return test.pattern == kPattern6x6 ? reference::ColourOf6x6(r, c) : BayerColorAt(test.pattern, r, c);
    };
    if (test.balance) reference::ScaleForStrips(mosaic, kStripBalance, false);
    reference::BorderInterpolate(mosaic, colourAt);
    reference::StripInterior(mosaic, test.pattern, test.medianPasses, order);
    if (test.balance) reference::ScaleForStrips(mosaic, kStripBalance, true);
    return mosaic;
}

// Each smoothing sum may run in any of the usual orders, which moves a few samples by one level; the samples must
// match one of them exactly.
void CheckStrips(std::span<const StripCase> cases, unsigned seed) {
    for (const StripCase& test : cases) {
        SCOPED_TRACE(test.name);
        const reference::Mosaic input = RandomMosaic(test.width, test.height, test.values, ++seed);
        const CDIBPtr image = RunStrips(test, input);
        ASSERT_TRUE(image);
        // Reporting is off here, since an order that does not match is no failure as long as
        // another one does. The search stops at the first match.
        const bool matchesOne = std::ranges::any_of(reference::kKernelOrders, [&](reference::KernelOrder order) {
            reference::Mosaic expected = ExpectedOfStrips(test, input, order);
            return Mismatches(image, expected, false) == 0;
        });
        if (!matchesOne) {
            reference::Mosaic expected = ExpectedOfStrips(test, input, reference::kKernelOrders[0]);
            ADD_FAILURE() << Mismatches(image, expected) << " samples differ";
        }
    }
}

// Up to 32 rows the strips are empty, and only the border is filled.
TEST(DemosaicFilter, StripsOfAShortMosaicFillItsBorderFromMeans) {
    // The 40 x 32 case stands right at the limit; its neighbour of 33 rows in the next test is the
    // first to give a strip one row.
    const StripCase cases[] = {{"6x6, 7 x 5", kPattern6x6, 7, 5, Values::Noise, 4, true},
                               {"6x6, 40 x 32", kPattern6x6, 40, 32, Values::Noise, 4, true},
                               {"6x6, 33 x 17", kPattern6x6, 33, 17, Values::Noise, 4, true},
                               {"RGGB, 35 x 30", kRGGB, 35, 30, Values::Noise, 4, false, 1},
                               {"GBRG, 20 x 9", kGBRG, 20, 9, Values::Noise, 4, false, 1},
                               {"16x16, 37 x 29", kPattern16x16, 37, 29, Values::Noise, 4}};
    CheckStrips(cases, 100);
}

// Above 32 rows the strips have work.
TEST(DemosaicFilter, StripsComputeWhatTheirStagesPrescribe) {
    const StripCase cases[] = {
        {"6x6, one strip of one row", kPattern6x6, 40, 33, Values::Noise, 1, true},
        {"6x6, strips of two rows", kPattern6x6, 45, 64, Values::Smooth, 4, true},
        {"6x6, few levels", kPattern6x6, 38, 80, Values::FewLevels, 2},
        {"6x6, ties between the differences", kPattern6x6, 38, 80, Values::GreyBands, 2},
        {"6x6, two tile columns", kPattern6x6, 290, 37, Values::Smooth, 7},
        {"6x6, every strip", kPattern6x6, 36, 290, Values::Noise, 3, true},
        {"6x6, strips ending two and three rows past a tile", kPattern6x6, 34, 4049, Values::Smooth, 8},
        {"Bayer", kRGGB, 40, 40, Values::Smooth, 1},
        {"Bayer, noise that rings", kRGGB, 160, 120, Values::Noise, 5},
        {"Bayer, one median", kGBRG, 45, 64, Values::Noise, 4, false, 1},
        {"Bayer, two medians, two tile columns", kBGGR, 280, 36, Values::Smooth, 7, false, 2},
        {"Bayer, medians beyond the fusion", kGRBG, 38, 70, Values::FewLevels, 2, false, 6},
        {"Bayer, ridges", kRGGB, 40, 40, Values::Ridges, 1},
        {"Bayer, strips ending two and three rows past a tile", kRGGB, 30, 4049, Values::Noise, 8, false, 6},
        {"16x16, one median", kPattern16x16, 52, 60, Values::Noise, 4, false, 1},
    };
    CheckStrips(cases, 200);
}

TEST(DemosaicFilter, FollowsAnEdgeInsteadOfAveragingAcrossIt) {
    // On this grey edge a mean across it would give (.2 + .8) / 2 = .5, a value found on neither
    // side, and the exact comparison below would show it.
    const CDIBPtr edge = PaintImage(40, 40, kFormat, [](int x, int) {
        return x < 21 ? UnitColor{.2, .2, .2, 1} : UnitColor{.8, .8, .8, 1};
    });
    const CDIBPtr mosaic = MosaicOf(edge, kRGGB);
    CDemosaikParams params;
    params.cfaPattern = kRGGB;
    params.quality = DemosaicQuality::Fast;
    const RECT inside{3, 3, 37, 37};
    EXPECT_TRUE(SameImage(Window(Opaque(CDemosaik().Run(mosaic, params)), inside), Window(edge, inside)));
}

TEST(DemosaicFilter, ThinnedRowsAreRepeatedAndTheRestIsKept) {
    const CDIBPtr mosaic = NoiseImage(20, 61, kFormat);
    const CDIBPtr before = CDIBFactory::CloneDIB(mosaic);
    CDemosaikParams params = ParamsFor({"", kRGGB});
    params.rowStep = 3;
    params.m_bandEnd = 61;
    ASSERT_EQ(CDemosaik().Run(mosaic, params), mosaic);
    const MosaicRows rows(*mosaic);
    // Each full group of three rows repeats its first: row 31 is compared with row 31 / 3 * 3 =
    // 30. The 61 rows hold 20 such groups, which leaves row 60 outside and unchanged.
    for (int row = 0; row < 60; ++row) EXPECT_TRUE(std::ranges::equal(rows[row], rows[row / 3 * 3]));
    // A change in row 30, the first of its group, shows that it was computed and not merely
    // repeated.
    EXPECT_FALSE(std::ranges::equal(rows[30], MosaicRows(*before)[30]));
    EXPECT_TRUE(std::ranges::equal(rows[60], MosaicRows(*before)[60]));
}

TEST(DemosaicFilter, RefusesWhatItCannotDoAndLeavesTheMosaic) {
    // Each entry spoils one setting of otherwise valid parameters. NaN has its own entry because
    // it compares false with every number and would slip past a plain test for zero or below.
    const std::function<void(CDemosaikParams&)> faults[] = {
        [](auto& params) { params.cfaPattern = kNoMosaic; },
        [](auto& params) { params.cfaFlag = 1; },
        [](auto& params) { params.colourCount = 4; },
        [](auto& params) { params.quality = static_cast<DemosaicQuality>(3); },
        [](auto& params) { params.whiteBalance[2] = 0; },
        [](auto& params) { params.whiteBalance[0] = NAN; },
    };
    for (const auto& fault : faults) {
        for (const int columnStep : {1, 2}) {
            const CDIBPtr mosaic = NoiseImage(20, 200, kFormat);
            CDemosaikParams params = ParamsFor({"", kRGGB, {}, columnStep});
            fault(params);
            // The loop variable refers to the array element itself, so the subtraction gives its
            // index; with a copy it would be meaningless.
            EXPECT_FALSE(CDemosaik().Run(mosaic, params)) << &fault - faults;
            EXPECT_TRUE(SameImage(mosaic, NoiseImage(20, 200, kFormat)));
        }
    }
}

TEST(DemosaicFilter, IsNotBuiltForAWorkerRequest) {
    // It never splits, and its id is one of those for which a threaded run builds no filter.
    EXPECT_FALSE(CreateFilter(FilterType::Demosaik));
}

TEST(DemosaicFilter, CancellationAndLackOfMemoryGiveNothing) {
    const platform::ScopedProcessorCount processors(2);
    for (const Path& path : {Path{"", kRGGB}, {"", kRGGB, {}, 2}, {"", kPattern6x6}}) {
        const CDIBPtr mosaic = NoiseImage(60, 200, kFormat);
        CDemosaikParams params = ParamsFor(path);
        {
            // Blocks of 50000 bytes and more are refused. The mosaic, 60 * 200 * 8 = 96000 bytes
            // of samples, already exists by then. The inner scope lifts the limit before the next
            // run, which is then stopped by its progress callback.
            const platform::ScopedAllocationFilter littleMemory([](std::size_t size) { return size < 50000; });
            EXPECT_FALSE(CDemosaik().Run(mosaic, params));
        }
        // Returning false asks the run to stop; with a maximum of 100 that happens from position
        // 50 on.
        const auto stopHalfway = [](int position, int maximum) { return position < maximum / 2; };
        params.SetProgress(Progress::To(stopHalfway));
        EXPECT_FALSE(CDemosaik().Run(mosaic, params));
    }
}

TEST(WindowMedian, IsTheMiddleValue) {
    std::mt19937 random;
    for (int round = 0; round < 2000; ++round) {
        std::array<int, 25> values;
        // The range grows with the round, from -9 and -8 alone in round 0 to -9 up to 1991 in the
        // last, so ties, negative and widely spread values all occur.
        std::ranges::generate(values, [&] { return static_cast<int>(random() % (2 + round)) - 9; });
        // A window is given by its centre and row stride: index 4 is the centre of the leading
        // nine values taken as 3 x 3, index 12 that of all 25 taken as 5 x 5.
        const int of9 = WindowMedian<3>(&values[4], 3);
        const int of25 = WindowMedian<5>(&values[12], 5);
        // Sorting the leading nine only reorders them, so the later sort of all 25 still finds the
        // same values.
        std::sort(values.begin(), values.begin() + 9);
        ASSERT_EQ(of9, values[4]);
        std::ranges::sort(values);
        ASSERT_EQ(of25, values[12]);
    }
}

}  // namespace
}  // namespace ovk::test

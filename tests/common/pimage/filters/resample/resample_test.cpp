/*
 * Runs the resampler through CResample::Run with a parameter block and through the static
 * ResizeDIB, and checks which algorithm a request ends up in. Where a lower-level pass such as
 * ResampleSeparable does the work, a test calls that pass directly and expects the same picture.
 * Where sampling positions matter, numbered images let the result be read back as source rows and
 * columns. Failure shows as an empty pointer.
 */
#include "common/pimage/filters/resample/resample.h"

#include <gmock/gmock.h>

#include "common/pimage/filters/resample/high_quality.h"
#include "common/pimage/filters/resample/separable.h"
#include "platform/debug_output.h"
#include "tests/support/filter_contract.h"

namespace ovk::test {
namespace {

using enum PixelFormat;

CResampleParams ParamsFor(SIZE size, ResampleMethod method = ResampleMethod::Lanczos3) {
    CResampleParams params;
    params.m_width = size.cx;
    params.m_height = size.cy;
    params.m_method = method;
    return params;
}

CDIBPtr Resampled(const CDIBPtr& src, CResampleParams params) {
    return CResample().Run(src, params);
}

// Each pixel holds 10 x its memory row + its column.
CDIBPtr Numbered(int side, PixelFormat format) {
    const CDIBPtr image = CreateDIB(side, side, format);
    for (int y = 0; y < side; ++y) {
        // SetPixelAt counts rows from the top of the picture, so the memory row is flipped: with a
        // side of 10, the number 53 sits in memory row 5 and goes to picture row 4.
        for (int x = 0; x < side; ++x) SetPixelAt(image, x, side - 1 - y, {10 * y + x, 0, 0, 0});
    }
    return image;
}

// Walks from the bottom picture row up, which is memory order, so the list lines up with the
// numbers that Numbered wrote.
std::vector<int> NumbersOf(const CDIBPtr& image) {
    std::vector<int> numbers;
    for (int y = image->GetHeight() - 1; y >= 0; --y) {
        for (int x = 0; x < image->GetWidth(); ++x) numbers.push_back(PixelAt(image, x, y)[0]);
    }
    return numbers;
}

FilterCase Scaling(std::string name, ResampleMethod method, double scale, FilterQuirks quirks = {}) {
    const auto configure = [=](CResampleParams& params, SIZE size) {
        // The cast truncates, and the added 1 keeps a side from reaching zero: 2 x 0.4 gives 0,
        // then 1.
        params = ParamsFor({static_cast<LONG>(size.cx * scale) + 1, static_cast<LONG>(size.cy * scale) + 1}, method);
    };
    return Case<CResample>(std::move(name), configure, std::move(quirks));
}

// The two high-quality factors reach different passes: a side of 100 becomes 51, under two thirds,
// and takes the reduction kernel, while 161 takes the cubics. Their formats are narrowed because
// the method refuses other depths.
TEST_FILTER_CONTRACT(Resample, Scaling("Shrink", ResampleMethod::Lanczos3, 0.4),
                     Scaling("Enlarge", ResampleMethod::Mitchell, 2.3),
                     Scaling("Nearest", ResampleMethod::Nearest, 0.7, {.formats = {Gray8}}),
                     Scaling("HighQualityShrink", ResampleMethod::HighQuality, 0.5, {.formats = {BGR24, RGBA64}}),
                     // The cubics' weights are not normalised, so opaque alpha may come out a level lower.
                     Scaling("HighQualityEnlarge", ResampleMethod::HighQuality, 1.6,
                             {.formats = {BGR24, RGBA64}, .keepsOpaque = false}));

TEST(Resample, MethodAndTargetSizeChooseTheKernel) {
    struct Choice {
        int method;
        SIZE size;
        ResampleKernel kernel;
    };
    // Methods go by number so that values such as -1 can be tried; that one gets Lanczos3. A
    // target height of 2 moves method 5 from Lanczos3 to the box kernel, while a height of 3 does
    // not, and method 6 keeps Mitchell even at 2.
    const Choice cases[] = {
        {0, {17, 40}, kBoxKernel},      {1, {17, 40}, kTriangleKernel}, {2, {17, 40}, kHermiteKernel},
        {3, {17, 40}, kBellKernel},     {4, {17, 40}, kBSplineKernel},  {5, {17, 3}, kLanczos3Kernel},
        {6, {17, 2}, kMitchellKernel},  {5, {17, 2}, kBoxKernel},       {7, {7, 100}, kLanczos3Kernel},
        {8, {17, 40}, kLanczos3Kernel}, {9, {17, 40}, kLanczos3Kernel}, {-1, {17, 40}, kLanczos3Kernel},
    };
    const CDIBPtr src = NoiseImage(30, 25, BGR24);
    for (const Choice& test : cases) {
        const CDIBPtr expected = CreateDIBLike(*src, test.size.cx, test.size.cy);
        ASSERT_TRUE(ResampleSeparable(*src, *expected, {test.kernel}, {}));
        EXPECT_TRUE(SameImage(Resampled(src, ParamsFor(test.size, ResampleMethod{test.method})), expected))
            << test.method;
    }
}

TEST(Resample, HighQualityTakesColourOnlyAndGetsAlphaFromTheRun) {
    CResampleParams params = ParamsFor({31, 29}, ResampleMethod::HighQuality);
    // 0.25 is exact in binary, so the float here equals the double in the direct call below and
    // the pictures can match exactly.
    params.m_sharpness = 0.25f;
    const CDIBPtr src = NoiseImage(12, 12, BGR24);
    const CDIBPtr expected = CreateDIBLike(*src, 31, 29);
    ASSERT_TRUE(HighQualityResample(*src, *expected, 0.25, false, {}));
    EXPECT_TRUE(SameImage(Resampled(src, params), expected));

    constexpr UnitColor kColor{0.2, 0.4, 0.6, 0.8};
    EXPECT_LE(MaxDifference(Resampled(FlatImage(12, 12, RGBA64, kColor), params), FlatImage(31, 29, RGBA64, kColor)),
              1);
    EXPECT_FALSE(Resampled(NoiseImage(12, 12, Gray8), params));
    EXPECT_FALSE(Resampled(NoiseImage(12, 12, BGRA32), params));
}

TEST(Resample, NearestGrayRoundsPositions) {
    // Position is index x source / target, rounded: columns 0, 3.33 and 6.67 read 0, 3 and 7, and
    // the second row reads memory row 5.
    EXPECT_THAT(NumbersOf(Resampled(Numbered(10, Gray8), ParamsFor({3, 2}, ResampleMethod::Nearest))),
                testing::ElementsAre(0, 3, 7, 50, 53, 57));
    // Halves go to the even neighbour: 0.5 reads column 0 and 1.5 reads column 2.
    EXPECT_THAT(NumbersOf(Resampled(Numbered(3, Gray8), ParamsFor({6, 1}, ResampleMethod::Nearest))),
                testing::ElementsAre(0, 0, 1, 2, 2, 2));
}

TEST(Resample, WithoutADeviceTheGpuMethodSaysSoAndUsesLanczos) {
    std::wstring traced;
    // Declared after the string it appends to, so it is destroyed first and never outlives it.
    const platform::ScopedDebugSink sink([&](std::wstring_view text) { traced += text; });
    const CDIBPtr src = NoiseImage(9, 8, BGRA32);
    EXPECT_TRUE(
        SameImage(Resampled(src, ParamsFor({5, 6}, ResampleMethod::GpuCubic)), CResample::ResampleDIB(src, {5, 6})));
    EXPECT_TRUE(Resampled(NoiseImage(9, 8, BGR24), ParamsFor({5, 6}, ResampleMethod::GpuCubic)));
    // The sink collects from both runs, so an exact match also shows that the 24-bit source left
    // no message.
    EXPECT_EQ(traced, L"IP_HighQualityCubicOnGPU resampling failed to resize a 9 x 8, 32 bit image to 5 x 6\n");
}

TEST(Resample, ReadsGreysThroughTheirColourTable) {
    const CDIBPtr src = FlatImage(8, 8, Gray8, {0, 0, 0, 1});
    // Turns the grey table upside down, so the stored black now means white. A resampler that
    // worked on the raw indices would give black.
    std::reverse(src->GetPalette(), src->GetPalette() + 256);
    for (const ResampleMethod method : {ResampleMethod::Lanczos3, ResampleMethod::Nearest}) {
        EXPECT_TRUE(SameImage(Resampled(src, ParamsFor({4, 4}, method)), FlatImage(4, 4, Gray8, {1, 1, 1, 1})));
    }
}

TEST(Resample, WritesOnlyItsBandOfAFittingDestination) {
    const CDIBPtr src = NoiseImage(20, 20, BGR24);
    const CDIBPtr whole = CResample::ResampleDIB(src, {9, 12});
    CResampleParams params = ParamsFor({9, 12});
    params.m_dest = CreateDIB(9, 12, BGR24);
    // The band counts memory rows from the bottom: an end of 5 covers memory rows 0 to 4, which
    // are picture rows 11 to 7 of 12. The rows above must stay as CreateDIB left them.
    params.m_bandEnd = 5;
    EXPECT_EQ(Resampled(src, params), params.m_dest);
    EXPECT_TRUE(SameImage(Window(params.m_dest, {0, 7, 9, 12}), Window(whole, {0, 7, 9, 12})));
    EXPECT_TRUE(SameImage(Window(params.m_dest, {0, 0, 9, 7}), CreateDIB(9, 7, BGR24)));
    // An end of 0 stands for the whole height, not for an empty band.
    params.m_bandEnd = 0;
    EXPECT_TRUE(SameImage(Resampled(src, params), whole));
    for (const CDIBPtr& misfit : {CreateDIB(9, 11, BGR24), CreateDIB(9, 12, Gray8)}) {
        params.m_dest = misfit;
        EXPECT_FALSE(Resampled(src, params));
    }
}

TEST(Resample, ReportsWithinItsShareAndCanBeStopped) {
    std::vector<int> positions;
    auto record = [&](int position, int maximum) {
        positions.push_back(position);
        // Returning false stops the run, so a maximum other than 100 would fail the assertion
        // below.
        return maximum == 100;
    };
    const CDIBPtr src = NoiseImage(900, 9, Gray8);
    CResampleParams params = ParamsFor({700, 9});
    // A share from 0.25 to 0.5 of 100 must start at 25 and end at 50, without stepping back.
    params.SetProgress(Progress::To(record).Part(0.25, 0.5));
    ASSERT_TRUE(Resampled(src, params));
    EXPECT_TRUE(std::ranges::is_sorted(positions));
    EXPECT_EQ(positions.front(), 25);
    EXPECT_EQ(positions.back(), 50);

    params.m_progressCallback = [](void*, int, int) -> BOOL { return false; };
    EXPECT_FALSE(Resampled(src, params));
    params.m_method = ResampleMethod::Nearest;
    EXPECT_FALSE(Resampled(src, params));
}

TEST(ResizeDIB, RefusesEmptyAndHugeTargets) {
    const CDIBPtr src = NoiseImage(8, 8, BGR24);
    for (int mode = 0; mode < 4; ++mode) {
        // The last size would need 40000 x 3 x 20000 = 2.4 billion bytes at 24 bits, more than a
        // signed 32-bit integer holds.
        for (const SIZE size : {SIZE{0, 4}, SIZE{4, 0}, SIZE{4, -4}, SIZE{40000, 20000}}) {
            EXPECT_FALSE(CResample::ResizeDIB(src, size, ResizeMode{mode}));
            EXPECT_FALSE(Resampled(src, ParamsFor(size)));
        }
        EXPECT_FALSE(CResample::ResizeDIB({}, {4, 4}, ResizeMode{mode}));
    }
}

TEST(ResizeDIB, EnlargementsAndDeepPixelsTakeTheKernel) {
    const CDIBPtr photo = NoiseImage(8, 8, BGR24);
    // Growth on one side is enough: 8 to 9 in width overrides the requested nearest mode although
    // the height shrinks.
    EXPECT_TRUE(
        SameImage(CResample::ResizeDIB(photo, {9, 4}, ResizeMode::Nearest), CResample::ResampleDIB(photo, {9, 4})));
    for (const PixelFormat format : {Gray16, BGRA32, RGBA64}) {
        const CDIBPtr src = FlatImage(8, 8, format, {0.3, 0.4, 0.5, 0.6});
        EXPECT_LE(MaxDifference(CResample::ResizeDIB(src, {5, 4}, ResizeMode::Average), Window(src, {0, 0, 5, 4})), 1);
    }
}

TEST(ResizeDIB, AveragingGivesGreyOrColourBytes) {
    // These numbers pin where the averaging window lies. Means of the four aligned 2 x 2 blocks
    // would be 5.5, 7.5, 25.5 and 27.5.
    EXPECT_THAT(NumbersOf(CResample::ResizeDIB(Numbered(4, Gray8), {2, 2}, ResizeMode::Average)),
                testing::ElementsAre(0, 2, 15, 17));
    for (const auto& [from, to] :
         {std::pair{Gray1, Gray8}, {Gray4, Gray8}, {Indexed4, BGR24}, {Indexed8, BGR24}, {RGB555, BGR24}}) {
        const CDIBPtr src = NoiseImage(21, 17, from);
        const CDIBPtr plain = CResample::ResizeDIB(src, {10, 9}, ResizeMode::Average);
        EXPECT_EQ(plain->GetFormat(), to);
        EXPECT_FALSE(SameImage(CResample::ResizeDIB(src, {10, 9}, ResizeMode::AverageSharpened), plain));
    }
}

TEST(ResizeDIB, NearestCopiesPixelsOfEveryDepth) {
    for (const PixelFormat format : kLayoutFormats) {
        const CDIBPtr result = CResample::ResizeDIB(Numbered(8, format), {4, 3}, ResizeMode::Nearest);
        EXPECT_EQ(result->GetFormat(), format);
        // Columns 0, 1, 3 and 5 of memory rows 0, 3 and 5 are kept, the same for every depth in
        // the list.
        EXPECT_THAT(NumbersOf(result), testing::ElementsAre(0, 1, 3, 5, 30, 31, 33, 35, 50, 51, 53, 55));
    }
    // Packed pixels are checked by colour on a single row. The last target column reads source
    // column 7 at one bit and column 5 at four bits.
    for (const auto& [format, column] : {std::pair{Indexed1, 7}, {Indexed4, 5}}) {
        const CDIBPtr src = NoiseImage(8, 1, format);
        EXPECT_EQ(CResample::ResizeDIB(src, {4, 1}, ResizeMode::Nearest)->GetPixel(3, 0).rgbtRed,
                  src->GetPixel(column, 0).rgbtRed);
    }
}

}  // namespace
}  // namespace ovk::test

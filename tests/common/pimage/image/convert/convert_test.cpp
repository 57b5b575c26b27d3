/*
 * Tests pixel format conversion from two sides: the cost table that ranks targets for a source,
 * and the converters that build the new bitmap. The cost tests pin the ranks and their lossy
 * flags, and the pairwise conversion test reads the same flag to decide which results must keep
 * their colours, so a wrong flag weakens or breaks that test too. Sources are noise, flat or
 * hand-set bitmaps, converted and then compared by pixel, palette size or raw index. The later
 * tests cover palettes, cancellation, failed allocation, refused input and narrowing in place.
 */
#include "common/pimage/image/convert/convert.h"

#include <gmock/gmock.h>

#include <set>
#include <sstream>
#include <string>

#include "common/pimage/image/convert/direct_converters.h"
#include "tests/common/pimage/image/raw_images.h"

namespace ovk::test {
namespace {

using enum PixelFormat;

// Names the source first, the reverse of GetFormatConversionCost, which takes the target first.
std::string Pair(PixelFormat source, PixelFormat target) {
    return testing::PrintToString(source) + " to " + testing::PrintToString(target);
}

TEST(FormatCost, RanksEveryTargetOnceAndPicksTheCheapest) {
    for (const PixelFormat source : kAllFormats) {
        std::set<int> costs;
        // The set is sorted and drops duplicates, so two targets sharing a rank would leave a gap
        // in the expected 0 to 10.
        for (const PixelFormat target : kAllFormats) costs.insert(GetFormatConversionCost(target, source)->cost);
        EXPECT_THAT(costs, testing::ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
        EXPECT_EQ(FindBestPixelFormat(source, kAllFormats), source);
    }
    EXPECT_TRUE(GetFormatConversionCost(BGR24, BGRA32)->lossy);
    EXPECT_FALSE(GetFormatConversionCost(Unknown, BGR24));
    // Unknown has no cost, so as a candidate it is passed over instead of winning, and an empty
    // candidate list yields Unknown itself.
    EXPECT_EQ(FindBestPixelFormat(BGRA32, std::array{BGR24, RGBA64, Unknown}), RGBA64);
    EXPECT_EQ(FindBestPixelFormat(Indexed1, std::array{BGRA32, Gray1}), Gray1);
    EXPECT_EQ(FindBestPixelFormat(BGR24, {}), Unknown);
}

// Rows are the source, columns the target, in the order of kCostColumns; L marks a lossy conversion.
// clang-format off
constexpr int kCostColumns[] = {37, 40, 48, 65, 68, 72, 80, 129, 132, 136, 296};
// A row uses the ranks 0 to 10 once, with the 0 where source and target meet. The table is not
// symmetric: from 37 to 65 costs 10 and is lossy, while from 65 to 37 costs 7 and is not.
constexpr std::pair<int, const char*> kCostRows[] = {
    {37,  "0   1   3   10L 8L  6L  7L  9L  5L  4L  2"},
    {40,  "3L  0   2   10L 8L  6L  7L  9L  5L  4L  1"},
    {48,  "3L  2L  0   10L 8L  7L  6L  9L  5L  4L  1L"},
    {65,  "7   8   10  0   2   4   6   1   3   5   9"},
    {68,  "5   6   8   10L 0   2   4   9L  1   3   7"},
    {72,  "6L  3   5   10L 8L  0   2   9L  7L  1   4"},
    {80,  "6L  4L  1   10L 8L  2L  0   9L  7L  3L  5L"},
    {129, "5L  3   4   9L  8L  6L  7L  0   1   2   10"},
    {132, "5L  2   3   10L 8L  6L  7L  9L  0   1   4"},
    {136, "4L  1   3   10L 8L  5L  6L  9L  7L  0   2"},
    {296, "3L  2L  1   10L 8L  6L  7L  9L  5L  4L  0"},
};
// clang-format on

TEST(FormatCost, EveryPairHasItsListedCostAndLoss) {
    for (const auto& [source, row] : kCostRows) {
        std::istringstream cells(row);
        for (const int target : kCostColumns) {
            std::string cell;
            ASSERT_TRUE(cells >> cell);
            const auto found = GetFormatConversionCost(PixelFormat(target), PixelFormat(source));
            ASSERT_TRUE(found) << source << " to " << target;
            // std::stoi stops at the first character that is not a digit, so "10L" reads as 10 and
            // the L is left for the lossy check.
            EXPECT_EQ(found->cost, std::stoi(cell)) << source << " to " << target;
            EXPECT_EQ(found->lossy, cell.ends_with('L')) << source << " to " << target;
        }
    }
    // These codes lie next to or outside the listed ones, such as 36 below 37 and 41 above 40.
    // Each is refused both as target and as source.
    for (const int unknown : {0, 1, 36, 41, 297}) {
        EXPECT_FALSE(GetFormatConversionCost(PixelFormat(unknown), BGR24)) << unknown;
        EXPECT_FALSE(GetFormatConversionCost(BGR24, PixelFormat(unknown))) << unknown;
    }
}

TEST(Convert, EveryPairConvertsAndLosslessOnesKeepEveryColour) {
    for (const PixelFormat source : kAllFormats) {
        // A width of 13 does not fill whole bytes at low depths: 13 one-bit pixels take a byte and
        // five bits, so partly used bytes are converted too.
        const CDIBPtr src = NoiseImage(13, 5, source);
        for (const PixelFormat target : kAllFormats) {
            SCOPED_TRACE(Pair(source, target));
            const CDIBPtr dst = ConvertPixelFormat(src, target);
            ASSERT_TRUE(dst);
            // With no palette given, asking for the source's own format returns the same bitmap,
            // not a copy.
            EXPECT_EQ(dst == src, source == target);
            ASSERT_EQ(dst->GetSize(), src->GetSize());
            EXPECT_EQ(dst->GetBitCount(), BitsPerPixel(target));
            // An indexed target may come back reporting another format, so for those only the bit
            // count is fixed.
            EXPECT_TRUE(dst->GetFormat() == target || IsIndexedFormat(target));
            // Gray1 and Gray4 count as lossless in 5-5-5, though they are dithered.
            if (GetFormatConversionCost(target, source)->lossy || target == RGB555) continue;
            for (int i = 0; i < 13 * 5; ++i) ASSERT_EQ(dst->GetPixel(i % 13, i / 13), src->GetPixel(i % 13, i / 13));
        }
    }
}

// Widening must be undone exactly by narrowing. From BGRA32 to RGBA64, for example, green 2
// becomes 0x200 and alpha 128 becomes 0x8080, and keeping the high byte gives 2 and 128 again.
TEST(Convert, WideningRoundTripsAreExact) {
    const std::pair<PixelFormat, PixelFormat> trips[] = {{BGR24, BGRA32}, {BGR24, RGBA64}, {BGRA32, RGBA64},
                                                         {Gray8, BGR24},  {Gray8, BGRA32}, {Gray8, Gray16},
                                                         {Gray8, RGBA64}, {Gray4, Gray8},  {Gray1, BGR24}};
    for (const auto& [narrow, wide] : trips) {
        const CDIBPtr src = NoiseImage(37, 11, narrow);
        const CDIBPtr back = ConvertPixelFormat(ConvertPixelFormat(src, wide), narrow);
        EXPECT_TRUE(SameImage(back, src)) << Pair(narrow, wide);
    }
}

TEST(Convert, SinglePixelsHaveTheirKnownValues) {
    // Results truncate: red 255 gives 0.3 * 255 = 76.5, so 76, and 0x1FF narrows to 1. Colour
    // widens to RGBA64 by a shift (255 to 0xFF00), but Gray16 uses the full range, so red 255
    // gives 0.3 * 65535, cut to 19660. The BGRA32 pixel with alpha 0 expects 10, its blue value,
    // where the weights would give 128.
    const struct {
        PixelFormat source;
        Rgba in;
        PixelFormat target;
        // Given on the target's own scale, so opaque alpha is 255 for 8-bit samples and 65535 for
        // 16-bit ones.
        Rgba out;
    } cases[] = {
        {BGR24, {255, 0, 0}, Gray8, {76, 76, 76, 255}},
        {BGR24, {255, 255, 255}, Gray16, {65535, 65535, 65535, 65535}},
        {BGR24, {255, 0, 0}, Gray16, {19660, 19660, 19660, 65535}},
        {BGR24, {255, 2, 1}, RGBA64, {0xFF00, 0x200, 0x100, 0xFFFF}},
        {BGRA32, {255, 2, 1, 128}, RGBA64, {0xFF00, 0x200, 0x100, 0x8080}},
        {BGRA32, {30, 200, 10, 0}, Gray8, {10, 10, 10, 255}},
        {RGBA64, {65535, 65535, 65535}, Gray16, {65535, 65535, 65535, 65535}},
        {RGBA64, {1001, 0, 0}, Gray16, {300, 300, 300, 65535}},
        {RGBA64, {0x1FF, 0x2FF, 0x3FF, 0x4FF}, BGRA32, {1, 2, 3, 4}},
        {Gray16, {0x1234}, RGBA64, {0x1234, 0x1234, 0x1234, 0xFFFF}},
    };
    for (const auto& each : cases) {
        const CDIBPtr src = CreateDIB(1, 1, each.source);
        SetPixelAt(src, 0, 0, each.in);
        EXPECT_EQ(PixelAt(ConvertPixelFormat(src, each.target), 0, 0), each.out) << Pair(each.source, each.target);
    }
}

// The pixel keeps index 0 and only the palette entry changes, so a converter that took the index
// for the grey level would give 0 instead of 200.
TEST(Convert, GreyIndicesGoThroughTheirPalette) {
    const CDIBPtr src = CreateDIB(1, 1, Gray8);
    src->GetPalette()[0] = {200, 200, 200};
    EXPECT_EQ(PixelAt(ConvertPixelFormat(src, BGRA32), 0, 0), (Rgba{200, 200, 200, 255}));
}

TEST(Convert, MapsToAGivenPaletteEvenWithinOneFormat) {
    // RGBQUAD stores blue first, so entry 0 is red and entry 1 is blue. The blue image must
    // therefore map to index 1 everywhere.
    const RGBQUAD palette[] = {{0, 0, 255}, {255, 0, 0}};
    const CDIBPtr blue = ConvertPixelFormat(FlatImage(5, 3, BGR24, {0, 0, 1, 1}), Indexed8);
    // Indexed8 is already the format of the source, so this also shows that a given palette
    // overrides the shortcut of returning the source unchanged.
    for (const PixelFormat target : {Indexed4, Indexed8}) {
        const CDIBPtr mapped = ConvertPixelFormat(blue, target, {}, {palette, 2});
        EXPECT_EQ(mapped->GetNumColors(), 2);
        EXPECT_TRUE(HasBits(mapped, [](int, int) { return 1u; }));
    }
}

TEST(Convert, ACountLimitsTheChosenColoursExceptFromDirectColourToFourBits) {
    // Only a count is passed, so the converter chooses the palette itself. The 1600 noise pixels
    // leave room for more than 256 distinct colours.
    const auto colors = [](PixelFormat source, PixelFormat target, int count) {
        return ConvertPixelFormat(NoiseImage(40, 40, source), target, {}, {.count = count})->GetNumColors();
    };
    EXPECT_EQ(colors(BGR24, Indexed4, 8), 16);
    EXPECT_EQ(colors(Indexed8, Indexed4, 8), 8);
    EXPECT_EQ(colors(BGR24, Indexed8, 8), 8);
    EXPECT_EQ(colors(BGR24, Indexed8, 999), 256);
}

TEST(Convert, CancellingOrRunningOutOfMemoryAtAnyStageGivesNothing) {
    for (const PixelFormat source : {RGBA64, Indexed8}) {
        const CDIBPtr src = NoiseImage(5, 1, source);
        for (const PixelFormat target : kAllFormats) {
            if (target == source) continue;
            SCOPED_TRACE(Pair(source, target));
            int callsLeft = 0;
            // Starting from 0 the counter goes to -1, -2 and so on and never hits 0, so the first
            // run completes and leaves minus the number of progress calls.
            const auto countDown = [&](int, int) { return --callsLeft != 0; };
            ASSERT_TRUE(ConvertPixelFormat(src, target, Progress::To(countDown)));
            // Repeats the conversion, cancelling at the last call, then the one before, down to
            // the first. After three calls the counter is -3, so stopAt runs 3, 2, 1. A pair that
            // reports no progress skips the loop.
            for (int stopAt = -callsLeft; stopAt > 0; --stopAt) {
                callsLeft = stopAt;
                EXPECT_FALSE(ConvertPixelFormat(src, target, Progress::To(countDown)));
            }
            // Refuses allocations until the end of this loop pass. The source and the earlier
            // results already exist, so only the conversion below is starved.
            const platform::ScopedAllocationFilter noMemory([](std::size_t) { return false; });
            EXPECT_FALSE(ConvertPixelFormat(src, target));
        }
    }
}

TEST(Convert, RefusesUnknownAndMismatchedSources) {
    // Here 48 is a depth in bits per pixel, not the format code 48 of the cost table.
    const CDIBPtr unknown = CDIBFactory::GetDIB({.width = 3, .height = 3, .bpp = 48});
    for (const PixelFormat format : kAllFormats) {
        EXPECT_FALSE(ConvertPixelFormat(unknown, format));
        EXPECT_FALSE(ConvertPixelFormat({}, format));
        EXPECT_FALSE(ConvertPixelFormat(NoiseImage(3, 3, format), Unknown));
    }
    // The direct converter is called without the dispatcher, so it has to check the source format
    // itself.
    EXPECT_FALSE(ConvertRGBA16ToBGR24(NoiseImage(3, 3, BGR24)));
}

TEST(Convert, NarrowingInPlaceKeepsFlagsAndSurvivesFailure) {
    const auto refuse = [](int, int) { return false; };
    // The last pair already has 8-bit samples, so it succeeds even when progress refuses. For the
    // others a refused call must leave the image in its wide format, ready for the second try.
    for (const auto& [wide, narrow] : {std::pair{RGBA64, BGR24}, {Gray16, Gray8}, {BGRA32, BGRA32}}) {
        CDIBPtr image = CreateDIB(3, 3, wide, DIBFlags::Defringed);
        EXPECT_EQ(ConvertTo8BitPerSample(image, Progress::To(refuse)), wide == narrow);
        EXPECT_EQ(image->GetFormat(), wide);
        EXPECT_TRUE(ConvertTo8BitPerSample(image));
        EXPECT_EQ(image->GetFormat(), narrow);
        EXPECT_EQ(image->GetFlags(), DIBFlags::Defringed);
    }
}

TEST(Convert, SixteenBitGreyFromColourTruncatesItsWeightedSum) {
    // Red, green and blue where rounding, another weight or another channel order would give another level.
    const std::array<int, 3> colours[] = {{1002, 0, 0},          {0, 1, 0},     {0, 0, 5},
                                          {65535, 0, 0},         {0, 65535, 0}, {0, 0, 65535},
                                          {12345, 23456, 34567}, {3, 2, 1},     {65535, 65535, 65535}};
    const int count = static_cast<int>(std::size(colours));
    const CDIBPtr src = CreateDIB(count, 1, RGBA64);
    // Alpha is set to an odd value because it must not affect the grey, which is expected to come
    // out opaque.
    for (int x = 0; x < count; ++x) SetPixelAt(src, x, 0, {colours[x][0], colours[x][1], colours[x][2], 0x1234});
    EXPECT_TRUE(EveryPixelIs(ConvertRGBA16ToGray16(src), [&](int x, int) {
        const auto [red, green, blue] = colours[x];
        // The order of the additions matters, since doubles round after each step. White sums to
        // exactly 65535, and a result slightly below that would truncate to 65534. Red 1002 gives
        // 300.6 and must become 300.
        const int grey = static_cast<int>((0.3 * red + 0.59 * green) + 0.11 * blue);
        return Rgba{grey, grey, grey, 65535};
    }));
}

}  // namespace
}  // namespace ovk::test

/*
 * Pins down the edge cases of the platform layer: arithmetic that refuses or saturates,
 * rectangles, byte access, text conversion, memory handles, bitmaps and parallel loops. The tests
 * are independent of each other and mostly compare results with literal values. Many of the
 * expected values follow the conventions of the Win32 functions of the same name, including their
 * ways of reporting failure.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/gdi.h"
#include "platform/global_memory.h"
#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/rect.h"
#include "platform/runtime_random.h"
#include "platform/text.h"

namespace platform {
namespace {

TEST(Numeric, CheckedArithmeticRefusesOverflowAndNegatives) {
    EXPECT_EQ(CheckedProduct(100000, 100000, 3), 30'000'000'000u);
    // The product is 2^31, one more than an int can hold.
    EXPECT_FALSE(CheckedProduct<int>(65536, 32768));
    // The result 4 would fit; negative factors are refused as such.
    EXPECT_FALSE(CheckedProduct(-2, -2));
    EXPECT_FALSE(CheckedSum(UINT64_MAX, 1));
}

TEST(Numeric, ConversionsSaturate) {
    EXPECT_EQ(Saturate(3e9f), INT_MAX);
    EXPECT_EQ(Saturate(-INFINITY), INT_MIN);
    EXPECT_EQ(Saturate(NAN), 0);
    EXPECT_EQ(Saturate(-1.9), -1);
    EXPECT_EQ(Saturate<BYTE>(NAN), 0);
    EXPECT_EQ(Saturate<BYTE>(300.0), 255);
    EXPECT_EQ(Saturate<WORD>(-5), 0);
    EXPECT_EQ(SaturateRound(-2.5), -3);
    EXPECT_EQ(SaturateFloor(-0.25), -1);
    EXPECT_EQ(SaturateFloor(-1e30), INT_MIN);
    EXPECT_EQ(SaturateCeil(0.25f), 1);
    // -1.5 is rounded away from zero. Overflow and a zero divisor both answer -1, as the next two
    // lines show, so -1 alone does not tell a failure from a result.
    EXPECT_EQ(MulDiv(3, -1, 2), -2);
    EXPECT_EQ(MulDiv(INT_MAX, 2, 1), -1);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(Rect, CombinesAndSaturates) {
    EXPECT_EQ(IntersectRect({0, 0, 5, 5}, {3, -1, 9, 2}), (RECT{3, 0, 5, 2}));
    // Rectangles that only touch have no common area, and the answer is then all zeros, not a thin
    // rectangle at x = 5.
    EXPECT_EQ(IntersectRect({0, 0, 5, 5}, {5, 0, 9, 2}), RECT{});
    // The second rectangle has no width, so it adds nothing to the union in spite of its height.
    EXPECT_EQ(UnionRect({1, 1, 2, 2}, {7, 7, 7, 9}), (RECT{1, 1, 2, 2}));
    EXPECT_EQ(OffsetRect({0, 0, 5, 5}, INT_MAX, 0).right, INT_MAX);
    EXPECT_EQ(RectWidth({INT_MIN, 0, INT_MAX, 0}), INT_MAX);
}

TEST(ByteReader, ReadsBothOrdersAndStaysInside) {
    const std::uint8_t bytes[] = {1, 2, 0xFF};
    EXPECT_EQ(ByteReader(bytes, std::endian::big).At<WORD>(0), 0x0102);
    // Little-endian is the default: 02 FF reads as 0xFF02, which is -254 when signed.
    EXPECT_EQ(ByteReader(bytes).At<std::int16_t>(1), -254);
    EXPECT_FALSE(ByteReader(bytes).At<WORD>(2));
    // The end, 2 + UINT64_MAX, would wrap round to 1 and seem to lie inside.
    EXPECT_FALSE(ByteReader(bytes).BytesAt(2, UINT64_MAX));
}

TEST(RuntimeRandom, GivesTheWellKnownSequence) {
    RuntimeRandom random(1);
    // These are the first values of rand() in the Windows C runtime after srand(1).
    for (const int expected : {41, 18467, 6334, 26500}) EXPECT_EQ(random.Next(), expected);
}

TEST(Text, ConvertsBetweenAllFormsAndReplacesBadSequences) {
    const std::wstring wide = L"aé€\U0001F600";
    EXPECT_EQ(ToUtf8(wide), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(ToUtf16(ToUtf8(wide)), u"aé€\U0001F600");
    EXPECT_EQ(ToWide(ToUtf16(wide)), wide);
    // The malformed three-byte run becomes one replacement character, and so does the lead byte
    // cut off at the end.
    EXPECT_EQ(ToWide("\xE0\x80\x80x\xC3"), L"�x�");

    char field[4];
    // The text is cut between characters and leaves room for the terminator: "aé" takes 3 of the 4
    // bytes, while "abé" would need 5 with its zero.
    StoreText(field, "aé€");
    EXPECT_EQ(FieldText(field), "aé");
    StoreText(field, "abé");
    EXPECT_EQ(FieldText(field), "ab");
}

TEST(Text, WideFormatsTakeWideStringsAndTruncate) {
    // In a wide format %s takes a wide string and %S a narrow one, the opposite of what the
    // standard wprintf does with %s.
    EXPECT_EQ(FormatWide(99, L"%s|%S|%5d|%.1f|%ld|%I64x|100%%", L"é", "é", 42, 0.25, -1, 1LL << 40),
              L"é|é|   42|0.2|-1|10000000000|100%");
    EXPECT_EQ(FormatWide(4, L"%s", L"abcdef"), L"abc");
}

TEST(GlobalMemory, ABlockIsItsAddressAndIsFreedOnce) {
    const HGLOBAL block = GlobalAlloc(GHND, 10);
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_THAT(GlobalBytes(block), testing::AllOf(testing::SizeIs(10), testing::Each(0)));
    EXPECT_EQ(GlobalUnlock(block), 0);
    EXPECT_EQ(GlobalFree(block), nullptr);
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, SIZE_MAX), nullptr);
}

TEST(Gdi, ASectionHasPackedRowsUntilItIsDeleted) {
    const HBITMAP bitmap = CreateDIBSection({{.biWidth = 3, .biHeight = -2, .biBitCount = 24}});
    // A row of 3 pixels has 9 bytes and is padded to 12, a multiple of 4. The negative height
    // means top-down rows and counts as 2, so the total is 24.
    EXPECT_EQ(GetDIBSection(bitmap).value().bits.size(), 24u);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(GetDIBSection(bitmap));
    EXPECT_FALSE(CreateDIBSection({{.biWidth = 3, .biHeight = 2, .biBitCount = 64}}));
}

TEST(ParallelFor, RunsEveryIndexOnceAndPassesExceptionsOn) {
    const ScopedProcessorCount processors(5);
    std::vector<std::atomic<int>> visits(100);
    // The nested loops also show that a worker can start a loop of its own without a deadlock,
    // even when all five processors are busy.
    ParallelFor(10, [&](int outer) { ParallelFor(10, [&](int inner) { ++visits[outer * 10 + inner]; }); });
    for (const auto& count : visits) EXPECT_EQ(count, 1);
    EXPECT_THROW(ParallelFor(10, [](int) { throw std::runtime_error("from a worker"); }), std::runtime_error);
}

}  // namespace
}  // namespace platform

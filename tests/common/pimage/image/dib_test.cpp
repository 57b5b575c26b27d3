/*
 * Exercises the DIB factory and the code around it: creation, views, adopted memory, packed
 * blocks, sections, strips, palettes, fills and rectangle copies. The fixture records how many
 * DIBs, global blocks and GDI objects are alive before a test body runs and compares again after
 * it, so a test also checks that it leaks nothing. It gathers debug output as well, which the test
 * of refused sizes reads. Results are compared with a source image, with a simple model or with
 * values worked out by hand.
 */
#include <gmock/gmock.h>

#include <climits>
#include <cstring>
#include <thread>

#include "common/pimage/image/fill.h"
#include "common/pimage/image/gamma_table.h"
#include "common/pimage/image/rows.h"
#include "platform/debug_output.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

using enum PixelFormat;
using testing::HasSubstr;

// Every test must give back what it took.
class Dib : public testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(CDIBFactory::RegisteredCount(), m_dibs);
        EXPECT_EQ(platform::LiveGlobalBlockCount(), m_blocks);
        EXPECT_EQ(platform::LiveGdiObjectCount(), m_objects);
    }

    // Declared ahead of m_sink, whose callback appends to it: members are destroyed in reverse
    // order, so the string outlives the sink.
    std::wstring m_traced;

private:
    platform::ScopedDebugSink m_sink{[this](std::wstring_view text) { m_traced += text; }};
    std::size_t m_dibs = CDIBFactory::RegisteredCount();
    std::size_t m_blocks = platform::LiveGlobalBlockCount();
    std::size_t m_objects = platform::LiveGdiObjectCount();
};

// Lays header, colour table and packed rows back to back in a global block, which the caller then
// owns. missingBytes cuts that many bytes off the end, leaving a block too short for what its
// header announces.
HGLOBAL Pack(const CDIBPtr& dib, int missingBytes = 0) {
    const std::size_t headerBytes = sizeof(BITMAPINFOHEADER) + dib->GetNumColors() * sizeof(RGBQUAD);
    std::vector<BYTE> bytes(headerBytes + dib->GetPackedImageSize());
    std::memcpy(bytes.data(), dib->GetBitmapInfo(), headerBytes);
    dib->CopyBitsPacked(bytes.data() + headerBytes);
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() - missingBytes);
    std::memcpy(block, bytes.data(), GlobalSize(block));
    return block;
}

TEST_F(Dib, EachFormatHasItsStrideMarkerAndChannels) {
    // Five pixels bring out the row padding: 15 bytes of BGR24 become 16, a multiple of 4, but 20
    // bytes of BGRA32 become 32, a multiple of 16. marker is the value expected in biCompression.
    const struct {
        PixelFormat format;
        int stride;
        DWORD marker;
        int channels;
        int colors;
    } cases[] = {{Gray1, 4, 0, 1, 2},      {Gray4, 4, 0, 1, 16},     {Gray8, 8, 0, 1, 256},
                 {Gray16, 12, 1000, 1, 0}, {RGB555, 12, 0, 3, 0},    {BGR24, 16, 0, 3, 0},
                 {BGRA32, 32, 1002, 4, 0}, {RGBA64, 40, 1001, 4, 0}, {Indexed8, 8, 0, 1, 256}};
    for (const auto& expected : cases) {
        SCOPED_TRACE(testing::PrintToString(expected.format));
        const CDIBPtr dib = NoiseImage(5, 3, expected.format);
        dib->AddFlags(DIBFlags::Demosaiced);
        EXPECT_EQ(dib->GetFormat(), expected.format);
        EXPECT_EQ(dib->GetStride(), expected.stride);
        EXPECT_EQ(dib->GetBitmapInfo()->bmiHeader.biCompression, expected.marker);
        EXPECT_EQ(dib->GetChannelCount(), expected.channels);
        EXPECT_EQ(dib->GetNumColors(), expected.colors);
        EXPECT_FALSE(dib->GetRow(-1) || dib->GetRow(3));

        const CDIBPtr clone = CDIBFactory::CloneDIB(dib);
        EXPECT_TRUE(SameImage(clone, dib));
        EXPECT_NE(clone->GetBits(), dib->GetBits());
        EXPECT_TRUE(clone->HasFlags(DIBFlags::Demosaiced));
    }
}

TEST_F(Dib, AShortPaletteIsBackedByBlack) {
    const RGBQUAD colors[] = {{1, 2, 3}, {4, 5, 6}};
    const CDIBPtr dib = CDIBFactory::GetDIB({.width = 2, .height = 1, .bpp = 8, .nColors = 2, .palette = colors});
    dib->GetRow(0)[0] = 1;
    // Index 255 lies beyond the two colours supplied; the lookup has to find black there, not
    // stray memory.
    dib->GetRow(0)[1] = 255;
    EXPECT_EQ(dib->GetNumColors(), 2);
    EXPECT_EQ(dib->GetPixel(0, 0), (RGBTRIPLE{4, 5, 6}));
    EXPECT_EQ(dib->GetPixel(1, 0), RGBTRIPLE{});
    EXPECT_EQ(CreateDIB(1, 1, Gray4)->GetPalette()[2], (RGBQUAD{34, 34, 34}));
}

TEST_F(Dib, ImpossibleSizesAreRefusedAndReported) {
    // At 8 bytes a pixel, a row of INT_MAX pixels is too long for an int stride. A width of 1 <<
    // 27 gives a stride of 2^30, which fits, so there the total of nearly 2^61 bytes is what must
    // be refused.
    for (const SIZE size : {SIZE{0, 4}, {4, 0}, {INT_MIN, 1}, {INT_MAX, 1}, {1 << 27, INT_MAX}}) {
        EXPECT_FALSE(CreateDIB(size.cx, size.cy, RGBA64)) << size.cx << " x " << size.cy;
    }
    // 1024 * 1536 bytes are exactly the 1.5 MB of the traced total. The view borrows from them and
    // is not counted.
    const CDIBPtr held = CreateDIB(1024, 1536, Gray8);
    const CDIBPtr view = CDIBFactory::GetDIBView({.width = 1024, .height = 9, .bpp = 8}, held, 2048);
    const platform::ScopedAllocationFilter noMemory([](std::size_t) { return false; });
    EXPECT_FALSE(CreateDIB(100000, 100000, BGR24));
    EXPECT_THAT(m_traced, HasSubstr(L"DIB allocation failed (100000 x 100000 x 24 BPP - 29296875 KB)\n"));
    EXPECT_THAT(m_traced, HasSubstr(L"Total: 1 DIBs, 1.5 MB\n"));
    EXPECT_TRUE(CDIBFactory::GetInstance()->allocationFailed);
    EXPECT_FALSE(CDIBFactory::CreateEmptyDIB());
}

TEST_F(Dib, OneAddressAndByteSizeHaveOneDib) {
    CDIBPtr first = CreateDIB(52, 100, Gray8);
    BYTE* const bits = first->GetBits();
    // Both shapes take 5200 bytes, so the existing DIB comes back. The 52 x 101 below needs 5252
    // and is refused.
    EXPECT_EQ(CDIBFactory::GetDIB({.width = 100, .height = 52, .bpp = 8, .bits = bits}), first);
    EXPECT_EQ(CDIBFactory::GetDIBView(first->Shape(), first, 0), first);
    EXPECT_EQ(CDIBFactory::AttachDIB(*first->GetBitmapInfo(), bits), first);
    EXPECT_FALSE(CDIBFactory::GetDIB({.width = 52, .height = 101, .bpp = 8, .bits = bits}));
    EXPECT_FALSE(CDIBFactory::GetDIBView(first->Shape(), first, 4));
    EXPECT_FALSE(CDIBFactory::GetDIBView({.width = 4, .height = 1, .bpp = 8}, first, -4));

    // At a stride of 8, byte 8 begins the second stored row, which is the top one since rows are
    // stored bottom-up. Reading it after first has gone shows that alias keeps the memory alive.
    const CDIBPtr alias = CDIBFactory::AttachDIB({{.biWidth = 2, .biHeight = 2, .biBitCount = 24}}, bits);
    bits[8] = 77;
    first.Release();
    EXPECT_EQ(alias->GetPixel(0, 0).rgbtBlue, 77);
}

TEST_F(Dib, AdoptsMemoryThatNoDibUses) {
    void* bits = platform::AllocateBytes(16, platform::HeapFill::Zero).release();
    EXPECT_EQ(CDIBFactory::GetDIB({.width = 4, .height = 4, .bpp = 8, .bits = bits})->GetBits(), bits);
    EXPECT_FALSE(CDIBFactory::AttachDIB({}, nullptr));
}

TEST_F(Dib, SurvivesPackedBlocksAndSections) {
    for (const PixelFormat format : {Indexed1, Indexed4, Gray8, Gray16, RGB555, BGR24, BGRA32, RGBA64}) {
        SCOPED_TRACE(testing::PrintToString(format));
        const CDIBPtr dib = NoiseImage(7, 3, format);
        // Nothing here frees the blocks or sections, so the counts in TearDown come out only if
        // the factory takes them over, even the block it refuses for being one byte short.
        EXPECT_TRUE(SameImage(CDIBFactory::GetDIBFromHGLOBAL(Pack(dib)), dib));
        EXPECT_FALSE(CDIBFactory::GetDIBFromHGLOBAL(Pack(dib, 1)));

        const CDIBPtr fromSection = CDIBFactory::GetDIBFromHBITMAP(dib->CreateDIBSection().release());
        // Formats with a marker, such as Gray16, pass through a packed block but are expected to
        // yield nothing through a section.
        const bool marked = dib->GetBitmapInfo()->bmiHeader.biCompression != BI_RGB;
        EXPECT_TRUE(marked ? !fromSection : SameImage(fromSection, dib));
    }
    const HGLOBAL block = Pack(NoiseImage(7, 3, BGR24));
    const CDIBPtr once = CDIBFactory::GetDIBFromHGLOBAL(block);
    EXPECT_EQ(CDIBFactory::GetDIBFromHGLOBAL(block), once);

    const HBITMAP section = CreateDIBSection({{.biWidth = 3, .biHeight = 2, .biBitCount = 32}});
    // The section's rows take 12 bytes but the DIB aligns them to 16, so byte 12, the start of the
    // second row, has to arrive at 16.
    GetDIBSection(section)->bits[12] = 9;
    const CDIBPtr aligned = CDIBFactory::GetDIBFromHBITMAP(section);
    EXPECT_TRUE(aligned->HasPaddedStride());
    EXPECT_EQ(aligned->GetBits()[16], 9);
}

TEST_F(Dib, FallsBackToStripsWhenAllowed) {
    // 8008 bytes a row times 1100 rows are 8808800, about twice what the filter below allows in
    // one block.
    const CDIBPtr whole = NoiseImage(1001, 1100, RGBA64);
    CDIBPtr strips;
    {
        const platform::ScopedAllocationFilter smallBlocksOnly([](std::size_t size) { return size <= 4 << 20; });
        EXPECT_FALSE(CDIBFactory::CloneDIB(whole));
        CDIBFactory::GetInstance()->allowStrips = true;
        strips = CDIBFactory::CloneDIB(whole);
        EXPECT_FALSE(CDIB::MakeContiguous(strips));
        CDIBFactory::GetInstance()->allowStrips = false;
    }
    ASSERT_TRUE(SameImage(strips, whole));
    EXPECT_EQ(strips->GetStride(), 8016);
    EXPECT_EQ(ConstRows<layout::RGBA64>(*strips).TopDown().Pixel(5, 2)[1], PixelAt(whole, 5, 2)[1]);
    EXPECT_FALSE(CDIB::MakeContiguous(strips)->HasStrips());
    EXPECT_TRUE(SameImage(CDIB::MakeContiguous(strips), whole));
    EXPECT_EQ(CDIB::MakeContiguous(whole), whole);
}

TEST_F(Dib, HandlesAndViewsMayComeAndGoOnManyThreads) {
    const CDIBPtr parent = CreateDIB(8, 8, Gray8);
    CDIBPtr shared;
    // Declared last and so destroyed first: the threads join while parent and shared still exist.
    std::vector<std::jthread> threads;
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([&] {
            for (int round = 0; round < 500; ++round) {
                // The threads replace shared without a lock, so the handle itself must bear
                // concurrent use. The copy below keeps its DIB alive while it is cloned.
                shared = CreateDIB(4, 4, BGR24);
                EXPECT_TRUE(CDIBFactory::CloneDIB(CDIBPtr(shared)));
                EXPECT_TRUE(CDIBFactory::GetDIBView({.width = 8, .height = 2, .bpp = 8}, parent, 8));
            }
        });
    }
}

TEST_F(Dib, PalettesPassThroughTheGammaCurve) {
    CGammaTable table;
    table.Build(0.0);
    for (int level = 0; level < 256; ++level) EXPECT_EQ(table.t8[level], level);
    for (int level = 0; level < 32; ++level) EXPECT_EQ(table.t5[level], level);
    table.Build(2.0);
    // 31 * sqrt(16 / 31) is 22.3. In the palette 255 * sqrt(128 / 255) is 180.7 and becomes 180,
    // so the fraction is dropped, not rounded.
    EXPECT_EQ(table.t5[16], 22);
    EXPECT_EQ(GetPaletteEntries(CreateDIB(1, 1, Gray8)->CreatePalette(2.0).get()).at(128),
              (PALETTEENTRY{180, 180, 180}));
    EXPECT_FALSE(CreateDIB(1, 1, BGR24)->CreatePalette(1.0));
}

TEST_F(Dib, AFilledImageReadsBackItsColour) {
    // RGBTRIPLE holds blue first. Grey formats take the red component, 0x18, not a weighted mix,
    // and RGB555 keeps the upper five bits, so 0xF7 becomes 0xF0.
    const std::pair<PixelFormat, RGBTRIPLE> cases[] = {{Gray8, {0x18, 0x18, 0x18}},  {Gray16, {0x18, 0x18, 0x18}},
                                                       {RGB555, {0xF0, 0x28, 0x18}}, {BGR24, {0xF7, 0x29, 0x18}},
                                                       {BGRA32, {0xF7, 0x29, 0x18}}, {RGBA64, {0xF7, 0x29, 0x18}}};
    for (const auto& [format, expected] : cases) {
        const CDIBPtr dib = NoiseImage(3, 4, format);
        ASSERT_TRUE(FillDIB(dib, RGB(0x18, 0x29, 0xF7), 0x7FFF));
        for (int i = 0; i < 12; ++i) EXPECT_EQ(dib->GetPixel(i % 3, i / 3), expected) << testing::PrintToString(format);
        EXPECT_TRUE(!dib->HasAlpha() || PixelAt(dib, 2, 0)[3] == MaxSample(dib) / 2);
    }
    EXPECT_FALSE(FillDIB(CreateDIB(3, 4, Gray4), 0, 0));
}

TEST_F(Dib, RectangleCopyEqualsAPixelByPixelModel) {
    const CDIBPtr src = NoiseImage(9, 7, BGR24);
    // top is the larger number because rows count upwards from the image's lowest: {2, 5, 6, 1}
    // means columns 2 to 5 of rows 1 to 4, and {1, 2, 4, 2} is empty.
    for (const RECT rect : {RECT{2, 5, 6, 1},
                            {-2, 9, 20, -3},
                            {7, 7, 9, 6},
                            {1, 2, 4, 2},
                            {INT_MIN, INT_MAX, INT_MAX, INT_MIN},
                            {INT_MAX - 1, 4, INT_MAX, 0}}) {
        const CDIBPtr dst = NoiseImage(5, 6, BGR24, 2);
        const CDIBPtr expected = CDIBFactory::CloneDIB(dst);
        for (std::int64_t y = 0, row = rect.bottom; y < 6 && row < rect.top; ++y, ++row) {
            for (std::int64_t x = 0, column = rect.left; x < 5 && column < rect.right; ++x, ++column) {
                // Pixels outside the source are skipped but still use up room: with {-2, 9, 20,
                // -3}, source column 0 lands in destination column 2 and the lowest row in the
                // fourth from below.
                if (row < 0 || row >= 7 || column < 0 || column >= 9) continue;
                SetPixelAt(expected, x, 5 - y, PixelAt(src, column, 6 - row));
            }
        }
        CopyDIBRectBGR24(src, dst, rect);
        CopyDIBRectBGR24(NoiseImage(9, 7, Gray8), dst, rect);
        EXPECT_TRUE(SameImage(dst, expected)) << rect.left;
    }
}

TEST_F(Dib, AFillsEightBitAlphaIsTheHighByteOfItsSixteenBitValue) {
    // alpha16, then the 32-bit alpha: the high byte, neither rounded nor divided by 257.
    const std::pair<WORD, int> cases[] = {{0x0000, 0},   {0x00FF, 0},   {0x0100, 1},   {0x7FFF, 127},
                                          {0x80FF, 128}, {0xFE80, 254}, {0xFF00, 255}, {0xFFFF, 255}};
    // 0xFF00 tells the high byte, 255, from a division by 257, which gives 254; 0x00FF tells it
    // from rounding, which would give 1.
    for (const auto& [alpha16, alpha8] : cases) {
        const CDIBPtr narrow = NoiseImage(3, 2, BGRA32);
        const CDIBPtr wide = NoiseImage(3, 2, RGBA64);
        ASSERT_TRUE(FillDIB(narrow, RGB(0x18, 0x29, 0xF7), alpha16));
        ASSERT_TRUE(FillDIB(wide, RGB(0x18, 0x29, 0xF7), alpha16));
        EXPECT_TRUE(EveryPixelIs(narrow, [&](int, int) { return Rgba{0x18, 0x29, 0xF7, alpha8}; })) << alpha16;
        EXPECT_TRUE(EveryPixelIs(wide, [&](int, int) { return Rgba{0x1818, 0x2929, 0xF7F7, alpha16}; })) << alpha16;
    }
}

}  // namespace
}  // namespace ovk::test

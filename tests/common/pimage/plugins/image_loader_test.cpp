/*
 * Tests how an image is opened, decoded, scaled, reduced in depth and developed when a fake
 * decoder supplies its pages. The fixture's members shape what the fake answers, so a test sets
 * them first, then calls NewImage, which registers the fake and builds a fresh image, or Decode,
 * which also decodes one page and returns the result. Many results are compared with what the
 * resampler, the colour reducer or the developer gives when called directly. When a test ends, the
 * fixture checks that the count of live blocks, GDI objects and metafiles is back where it began.
 */
#include "common/pimage/plugins/image_loader.h"

#include <cstring>

#include "common/pimage/develop/render/develop_entry.h"
#include "common/pimage/filters/resample/resample.h"
#include "common/pimage/image/convert/palette_converters.h"
#include "tests/common/pimage/plugins/fake_plugin.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

using testing::ElementsAre;

// Lays out a packed DIB in one global block: header, colour table, then pixels. A positive
// `missingBytes` makes the block too short for the image that its header describes.
HGLOBAL Pack(const CDIBPtr& image, std::size_t missingBytes = 0) {
    const std::size_t headerSize = sizeof(BITMAPINFOHEADER) + image->GetNumColors() * sizeof(RGBQUAD);
    std::vector<BYTE> bytes(headerSize + image->GetPackedImageSize());
    BITMAPINFO info = *image->GetBitmapInfo();
    // A bit-field compression would promise colour masks between header and pixels, and
    // `headerSize` leaves no room for them.
    if (info.bmiHeader.biBitCount == 32) info.bmiHeader.biCompression = BI_RGB;
    std::memcpy(bytes.data(), &info, headerSize);
    image->CopyBitsPacked(&bytes[headerSize]);
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() - missingBytes);
    // The block's own size limits the copy, so a shortened block loses the end of the pixels and
    // is not overrun.
    std::memcpy(block, bytes.data(), GlobalSize(block));
    return block;
}

// Blackens the top half of its frame.
void PlayBlackTop(void*, const DIBSECTION& target, const RECT& frame) {
    // Size over height is the length of a row; a frame 50 high gives 25 rows.
    const std::size_t half = target.bits.size() / frame.bottom * (frame.bottom / 2);
    // A negative height means that the top row comes first in memory; otherwise the top half is
    // the last half of the bits.
    std::ranges::fill(target.info.bmiHeader.biHeight < 0 ? target.bits.first(half) : target.bits.last(half), 0);
}

// Its decoder delivers `m_pages`, at their own size whatever is wanted.
class ImageLoaderTest : public ManagerTest {
protected:
    ImageLoaderTest() {
        m_fake.on["GetImageInfo"] = [this](const Call& call) {
            // The multi-page flags are reported only with more than one page. The one-byte block
            // is counted by LiveObjects, so a loader that kept it would fail the check in the
            // destructor.
            call.At<IDPImageInfo>(1) = {.flags = 0x40u | (m_pages.size() > 1 ? m_multiPageFlags : 0),
                                        .formatCode = FormatCode("REAL"),
                                        .block = GlobalAlloc(GPTR, 1)};
            return 0;
        };
        m_fake.on["GetPageInfo"] = [this](const Call& call) {
            // An index past the last page is refused, so the number of pages can be found by
            // asking until this fails.
            if (call.IntAt(1) >= std::ssize(m_pages)) return -1;
            // A claimed size replaces the real one here but not in PageDecode, which lets a test
            // make the two disagree.
            const SIZE size = m_claimedSize.value_or(m_pages[call.IntAt(1)]->GetSize());
            call.At<IDPPageInfo>(2) = {m_pageFlags, static_cast<DWORD>(size.cx), static_cast<DWORD>(size.cy)};
            return 0;
        };
        m_fake.on["PageDecode"] = [this](const Call& call) {
            // Kept so that a test can see what the loader asked for.
            m_params = call.At<IDPDecodeParams>(1);
            call.At<IDPDecodeResult>(2) = {
                .flags = m_resultFlags, .dib = Pack(m_pages.at(m_params.page)), .rawInfo = &m_raw};
            return 0;
        };
    }

    // The image and the pages own counted objects, so both must go before the count is compared.
    ~ImageLoaderTest() override {
        m_image.reset();
        m_pages.clear();
        EXPECT_EQ(LiveObjects(), m_liveAtStart);
    }

    static std::size_t LiveObjects() {
        return platform::LiveGlobalBlockCount() + platform::LiveGdiObjectCount() + platform::LiveMetafileCount();
    }

    // Registering empties the fake's call list, so TakeCalls afterwards tells of this image alone.
    // The image made before is destroyed when the new one takes its place.
    IImage& NewImage(const wchar_t* name = L"x.FAK", bool extensionFlag = false) {
        RegisterDecoder(m_fake);
        return m_image.emplace(name, m_bytes, sizeof m_bytes, false, extensionFlag, *m_manager);
    }

    // Makes `page` the sole page and returns its 8-bit or deep result, or null if decoding fails.
    // It also checks that GetPageDIB(-1) is null exactly when the result has 16 bits per sample.
    CDIBPtr Decode(const CDIBPtr& page, const IImageDecodeOptions& options) {
        m_pages = {page};
        if (!NewImage().DecodePage(options)) return {};
        const RenderedPage& rendered = m_image->GetPage(0)->rendered;
        EXPECT_EQ(m_image->GetPageDIB(-1).IsNull(),
                  (rendered.dib ? rendered.dib : rendered.deepDib)->Is16BitPerSample());
        return rendered.dib ? rendered.dib : rendered.deepDib;
    }

    // Must stay the first member: members are initialised in order, and the count has to be read
    // before `m_pages` makes its first image.
    const std::size_t m_liveAtStart = LiveObjects();
    const BYTE m_bytes[3] = {};
    // The shared list ends in a blank, so one more name can simply be appended.
    FakePlugIn& m_fake = Install("a.vxp", kDecoderExports + "IDP_IsAutoRotated");
    std::vector<CDIBPtr> m_pages{NoiseImage(9, 7, PixelFormat::BGR24)};
    std::optional<SIZE> m_claimedSize;
    DWORD m_multiPageFlags = 1;  // Or 2, for frames.
    DWORD m_pageFlags = 0;
    DWORD m_resultFlags = 0;
    IDPRAWInfo m_raw{};
    IDPDecodeParams m_params{};
    std::optional<IImage> m_image;
};

// A box side of 0 sets no limit. Sides are rounded, 5 * 3 / 6 = 2.5 to 3, but do not fall below 1,
// as 1000 x 1 in a box of 10 shows, and an empty size comes back unchanged. In the last two cases
// 65536 * 65536 is 2^32 and 70000 * 65536 is larger still, so products held in 32 bits would wrap.
TEST(FitSizeInBox, KeepsProportionsAndNeverEnlarges) {
    const std::array<DWORD, 6> cases[] = {
        {0, 0, 400, 300, 400, 300},
        {160, 0, 400, 300, 160, 120},
        {0, 100, 400, 300, 133, 100},
        {999, 999, 40, 30, 40, 30},
        {10, 10, 1000, 1, 10, 1},
        {5, 5, 0, 30, 0, 30},
        {3, 9, 6, 5, 3, 3},
        {1000, 70000, 65536, 65536, 1000, 1000},
        {1000, 65536, 65536, 65536, 1000, 1000},
    };
    for (const auto& [boxWidth, boxHeight, width, height, fitWidth, fitHeight] : cases) {
        const SIZE size = FitSizeInBox(boxWidth, boxHeight, width, height);
        EXPECT_THAT((std::array{size.cx, size.cy}), ElementsAre(fitWidth, fitHeight)) << boxWidth;
    }
}

TEST_F(ImageLoaderTest, TheFormatIsThePlugInsUnlessTheExtensionDecides) {
    m_fake.on["OpenImage"] = [](const Call& call) {
        const auto& request = call.At<IDPOpenParams>(0);
        DWORD available = 0;
        // Answers 0, which is success, only if the request has flags of 1 and a read-ahead of 4
        // bytes succeeds with the 3 that `m_bytes` holds.
        return request.flags != 1 || request.readAhead(request.readAheadContext, 4, &available) || available != 3;
    };
    EXPECT_EQ(NewImage().GetFormat(), FormatCode("REAL"));
    // CloseImage is already in the list although the image still exists: asking for the format
    // does not leave the plug-in's image open.
    EXPECT_EQ(m_fake.TakeCalls(), "Init GetPlugInInfo OpenImage GetImageInfo GetPageInfo CloseImage");
    EXPECT_EQ(NewImage(L"x.fake", true).GetFormat(), FormatCode("FAKE"));
    // A name without a dot has no extension to look up and gives 1, not the code of the format
    // "fak".
    EXPECT_EQ(NewImage(L"fak", true).GetFormat(), 1u);
    EXPECT_EQ(NewImage(L"x.png").GetFormat(), 0u);
    EXPECT_FALSE(m_image->DecodePage({}));
    EXPECT_EQ(m_image->LastResult(), -6);
    // The list was emptied at registration, so neither making this image nor trying to decode it
    // reached the plug-in.
    EXPECT_EQ(m_fake.TakeCalls(), "");
}

// The three pages differ in size and depth, so that a mixed-up index would show. A later decode of
// the first page alone must replace that page and leave the others as they were.
TEST_F(ImageLoaderTest, DecodesAllPagesAndThenTheFirstAgain) {
    m_pages = {m_pages[0], NoiseImage(4, 3, PixelFormat::Gray16), NoiseImage(5, 2, PixelFormat::Indexed8)};
    m_resultFlags = 2 | 4 | 8;
    m_pageFlags = 2 | 16;
    IImage& image = NewImage();
    ASSERT_TRUE(image.DecodePage({.allPages = true}));
    EXPECT_EQ(image.ImageInfo().pageCount, 3u);
    EXPECT_TRUE(SameImage(image.GetPageDIB(0), m_pages[0]));
    // A page of 16 bits per sample is held as `deepDib` alone, so the ordinary getter has nothing
    // to give.
    EXPECT_FALSE(image.GetPageDIB(1));
    EXPECT_TRUE(SameImage(image.GetPage(1)->rendered.deepDib, m_pages[1]));
    EXPECT_FALSE(image.GetPage(2)->rendered.deepDib);
    EXPECT_EQ(image.GetPage(2)->flags, 1u | 4 | 16 | 32 | 64 | 128 | 256);
    // No behaviour is set for IsAutoRotated yet, so Dispatch answers 0.
    EXPECT_TRUE(image.GetPage(2)->autoRotated);

    // Only an answer of 0 means that the plug-in turned the page itself.
    m_fake.on["IsAutoRotated"] = Answer(1);
    ASSERT_TRUE(image.DecodePage({.boxWidth = 3}));
    EXPECT_EQ(image.ImageInfo().pageCount, 3u);
    // The first page is 9 x 7, and 7 * 3 / 9 = 2.33 gives 2.
    EXPECT_EQ(image.GetPage(0)->size, (SIZE{3, 2}));
    EXPECT_FALSE(image.GetPage(0)->autoRotated);
    EXPECT_TRUE(SameImage(image.GetPageDIB(2), m_pages[2]));
    image.ReleasePage(2);
    // Releasing drops the other flags that the decoded page had; 16 and 32 stay.
    EXPECT_EQ(image.GetPage(2)->flags, 16u | 32);
    // Index 2 was just released and index 3 lies past the last page; both must give null.
    EXPECT_FALSE(image.GetPageDIB(2) || image.GetPageDIB(3));
}

// All pages are decoded only of an image that says it has several pages or frames.
TEST_F(ImageLoaderTest, AllPagesOfAnImageWithOnePageAreItsFirst) {
    m_pages = {m_pages[0], m_pages[0]};
    for (const DWORD flags : {0, 1, 2}) {
        m_multiPageFlags = flags;
        ASSERT_TRUE(NewImage().DecodePage({.allPages = true})) << flags;
        EXPECT_EQ(m_image->ImageInfo().pageCount, flags ? 2u : 1u) << flags;
        EXPECT_EQ(!m_image->GetPageDIB(1), flags == 0) << flags;
    }
}

// Puts one fault at a time into an entry point and checks the failure, its code and that the
// plug-in's image is still closed. The second page is there so that a fault can strike after the
// first was described.
TEST_F(ImageLoaderTest, NoFailureOfThePlugInPassesForSuccess) {
    m_pages.push_back(m_pages[0]);
    const auto deliver = [this](int code, std::size_t missingBytes) -> Behaviour {
        return [=, this](const Call& call) {
            // The image is delivered even with a failing code, so the leak check also covers a
            // block that comes with an error.
            return call.At<IDPDecodeResult>(2).dib = Pack(m_pages[0], missingBytes), code;
        };
    };
    // A copy, because the loop replaces the entry in `on`; looking it up there from the third case
    // would call that case again.
    const Behaviour describePage = m_fake.on["GetPageInfo"];
    // An error code from the information calls comes through unchanged, as does -11 from
    // PageDecode, while -7 from PageDecode becomes -1. An exception gives -14 in GetPageInfo but
    // -1 in PageDecode. An image one byte short, or none with an answer of 0, is a failure too.
    const std::tuple<std::string, Behaviour, int> cases[] = {
        {"GetImageInfo", Answer(-7), -7},
        {"GetPageInfo", Answer(-9), -9},
        {"GetPageInfo", [&](const Call& call) { return call.IntAt(1) == 1 ? Throw(call) : describePage(call); }, -14},
        {"PageDecode", deliver(-11, 0), -11},
        {"PageDecode", deliver(-7, 0), -1},
        {"PageDecode", deliver(0, 1), -1},
        {"PageDecode", Answer(0), -1},
        {"PageDecode", Throw, -1},
    };
    for (const auto& [entry, behaviour, expected] : cases) {
        const Behaviour sound = std::exchange(m_fake.on[entry], behaviour);
        // The result of Open is ignored on purpose: whether or not it failed, DecodePage has to
        // report the failure.
        NewImage().Open();
        EXPECT_FALSE(m_image->DecodePage({.allPages = true})) << entry;
        EXPECT_EQ(m_image->LastResult(), expected) << entry;
        EXPECT_THAT(m_fake.TakeCalls(), testing::EndsWith("CloseImage"));
        // Restored so that the next case has a single fault.
        m_fake.on[entry] = sound;
    }
}

// Asking for 64 bits does not keep a deep page deep; `fullDepth` does, and then the box is
// ignored, so the width stays 40. With `keepRAWInfo` the box is ignored as well. A box height of 6
// on a 40 x 30 page gives a width of 40 * 6 / 30 = 8.
TEST_F(ImageLoaderTest, APageEndsInTheSizeAndDepthAskedFor) {
    using enum PixelFormat;
    const struct {
        PixelFormat source;
        IImageDecodeOptions options;
        PixelFormat format;
        LONG width;
    } cases[] = {
        {BGR24, {.boxWidth = 20}, BGR24, 20},
        {Gray8, {.boxHeight = 6}, Gray8, 8},
        {BGRA32, {}, BGR24, 40},
        {BGRA32, {.boxWidth = 20, .bitsPerPixel = 32}, BGRA32, 20},
        {RGBA64, {.bitsPerPixel = 64}, BGR24, 40},
        {RGBA64, {.boxWidth = 20, .fullDepth = true}, RGBA64, 40},
        {Gray16, {.boxWidth = 20, .nearestResize = true}, Gray16, 20},
        {BGR24, {.bitsPerPixel = 16}, RGB555, 40},
        {BGR24, {.bitsPerPixel = 8, .ditherMode = ReduceDither::MedianCut}, Indexed8, 40},
        {Gray8, {.bitsPerPixel = 8, .palette = true}, Indexed8, 40},
        {BGR24, {.boxWidth = 20, .keepRAWInfo = true}, BGR24, 40},
    };
    for (const auto& [source, options, format, width] : cases) {
        const UnitColor color{0.4, 0.4, 0.4, 1};
        const CDIBPtr result = Decode(FlatImage(40, 30, source, color), options);
        ASSERT_TRUE(result) << testing::PrintToString(source);
        EXPECT_EQ(result->GetFormat(), format);
        EXPECT_EQ(result->GetSize(), (SIZE{width, width * 3 / 4}));
        // 0.4 * 255 = 102. A flat page is not changed by scaling, so 1 is enough for rounding,
        // while reduced depths need more room.
        EXPECT_NEAR(result->GetPixel(3, 3).rgbtGreen, 102, result->GetBitCount() <= 16 ? 40 : 1);
    }
    // A depth of 4 bits cannot be asked for, and the decode fails.
    EXPECT_FALSE(Decode(m_pages[0], {.bitsPerPixel = 4}));
}

// The page is 80 x 40 but claims 20 x 20. Without a box the claim is the target. With a box of 10,
// mode 3 keeps the proportions of the decoded page, 10 x 5, and mode 1 those of the claim, 10 x
// 10. A claim of 0 x 0 is passed over in favour of the decoded size.
TEST_F(ImageLoaderTest, APageLargerThanItClaimsIsShrunk) {
    const CDIBPtr page = SceneImage(80, 40, PixelFormat::BGR24);
    m_claimedSize = SIZE{20, 20};
    EXPECT_EQ(Decode(page, {.mode = 0, .keepSize = false})->GetSize(), (SIZE{20, 20}));
    EXPECT_EQ(Decode(page, {.boxWidth = 10, .mode = 3, .keepSize = false})->GetSize(), (SIZE{10, 5}));
    EXPECT_EQ(Decode(page, {.boxWidth = 10, .mode = 1, .keepSize = false})->GetSize(), (SIZE{10, 10}));
    m_claimedSize = SIZE{0, 0};
    EXPECT_EQ(Decode(page, {.boxWidth = 10})->GetSize(), (SIZE{10, 5}));
}

TEST_F(ImageLoaderTest, AppliesGammaAndUndoesPremultiplication) {
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::Gray8}) {
        // A gamma of 2 takes the square root: 0.25 becomes 0.5, and half of 255 is cut to 127.
        EXPECT_EQ(Decode(FlatImage(4, 4, format, {0.25, 0.25, 0.25, 1}), {.gamma = 2})->GetPixel(0, 0).rgbtRed, 127);
    }
    const CDIBPtr page = FlatImage(4, 4, PixelFormat::BGRA32, {0.2, 0.2, 0.2, 0.4});
    const IImageDecodeOptions options{.bitsPerPixel = 32, .unpremultiply = true, .extraRequest = true};
    EXPECT_TRUE(SameImage(Decode(page, options), page));
    // The options reach the decoder as request flags, yet the page above came back unchanged
    // because the result did not carry 0x10.
    EXPECT_EQ(m_params.flags, 4u | 8);
    m_resultFlags = 0x10;
    // The stored colour is 0.2 * 255 = 51 and alpha 0.4 * 255 = 102, so dividing gives 51 / 102 *
    // 255 = 127.5.
    EXPECT_NEAR(PixelAt(Decode(page, options), 0, 0)[0], 127.5, 1);
}

// The metafile blackens the top half and leaves the rest to the background, so the first and last
// rows tell the row order. Full depth draws at four times the size unless supersampling is off,
// and a pixel budget sets the size instead of the box.
TEST_F(ImageLoaderTest, AMetafileIsPlayedOnTheWindowColourInEitherRowOrder) {
    m_claimedSize = SIZE{100, 50};
    m_pageFlags = 0x10;
    m_fake.on["PageDecode"] = [](const Call& call) {
        return call.At<IDPDecodeResult>(2).metafile = CreateEnhMetaFile(PlayBlackTop, nullptr, nullptr), 0;
    };
    const std::pair<IImageDecodeOptions, SIZE> cases[] = {
        {{}, {100, 50}},
        {{.topDown = true}, {100, -50}},
        {{.fullDepth = true}, {400, 200}},
        {{.supersampleMetafiles = false, .fullDepth = true}, {100, 50}},
        // Sides of 100 and 50 times the root of budget / 5000, truncated: 2 exactly, 1.549 and 1.732.
        {{.boxWidth = 10, .pixelBudget = 20000}, {200, 100}},
        {{.boxWidth = 10, .pixelBudget = 12000}, {154, 77}},
        {{.boxWidth = 10, .pixelBudget = 15000}, {173, 86}},
    };
    for (const auto& [options, size] : cases) {
        const CDIBPtr result = Decode(m_pages[0], options);
        const BITMAPINFOHEADER& header = result->GetBitmapInfo()->bmiHeader;
        // Read from the header because a top-down image has a negative height there.
        EXPECT_EQ((SIZE{header.biWidth, header.biHeight}), size);
        // Row 0 is the first in memory: the black top of a top-down image, the white bottom of the
        // other kind.
        EXPECT_EQ(result->GetRow(0)[0], options.topDown ? 0 : 255);
        EXPECT_EQ(result->GetRow(result->GetHeight() - 1)[0], options.topDown ? 255 : 0);
    }
    // Leaving the metafile undrawn counts as success, though the page then has no bitmap.
    ASSERT_TRUE(NewImage().DecodePage({.renderMetafiles = false}));
    EXPECT_FALSE(m_image->GetPageDIB(0));
    EXPECT_EQ(m_image->GetPage(0)->flags, 1u | 2 | 16);
    // At 24 bits a row of 0x7FFFFFFF pixels would need over 6 GB, so the decode has to fail and
    // not work with a wrapped size.
    m_claimedSize = SIZE{0x7FFFFFFF, 3};
    EXPECT_FALSE(NewImage().DecodePage({}));
}

// Its pages come with the RAW information of `m_camera`.
class RAWLoaderTest : public ImageLoaderTest {
protected:
    RAWLoaderTest() {
        platform::StoreText(m_fake.info.name, "A raw plug-in");
        m_resultFlags = IDPDecodeResult::kHasRAWInfo;
        // `sampleLayout` is a copy of the camera but `renderParams` points into it, so a test that
        // changes the layout must do so in `m_raw`.
        m_raw = {.flags = 0xFF,
                 .settingsText = u"<curves/>",
                 .asShotMultipliers = {1, 1, 1, 1},
                 .sampleLayout = m_camera,
                 .renderParams = &m_camera.renderParams};
    }
    // The hook is global and would otherwise act on the tests that follow.
    ~RAWLoaderTest() override { DevelopSourceHook = nullptr; }

    RAWRenderSettings m_camera = SRGBCamera();
};

// Four patches, each 40 wide, lie side by side. A turn of 90 brings the left edge to the top, so
// patch n is found around row 40 * n + 20, at its centre and away from the edges where the mosaic
// mixes neighbours.
TEST_F(RAWLoaderTest, DevelopsAMosaicOfKnownPatches) {
    const UnitColor patches[] = {{0.5, 0.5, 0.5, 1}, {0.7, 0.4, 0.3, 1}, {0.2, 0.5, 0.3, 1}, {0.3, 0.35, 0.7, 1}};
    const CDIBPtr chart = PaintImage(160, 40, PixelFormat::RGBA64, [&](int x, int) { return patches[x / 40]; });
    m_raw.rotation = 90;
    m_claimedSize = {40, 160};

    const CDIBPtr page = Decode(RawMosaicOf(chart), {});
    ASSERT_TRUE(page);
    ASSERT_EQ(page->GetSize(), (SIZE{40, 160}));
    for (int patch = 0; patch < 4; ++patch) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(PixelAt(page, 20, 40 * patch + 20)[c], patches[patch][c] * 255, 2) << patch;
    }
}

// Only 90 and 270 swap the sides, so 180 leaves the flag clear. An undeveloped page is not turned
// and has no flag at any rotation.
TEST_F(RAWLoaderTest, MarksAPageThatItTurnedOnItsSide) {
    const CDIBPtr mosaic = RawMosaicOf(SceneImage(32, 32, PixelFormat::RGBA64));
    for (const int rotation : {0, 90, 180, 270}) {
        m_raw.rotation = rotation;
        for (const bool undeveloped : {false, true}) {
            ASSERT_TRUE(Decode(mosaic, {.keepRAWInfo = undeveloped}));
            EXPECT_EQ((m_image->GetPage(0)->flags & IImage::Page::kTurned) != 0, rotation % 180 != 0 && !undeveloped)
                << rotation;
        }
    }
}

TEST_F(RAWLoaderTest, TurnsATopDownPageTheSameWay) {
    const CDIBPtr brightLeft = RawMosaicOf(PaintImage(32, 32, PixelFormat::RGBA64, [](int x, int) {
        return x < 16 ? UnitColor{1, 1, 1, 1} : UnitColor{};
    }));
    BITMAPINFO info = *brightLeft->GetBitmapInfo();
    // A negative height makes the page top-down. The bright half is on the left in either row
    // order, so it must end up at the top after the turn.
    info.bmiHeader.biHeight = -32;
    m_raw.rotation = 90;

    const CDIBPtr page = Decode(CDIBPtr(std::make_unique<CDIB>(info, brightLeft)), {});
    ASSERT_TRUE(page);
    // Row 0 is the top only in a top-down result; otherwise the top is the last of the 32 rows.
    const int topRow = page->IsTopDown() ? 0 : 31;
    EXPECT_GT(page->GetRow(topRow)[0], 250);
    EXPECT_LT(page->GetRow(31 - topRow)[0], 5);
}

TEST_F(RAWLoaderTest, TheHalfSizeLevelScalesTheRadii) {
    // Serves both as the hook and to fill `params` below, so that the loader and the direct call
    // develop with the same settings.
    static constexpr auto kSharpen = [](CDevelopParams& params, SIZE size, CDIBPtr) {
        ControlNamed("Sharpening").apply(params, size);
        params.Sharpening.Radius = 8;
    };
    DevelopSourceHook = kSharpen;
    const CDIBPtr mosaic = RawMosaicOf(SceneImage(48, 32, PixelFormat::RGBA64));
    CDevelopParams params(true);
    kSharpen(params, {}, {});
    CDevelopRenderContext context = RawContext();
    context.eightBitOutput = true;
    const CDIBPtr fullSize = Develop(mosaic, params, context);

    // The scale is one over two to the power of the level, 0.25 for level 2; a negative level
    // counts as 0.
    for (const auto& [level, scale] : {std::pair{-1, 1.0}, {0, 1.0}, {1, 0.5}, {2, 0.25}}) {
        m_raw.sampleLayout.halfSizeLevel = level;
        context.renderScale = scale;
        const CDIBPtr page = Decode(mosaic, {});
        EXPECT_TRUE(SameImage(page, Develop(mosaic, params, context))) << level;
        // Shows that the scale changes the picture at all; without this the comparison above could
        // pass while the level was ignored.
        EXPECT_EQ(MaxDifference(page, fullSize) > 0, level > 0);
    }
}

TEST_F(ImageLoaderTest, TakesTheFlaggedPartsOfTheRAWInformation) {
    CRAWRenderParams camera;
    camera.whiteLevel = 15000;
    // Longer than the 260 characters that are kept, to show that the name is cut.
    camera.SetOutputProfileName(std::wstring(300, L'é'));
    platform::StoreText(m_fake.info.name, "A raw plug-in");
    m_resultFlags = 1;
    m_raw = {.settingsText = u"<curves/>",
             .asShotMultipliers = {2, 1, 3, 1},
             .sampleLayout = {.blackLevel = 64, .halfSizeLevel = 0},
             .shotText2 = u"Lens",
             .rotation = 270,
             .renderParams = &camera,
             .channelMultipliers = {5}};

    m_raw.flags = 0xFF;
    ASSERT_TRUE(Decode(m_pages[0], {.keepRAWInfo = true}));
    ASSERT_TRUE(m_image->HasRAWInfo());
    const RAWRenderSettings all = m_image->RAWInfo().settings;
    EXPECT_EQ(m_image->RAWInfo().settingsText, L"<curves/>");
    EXPECT_THAT((std::array{all.blackLevel, all.rotation, all.renderParams.whiteLevel}), ElementsAre(64, 270, 15000));
    EXPECT_EQ(all.channelMultipliers[0], 5);
    EXPECT_EQ(all.renderParams.OutputProfileName(), std::wstring(260, L'é'));

    // With this flag alone neither the multiplier of 5 nor the rotation of 270 is taken, so the
    // sum is 0.
    m_raw.flags = 0x80;
    ASSERT_TRUE(Decode(m_pages[0], {.keepRAWInfo = true}));
    EXPECT_EQ(m_image->RAWInfo().settings.channelMultipliers[0] + m_image->RAWInfo().settings.rotation, 0);

    // These flags bring the shot's text and multipliers without counting as RAW information. The
    // width stays 9 despite the box of 3.
    m_raw.flags = 0x2 | 0x4 | 0x8;
    EXPECT_EQ(Decode(m_pages[0], {.boxWidth = 3, .mode = 5, .nativeSize = true})->GetWidth(), 9);
    EXPECT_FALSE(m_image->HasRAWInfo());
    EXPECT_EQ(m_image->RAWInfo().settings.shot.texts[1], L"Lens");
    EXPECT_THAT(m_image->RAWInfo().settings.shot.asShotMultipliers, ElementsAre(2, 1, 3, 1));
}

// For 15 x 13 the target is 4 x 3: 15 / 4 is 3, but 13 / 3 is 4, which is enough to sharpen.
// Indexed and 4-bit grey pages do not follow a request for the nearest pixel and are averaged.
TEST_F(ImageLoaderTest, APageShrunkByMoreThanThreeTimesIsSharpened) {
    using enum PixelFormat;
    using enum ResizeMode;
    // The page's size over the target's, in whole numbers, decides; either side may. The size is the one that the
    // page information gives, which may differ from the decoded image's.
    const struct {
        PixelFormat format;
        SIZE page;
        IImageDecodeOptions options;
        SIZE target;
        ResizeMode mode;
        std::optional<SIZE> pageInfo = std::nullopt;
    } cases[] = {
        {BGR24, {16, 16}, {.boxWidth = 4, .boxHeight = 4}, {4, 4}, AverageSharpened},
        {BGR24, {15, 15}, {.boxWidth = 4, .boxHeight = 4}, {4, 4}, Average},
        {BGR24, {12, 12}, {.boxWidth = 4, .boxHeight = 4}, {4, 4}, Average},
        {BGR24, {15, 13}, {.boxWidth = 4, .boxHeight = 4}, {4, 3}, AverageSharpened},
        {BGR24, {13, 15}, {.boxWidth = 4, .boxHeight = 4}, {3, 4}, AverageSharpened},
        {BGR24, {16, 16}, {.boxWidth = 4, .nearestResize = true}, {4, 4}, Nearest},
        {Gray8, {16, 16}, {.boxWidth = 4, .nearestResize = true}, {4, 4}, Nearest},
        {Indexed8, {16, 16}, {.boxWidth = 4, .nearestResize = true}, {4, 4}, AverageSharpened},
        {Gray4, {16, 16}, {.boxWidth = 4, .nearestResize = true}, {4, 4}, AverageSharpened},
        {BGR24, {12, 12}, {.boxWidth = 4, .boxHeight = 4}, {4, 4}, AverageSharpened, SIZE{16, 16}},
        {BGR24, {16, 16}, {.boxWidth = 4, .boxHeight = 4}, {4, 4}, Average, SIZE{15, 15}},
    };
    for (const auto& [format, page, options, target, mode, pageInfo] : cases) {
        SCOPED_TRACE(testing::Message() << page.cx << " x " << page.cy << " " << testing::PrintToString(format));
        m_claimedSize = pageInfo;
        const CDIBPtr source = NoiseImage(page.cx, page.cy, format);
        const CDIBPtr expected = CResample::ResizeDIB(source, target, mode);
        ASSERT_TRUE(expected);
        // If two modes gave the same image the case could not tell which one was used, so the
        // noise page must separate them.
        for (const ResizeMode other : {Average, AverageSharpened, Nearest}) {
            if (other != mode) {
                ASSERT_FALSE(SameImage(CResample::ResizeDIB(source, target, other), expected));
            }
        }
        EXPECT_TRUE(SameImage(Decode(source, options), expected));
    }
}

// The claim is square, so it shows which size gives the proportions: 17 * 7 / 30 = 3.97 rounds to
// 4, while `keepSize` follows the claim to 7 x 7. A side of 2 * 10 / 100 = 0.2 is raised to 1. A
// box of 30 leaves the page whole although it claims only 20.
TEST_F(ImageLoaderTest, AFullSizePageFitsTheBoxInItsOwnProportionsWithRoundedSides) {
    m_claimedSize = SIZE{20, 20};
    const struct {
        SIZE page;
        IImageDecodeOptions options;
        SIZE size;
    } cases[] = {
        {{30, 17}, {.boxWidth = 7, .mode = 0, .keepSize = false}, {7, 4}},
        {{17, 30}, {.boxHeight = 7, .mode = 3, .keepSize = false}, {4, 7}},
        {{30, 17}, {.boxWidth = 7, .boxHeight = 5, .mode = 0, .keepSize = false}, {7, 4}},
        {{17, 30}, {.boxWidth = 5, .boxHeight = 7, .mode = 3, .keepSize = false}, {4, 7}},
        {{100, 2}, {.boxWidth = 10, .mode = 0, .keepSize = false}, {10, 1}},
        {{30, 17}, {.boxWidth = 30, .mode = 0, .keepSize = false}, {30, 17}},
        {{30, 17}, {.boxWidth = 7, .mode = 0, .keepSize = true}, {7, 7}},
    };
    for (const auto& [page, options, size] : cases) {
        const CDIBPtr result = Decode(NoiseImage(page.cx, page.cy, PixelFormat::BGR24), options);
        ASSERT_TRUE(result) << page.cx << " x " << page.cy;
        EXPECT_EQ(result->GetSize(), size) << options.boxWidth << " x " << options.boxHeight;
    }
}

// Asking for `palette` overrides median cut with error diffusion and its 240 colours. At 16 bits
// there is no colour table, so the count is 0.
TEST_F(ImageLoaderTest, AnEightBitPageTakes240ColoursOr236ByMedianCut) {
    using enum ReduceDither;
    const CDIBPtr page = SceneImage(40, 30, PixelFormat::BGR24);
    const struct {
        IImageDecodeOptions options;
        ReduceDither dither;
        int colors;
    } cases[] = {
        {{.bitsPerPixel = 8, .ditherMode = None}, None, 240},
        {{.bitsPerPixel = 8, .ditherMode = Ordered}, Ordered, 240},
        {{.bitsPerPixel = 8, .ditherMode = ErrorDiffusion}, ErrorDiffusion, 240},
        {{.bitsPerPixel = 8, .ditherMode = MedianCut}, MedianCut, 236},
        {{.bitsPerPixel = 8, .ditherMode = MedianCut, .palette = true}, ErrorDiffusion, 240},
        {{.bitsPerPixel = 16, .ditherMode = None}, None, 0},
    };
    for (const auto& [options, dither, colors] : cases) {
        SCOPED_TRACE(static_cast<int>(options.ditherMode));
        const CDIBPtr expected = ReduceColors(page, dither, static_cast<int>(options.bitsPerPixel), colors);
        ASSERT_TRUE(expected);
        const CDIBPtr result = Decode(page, options);
        EXPECT_TRUE(SameImage(result, expected));
        EXPECT_EQ(result->GetNumColors(), colors);
    }
}

}  // namespace
}  // namespace ovk::test

#include "tests/plugin/plugin_test.h"
#include "tests/support/jpeg_files.h"

namespace ovk::test {
namespace {

using Geometry = PlugInTest;

HeifItem JpegItem(std::uint32_t id, int width, int height, PixelFormat format = PixelFormat::BGR24) {
    return {id, "jpeg", EncodeJpeg(SceneImage(width, height, format)), {SpatialExtentBox(width, height)}};
}

TEST_F(Geometry, CropsThenRotatesThenMirrors) {
    const struct {
        std::vector<Bytes> properties;
        SIZE size;
        POINT (*source)(int x, int y);
        bool turned = false;
    } cases[] = {
        {{RotationBox(0)},
         {64, 48},
         [](int x, int y) {
             return POINT{x, y};
         }},
        {{RotationBox(1)},
         {48, 64},
         [](int x, int y) {
             return POINT{63 - y, x};
         },
         true},
        {{RotationBox(2)},
         {64, 48},
         [](int x, int y) {
             return POINT{63 - x, 47 - y};
         },
         true},
        {{RotationBox(3)},
         {48, 64},
         [](int x, int y) {
             return POINT{y, 47 - x};
         },
         true},
        {{MirrorBox(0)},
         {64, 48},
         [](int x, int y) {
             return POINT{x, 47 - y};
         },
         true},
        {{MirrorBox(1)},
         {64, 48},
         [](int x, int y) {
             return POINT{63 - x, y};
         },
         true},
        {{MirrorBox(0xFF)},
         {64, 48},
         [](int x, int y) {
             return POINT{63 - x, y};
         },
         true},
        {{CleanApertureBox(64, 48, 0, 0)},
         {64, 48},
         [](int x, int y) {
             return POINT{x, y};
         }},
        {{CleanApertureBox(32, 24, 0, 0)},
         {32, 24},
         [](int x, int y) {
             return POINT{x + 16, y + 12};
         }},
        {{CleanApertureBox(122, 90, -3, -3, 2)},
         {61, 45},
         [](int x, int y) {
             return POINT{x, y};
         }},
        {{CleanApertureBox(206, 102, 30, 50, 10)},
         {20, 10},
         [](int x, int y) {
             return POINT{x + 24, y + 23};
         }},
        {{CleanApertureBox(67, 20, 0, 20)},
         {67, 20},
         [](int x, int y) {
             return POINT{x - 2, y + 34};
         }},
        {{CleanApertureBox(8, 8, INT32_MIN, INT32_MAX)},
         {8, 8},
         [](int, int) {
             return POINT{-1, -1};
         }},
        {{MirrorBox(1), RotationBox(1), CleanApertureBox(20, 10, 2, -9)},
         {10, 20},
         [](int x, int y) {
             return POINT{43 - y, 19 - x};
         },
         true},
    };
    const HeifItem picture = PositionItem(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const auto image = Open({.items = {With(picture, c.properties)}});
        EXPECT_EQ(PageSize(image.get()), c.size);
        EXPECT_EQ(plugIn.IsAutoRotated(image.get()), kFailure);
        EXPECT_TRUE(
            SameImage(Decode(image.get()).image, Expected(c.size.cx, c.size.cy, [&](int x, int y) {
                          const POINT at = c.source(x, y);
                          return at.x >= 0 && at.x < 64 && at.y >= 0 && at.y < 48 ? Rgba{at.x, at.y, 255} : Rgba{};
                      })));
        EXPECT_EQ(plugIn.IsAutoRotated(image.get()), c.turned ? kSuccess : kFailure);
    }
}

TEST_F(Geometry, AGridEqualsTheSamePictureAsOneItem) {
    const auto part = [](std::uint32_t id, int left, int top, int width, int height) {
        return EncodeHevcItem(id, {.width = width, .height = height, .chroma = Chroma::Quarter}, [=](int x, int y) {
            return std::array{(x + left) * (y + top) % 256, 2 * (x + left), 3 * (y + top)};
        });
    };
    HeifFile grid{.items = {GridItem(1, 3, 2, 90, 50)}, .references = {{"dimg", 1, {7, 6, 5, 4, 3, 2}}}};
    for (int i = 0; i < 6; ++i) grid.items.push_back(Hidden(part(7 - i, i % 3 * 32, i / 3 * 32, 32, 32)));
    EXPECT_TRUE(SameImage(Decode(grid).image, Decode({.items = {part(1, 0, 0, 90, 50)}}).image));
}

TEST_F(Geometry, AnOverlayPlacesLaterSourcesOverEarlierOnesAndItsFill) {
    for (const int fieldSize : {2, 4}) {
        Bytes layout = Concat({U8(0), U8(fieldSize == 4), U16(0x12FF), U16(0x3480), U16(0x5600), U16(0xFFFF)});
        for (const int field : {1, 1, -2, -3, 10, 8}) Append(layout, BigEndian(field, fieldSize));
        const Decoded decoded = Decode({.items = {{1, "iovl", layout, {SpatialExtentBox(25, 30)}},
                                                  PositionItem(2, 16, 16, 2),
                                                  PositionItem(3, 16, 16, 3)},
                                        .references = {{"dimg", 1, {2, 3}}}});
        EXPECT_TRUE(SameImage(decoded.image, Expected(25, 30, [](int x, int y) {
                                  if (x >= 10 && y >= 8 && y < 24) return Rgba{x - 10, y - 8, 3};
                                  return x < 14 && y < 13 ? Rgba{x + 2, y + 3, 2} : Rgba{0xFF, 0x80, 0x00};
                              })));
    }
}

TEST_F(Geometry, AnIdentityItemAddsItsTransformsToThoseOfItsSource) {
    const Decoded decoded =
        Decode({.items = {{1, "iden", {}, {RotationBox(1)}}, With(PositionItem(2), {RotationBox(1)})},
                .references = {{"dimg", 1, {2}}}});
    EXPECT_TRUE(SameImage(decoded.image, Expected(64, 48, [](int x, int y) { return Rgba{63 - x, 47 - y, 255}; })));

    // Of two derivations from one item, the first counts.
    const Decoded first = Decode({.items = {{1, "iden"}, PositionItem(2, 64, 48, 10), PositionItem(3, 64, 48, 200)},
                                  .references = {{"dimg", 1, {2}}, {"dimg", 1, {3}}}});
    EXPECT_TRUE(SameImage(first.image, Expected(64, 48, [](int x, int y) { return Rgba{x, y, 10}; })));
}

TEST_F(Geometry, JpegPagesAndTilesHaveThePixelsOfTheJpegLibrary) {
    const HeifItem color = JpegItem(2, 40, 30);
    const HeifItem grey = JpegItem(3, 40, 30, PixelFormat::Gray8);
    const auto image = Open({.items = {GridItem(1, 2, 1, 80, 30), color, grey}, .references = {{"dimg", 1, {2, 3}}}});
    const CDIBPtr grid = Decode(image.get(), {.wantedWidth = 10, .wantedHeight = 10, .mode = kScaledPage}).image;
    ASSERT_TRUE(grid);
    EXPECT_TRUE(SameImage(Window(grid, {0, 0, 40, 30}), ReferenceDecodeJpeg(color.data)));
    EXPECT_TRUE(SameImage(Window(grid, {40, 0, 80, 30}), ReferenceDecodeJpeg(grey.data)));
    EXPECT_TRUE(SameImage(Decode(image.get(), {.page = 2, .mode = kPage}).image, ReferenceDecodeJpeg(grey.data)));
}

TEST_F(Geometry, TheModeChoosesTheItemAndWhetherAJpegIsScaled) {
    HeifItem damaged = JpegItem(3, 80, 60);
    damaged.data.resize(10);
    const HeifFile plain{.items = {JpegItem(1, 160, 120)}};
    const HeifFile cropped{.items = {{1, "iden", {}, {CleanApertureBox(100, 90, 0, 0)}}, JpegItem(2, 160, 120)},
                           .references = {{"dimg", 1, {2}}}};
    const HeifFile both{.items = {JpegItem(1, 160, 120), With(PositionItem(2), {CleanApertureBox(150, 110, 0, 0)}),
                                  JpegItem(3, 80, 60)},
                        .references = {{"thmb", 2, {1}}, {"thmb", 3, {1}}}};
    HeifFile fallback = both;
    fallback.items[2] = damaged;
    const struct {
        const HeifFile& file;
        DWORD mode;
        SIZE size;
    } cases[] = {
        {both, kThumbnail, {40, 30}},   {both, kEitherUnscaled, {80, 60}},    {both, kEither, {40, 30}},
        {both, kPage, {160, 120}},      {plain, kEitherUnscaled, {160, 120}}, {plain, kEither, {40, 30}},
        {plain, kScaledPage, {40, 30}}, {cropped, kScaledPage, {100, 90}},    {fallback, kThumbnail, {64, 48}},
    };
    for (const auto& c : cases) {
        const CDIBPtr image = Decode(c.file, {.wantedWidth = 40, .wantedHeight = 40, .mode = c.mode}).image;
        EXPECT_TRUE(image && image->GetSize() == c.size) << &c - cases;
    }
    // Only a JPEG thumbnail that fails gives way to a coded one.
    HeifFile brokenIdentity = both;
    brokenIdentity.items[2] = {3, "iden"};
    brokenIdentity.items.push_back({4, "mime"});
    brokenIdentity.references.push_back({"dimg", 3, {4}});
    EXPECT_EQ(Decode(brokenIdentity, {.mode = kThumbnail}).result, kInvalidFile);
}

}  // namespace
}  // namespace ovk::test

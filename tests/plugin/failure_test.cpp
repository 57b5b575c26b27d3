/*
 * Feeds the plug-in faulty, hostile or merely unusual files and checks that each ends in the
 * expected result code. Chain builds files whose items derive from one another, and WithLocations
 * builds files whose item data is scattered over extents. Allocation filters stand in for a lack
 * of memory and also count large requests. The last test decodes from several threads at once.
 */
#include <numeric>
#include <thread>

#include "common/pimage/image/progress.h"
#include "tests/plugin/plugin_test.h"

namespace ovk::test {
namespace {

using Failure = PlugInTest;

// Item 1 derives from item 2 and so on, each `sources` times, down to a picture.
HeifFile Chain(std::uint32_t length, const HeifItem& link, std::size_t sources) {
    // The picture is the first entry of the list but has the highest ID, length + 1.
    HeifFile file{.items = {PositionItem(length + 1, 16, 16)}};
    for (std::uint32_t id = 1; id <= length; ++id) {
        file.items.push_back(Renumbered(link, id));
        // Round brackets make this `sources` copies of the next ID. With two sources and a length
        // of 25, the picture would be reached 2^25 times, over 33 million, so following each path
        // must be cut short.
        file.references.push_back({"dimg", id, std::vector(sources, id + 1)});
    }
    return file;
}

TEST_F(Failure, EachFaultOfAFileHasItsResultCode) {
    const HeifItem good = PositionItem(1);
    const HeifItem tile = Renumbered(good, 2);
    // Keeps the sound item's properties, so that only the data is at fault.
    const auto withData = [&](const Bytes& data) { return HeifItem{1, "hvc1", data, good.properties}; };
    // Skips the four-byte length in front of the first unit; the case below puts a matching new
    // one before the shortened data.
    const Bytes firstHalf(good.data.begin() + 4, good.data.begin() + std::ssize(good.data) / 2);
    // Broken structure, such as a missing primary item or a short overlay, already fails on
    // opening. A missing tile or a unit length that doesn't fit the data gives kFailure, and
    // picture data or sizes that can't be used give kInvalidFile. The wrapping grid's area times
    // three bytes exceeds 64 bits, and the aperture below a pixel is 1/2 wide.
    const struct {
        const char* name;
        HeifFile file;
        int result;
    } cases[] = {
        {"sound", {.items = {good}, .wideIDs = true}, kSuccess},
        {"no primary", {.primary = 9, .items = {good}}, kOpenFailed},
        {"only hidden", {.items = {Hidden(good)}}, kOpenFailed},
        {"grid without references", {.items = {GridItem(1, 1, 1, 8, 8)}}, kOpenFailed},
        {"grid and overlay without references beside a picture",
         {.items = {good, GridItem(2, 1, 1, 8, 8), {3, "iovl", Bytes(20)}}},
         kSuccess},
        {"second entry of an item", {.items = {good, {1, "mime"}}}, kSuccess},
        {"empty grid", {.items = {GridItem(1, 1, 1, 8, 8), tile}, .references = {{"dimg", 1, {}}}}, kOpenFailed},
        {"short overlay", {.items = {{1, "iovl", Bytes(17)}, tile}, .references = {{"dimg", 1, {2}}}}, kOpenFailed},
        {"identity without source", {.items = {{1, "iden"}}}, kOpenFailed},
        {"long aperture", {.items = {With(good, {MakeBox("clap", {Bytes(36, 1)})})}}, kOpenFailed},
        {"zero denominator", {.items = {With(good, {CleanApertureBox(8, 8, 0, 0, 0)})}}, kOpenFailed},
        {"long mirror", {.items = {With(good, {MakeBox("imir", {U16(0)})})}}, kOpenFailed},
        {"missing tile", {.items = {GridItem(1, 1, 1, 8, 8)}, .references = {{"dimg", 1, {2}}}}, kFailure},
        {"empty unit", {.items = {withData(U32(0))}}, kFailure},
        {"unit past the end", {.items = {withData(Concat({U32(9), U32(0)}))}}, kFailure},
        {"no picture", {.items = {withData({})}}, kInvalidFile},
        {"half a picture", {.items = {withData(Concat({U32(firstHalf.size()), firstHalf}))}}, kInvalidFile},
        {"no configuration", {.items = {{1, "hvc1", good.data}}}, kInvalidFile},
        {"last configuration counts", {.items = {With(good, {MakeBox("hvcC", {Bytes(23)})})}}, kInvalidFile},
        {"monochrome",
         {.items = {EncodeHevcItem(1, {.chroma = Chroma::None},
                                   [](int x, int) {
                                       return std::array{x, 0, 0};
                                   })}},
         kInvalidFile},
        {"no JPEG", {.items = {{1, "jpeg", Bytes(50)}}}, kInvalidFile},
        {"source is no image", {.items = {{1, "iden"}, {2, "mime"}}, .references = {{"dimg", 1, {2}}}}, kInvalidFile},
        {"own source", {.items = {{1, "iden"}}, .references = {{"dimg", 1, {1}}}}, kInvalidFile},
        {"short chain", Chain(10, {1, "iden"}, 1), kSuccess},
        {"long chain", Chain(5000, {1, "iden"}, 1), kInvalidFile},
        {"grids of grids", Chain(25, GridItem(1, 2, 1, 16, 16), 2), kInvalidFile},
        {"huge grid", Chain(1, GridItem(1, 1, 1, 30000, 30000), 1), kInvalidFile},
        {"wrapping grid", Chain(1, GridItem(1, 1, 1, UINT32_MAX, UINT32_MAX), 1), kInvalidFile},
        {"huge aperture", {.items = {With(good, {CleanApertureBox(UINT32_MAX, 1, 0, 0)})}}, kInvalidFile},
        {"aperture below a pixel", {.items = {With(good, {CleanApertureBox(1, 8, 0, 0, 2)})}}, kInvalidFile},
    };
    // The name tells which case failed, as one loop runs them all.
    for (const auto& c : cases) EXPECT_EQ(Decode(c.file).result, c.result) << c.name;
}

TEST_F(Failure, APictureWithAMissingSliceIsRefused) {
    for (const int bits : {8, 10}) {
        const HeifItem whole = EncodeHevcItem(
            1, {.width = 128, .height = 128, .bits = bits, .quantizer = 30, .slices = 3}, [](int x, int y) {
                return std::array{x, y, 40};
            });
        EXPECT_EQ(Decode({.items = {whole}}).result, kSuccess);
        int slices = 0;
        for (std::size_t start = 0, end = 0; start < whole.data.size(); start = end, ++slices) {
            // Each unit starts with its length in four bytes, most significant first. The lower
            // two are enough while a slice stays below 64 KiB, as it must for this loop to find
            // the next one.
            end = start + 4 + (whole.data[start + 2] << 8 | whole.data[start + 3]);
            HeifItem item = whole;
            // Takes out one slice together with its length prefix, so the remaining units are
            // still well formed and only the picture has a gap.
            item.data.erase(item.data.begin() + start, item.data.begin() + end);
            EXPECT_EQ(Decode({.items = {item}}).result, kInvalidFile) << bits << " bits, slice " << slices;
        }
        // Confirms that each unit was a slice and that the first, the middle and the last have all
        // been left out once.
        EXPECT_EQ(slices, 3);
    }
}

TEST_F(Failure, NestedCanvasesDoNotMultiplyTheSizeLimit) {
    int canvases = 0;
    // The pages of a fresh canvas are never touched.
    const platform::ScopedAllocationFilter filter([&](std::size_t size) { return size < 1 << 30 || ++canvases <= 2; });
    EXPECT_EQ(Decode(Chain(30, GridItem(1, 1, 1, 23000, 23000), 1)).result, kInvalidFile);
    // The decoder itself has to stop after two of the 30 nested canvases; a count of 3 would mean
    // that it was stopped only by the filter.
    EXPECT_EQ(canvases, 2);
}

TEST_F(Failure, APageOrThumbnailThatIsNotThereIsRefused) {
    const auto image = Open({.items = {PositionItem(1)}});
    EXPECT_EQ(Decode(image.get(), {.mode = kThumbnail}).result, kFailure);
    // Page 0 is the only one, so these are its neighbours on both sides.
    for (const int page : {-1, 1}) {
        IDPPageInfo info{};
        host::MetadataList list;
        EXPECT_EQ(Decode(image.get(), {.page = page, .mode = kPage}).result, kFailure);
        EXPECT_EQ(plugIn.GetPageInfo(image.get(), page, &info), kFailure);
        EXPECT_EQ(plugIn.GetMetadataList(image.get(), page, 0, nullptr, &list), kFailure);
    }
    // The reference names item 2 as the thumbnail, but the file has no such item. Even kEither
    // must then fail and not show the page instead.
    EXPECT_EQ(Decode({.items = {PositionItem(1)}, .references = {{"thmb", 2, {1}}}}, {.mode = kEither}).result,
              kFailure);
}

TEST_F(Failure, LackOfMemoryLeavesTheHandleUsable) {
    constexpr std::size_t kPixelBytes = 64 * 48 * 3;
    const auto image = Open({.items = {PositionItem(1)}});
    // The filter refuses blocks of the limit's size or more. The first limit, 9216, stops the bare
    // pixels; the second, 9256, lets them pass but stops a block that holds the header as well.
    // The two failures have different result codes.
    for (const std::size_t limit : {kPixelBytes, kPixelBytes + sizeof(BITMAPINFOHEADER)}) {
        const platform::ScopedAllocationFilter filter([limit](std::size_t size) { return size < limit; });
        EXPECT_EQ(Decode(image.get()).result, limit == kPixelBytes ? kFailure : kOutOfMemory);
    }
    // The filter's scope has ended, and the same handle must decode as if nothing had happened.
    EXPECT_EQ(Decode(image.get()).result, kSuccess);
}

TEST_F(Failure, TheHostIsAskedBeforeEachTileAndMayCancel) {
    const auto image = Open(Chain(1, GridItem(1, 3, 2, 48, 32), 6));
    std::vector<int> asked;
    int stopAt = 3;
    // Returning false asks the plug-in to cancel, here on reaching the tile at stopAt. With -1
    // that never happens.
    const auto record = [&](int index, int count) {
        EXPECT_EQ(count, 6);
        asked.push_back(index);
        return index != stopAt;
    };
    const Progress progress = Progress::To(record);
    // A callback without its context is not called: the decode succeeds although stopAt is 3, and
    // nothing is recorded.
    EXPECT_EQ(Decode(image.get(), {.mode = kPage, .progress = progress.Callback()}).result, kSuccess);
    const IDPDecodeParams params{.mode = kPage, .progress = progress.Callback(), .progressContext = progress.Context()};
    EXPECT_EQ(Decode(image.get(), params).result, kCancelled);
    stopAt = -1;
    EXPECT_EQ(Decode(image.get(), params).result, kSuccess);
    // The cancelled decode asks for 0 to 3 and stops there; the full one then asks for 0 to 5.
    EXPECT_THAT(asked, testing::ElementsAre(0, 1, 2, 3, 0, 1, 2, 3, 4, 5));
}

TEST_F(Failure, NoTruncationOpensAndNoDamageToTheBoxesCrashes) {
    HeifFile file = Chain(1, With(GridItem(1, 1, 1, 16, 16), {RotationBox(1)}), 1);
    const Bytes bytes = file.Write();
    // Each proper prefix of the file, the empty one included, must be refused on opening.
    for (std::size_t size = 0; size < bytes.size(); ++size) EXPECT_FALSE(plugIn.Open({bytes.data(), size})) << size;

    // Taken before the damaged files are decoded, to be compared after the last of them.
    const std::size_t blocks = platform::LiveGlobalBlockCount();
    {
        // Damage to a size field may ask for a huge picture. Refusing blocks from 1 MiB up keeps
        // the many rounds short.
        const platform::ScopedAllocationFilter filter([](std::size_t size) { return size < 1 << 20; });
        const auto startOf = [&](const Bytes& part) {
            return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) - bytes.begin();
        };
        const Bytes& configuration = file.items[0].properties[0];
        // Starts at the metadata's name and goes on to the end of the file, damaging one byte at a
        // time.
        for (auto position = startOf(Text("meta")); position < std::ssize(bytes); ++position) {
            // The parameter sets are libde265's to read.
            if (position == startOf(configuration)) position += std::ssize(configuration);
            // The lowest bit changes a number slightly, the highest one by 128, so both near
            // misses and gross errors occur.
            for (const BYTE flip : {0x01, 0x80}) {
                Bytes damaged = bytes;
                damaged[position] ^= flip;
                EXPECT_THAT(Decode(plugIn.Open(damaged).get()).result,
                            testing::AnyOf(kSuccess, kFailure, kOpenFailed, kInvalidFile));
            }
        }
    }
    // However a decode ended, it must have given back its global memory blocks.
    EXPECT_EQ(platform::LiveGlobalBlockCount(), blocks);
}

// One piece of an item's data. With method 2 the index is the ID of the item that the piece is cut
// from; with the other methods these tests leave it 0.
struct Extent {
    std::uint64_t index, offset, length;
};

// One entry of an `iloc` box, 16 bytes and 24 more for each extent. Offsets, lengths, base and
// index take eight bytes each, as the 0x8888 in WithLocations declares.
Bytes Location(int id, int method, std::uint64_t base, const std::vector<Extent>& extents) {
    Bytes bytes = Concat({U16(id), U16(method), U16(0), U64(base), U16(extents.size())});
    for (const Extent& extent : extents)
        Append(bytes, Concat({U64(extent.index), U64(extent.offset), U64(extent.length)}));
    return bytes;
}

// A file whose `idat` holds the item's data and whose `iloc` has these entries.
Bytes WithLocations(HeifItem item, const std::vector<Bytes>& locations) {
    // The count has 16 bits, which the longest list here, 19999 entries, fits into.
    Bytes entries = U16(locations.size());
    for (const Bytes& location : locations) Append(entries, location);
    const Bytes properties = MakeBox(
        "iprp", {MakeBox("ipco", {item.properties[0]}), MakeFullBox("ipma", 0, 0, {U32(1), U16(1), U8(1), U8(1)})});
    // Only item 1 is declared as an image. Further items have a location and nothing else, which
    // is enough for extents to refer to them.
    const Bytes info = MakeFullBox("iinf", 0, 0, {U16(1), MakeFullBox("infe", 2, 0, {U16(1), U16(0), Text("hvc1")})});
    return Concat({FileTypeBox(),
                   MakeFullBox("meta", 0, 0,
                               {MakeFullBox("pitm", 0, 0, {U16(1)}), info, properties, MakeBox("idat", {item.data}),
                                MakeFullBox("iloc", 1, 0, {U16(0x8888), entries})})});
}

TEST_F(Failure, ExtentsAreJoinedButNeverLeaveOrMultiplyTheirSource) {
    const HeifItem item = PositionItem(1, 16, 16);
    const std::uint64_t size = item.data.size();
    std::vector<Bytes> chain;
    // Each item takes its single byte from the next one, 19999 in a row, so resolving them by
    // plain recursion could exhaust the stack.
    for (int id = 1; id < 20000; ++id) chain.push_back(Location(id, 2, 0, {{id + 1u, 0, 1}}));
    std::vector<Bytes> tenDeep;
    // Nine items pass on the next one's whole data, and the tenth reads it from `idat`. Nesting as
    // such must work to this depth.
    for (int id = 1; id < 10; ++id) tenDeep.push_back(Location(id, 2, 0, {{id + 1u, 0, size}}));
    tenDeep.push_back(Location(10, 1, 0, {{0, 0, size}}));
    // An empty extent may point past the end, as in "pieces". In "through items" base 4 and offset
    // 5 add up to 9, where the first piece ended. UINT64_MAX + 1 wraps to 0 and must not pass for
    // a valid start. In "repeated" the 60000 entries alone make the file longer than 1000000
    // bytes, so each extent fits, but together they would come to 60 GB.
    const struct {
        const char* name;
        std::vector<Bytes> locations;
        int result;
    } cases[] = {
        {"pieces", {Location(1, 1, 0, {{0, 0, 9}, {0, 9999, 0}, {0, 9, size - 9}})}, kSuccess},
        {"through items",
         {Location(1, 2, 0, {{2, 0, 9}, {3, 0, size - 9}}), Location(2, 1, 0, {{0, 0, size}}),
          Location(3, 2, 4, {{2, 5, size - 9}})},
         kSuccess},
        {"past the end", {Location(1, 1, 1, {{0, 0, size}})}, kInvalidFile},
        {"wrapping sum", {Location(1, 1, UINT64_MAX, {{0, 1, size}})}, kInvalidFile},
        {"unknown method", {Location(1, 3, 0, {{0, 0, size}})}, kInvalidFile},
        {"cycle", {Location(1, 2, 0, {{2, 0, 1}}), Location(2, 2, 0, {{1, 0, 1}})}, kInvalidFile},
        {"ten items deep", tenDeep, kSuccess},
        {"long chain", chain, kInvalidFile},
        {"repeated", {Location(1, 0, 0, std::vector<Extent>(60000, {0, 0, 1000000}))}, kInvalidFile},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode(plugIn.Open(WithLocations(item, c.locations)).get()).result, c.result) << c.name;
}

TEST_F(PlugInTest, ThreadsMayShareAHandleOrHaveTheirOwn) {
    // Four tiles and a rotation, so that each decode passes through the grid and the
    // transformation as well.
    const Bytes bytes = Chain(1, With(GridItem(1, 2, 2, 30, 20), {RotationBox(1)}), 4).Write();
    const auto shared = plugIn.Open(bytes);
    const CDIBPtr expected = Decode(plugIn.Open(bytes).get()).image;
    ASSERT_TRUE(expected);
    // Declared after the data that the threads refer to, so it is destroyed first, and its
    // destructor joins them while that data still exists.
    std::vector<std::jthread> threads;
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([&] {
            // Each round decodes once through the shared handle and once through a new one, 48
            // decodes over the six threads, all compared with the image made beforehand on one
            // thread.
            for (int round = 0; round < 4; ++round) {
                EXPECT_TRUE(SameImage(Decode(shared.get()).image, expected));
                EXPECT_TRUE(SameImage(Decode(plugIn.Open(bytes).get()).image, expected));
            }
        });
    }
}

}  // namespace
}  // namespace ovk::test

/*
 * Checks that the size limits follow the size coded in the stream, not the one the item states.
 * The first test puts together small streams of parameter sets and slices for FindFirstPicture;
 * the second runs whole items through DecodeHEVCItem with a shared work budget.
 */
#include <gmock/gmock.h>

#include "plugin/decoder/hevc_item.h"
#include "plugin/decoder/hevc_survey.h"
#include "plugin/decoder/item_catalog.h"
#include "tests/support/hevc_items.h"

namespace ovk::heic {
namespace {

using namespace test;

const Bytes kStartCode{0, 0, 1};
const Bytes kFirstSlice{0, 0, 1, 0x26, 0x01, 0x80};
const Bytes kLaterSlice{0, 0, 1, 0x26, 0x01, 0x40};
// The start of a sequence parameter set, with escapes among its profile's zeros.
const Bytes kProfile{0x42, 0x01, 0x01, 0x01, 0x60, 0, 0, 3, 0, 0x90, 0, 0, 3, 0, 0, 3, 0, 0x5D};
// The same with a sub-layer that has a profile and a level of its own.
const Bytes kTwoProfiles = Concat({{0x42, 0x01, 0x03}, Bytes(12, 0xFF), {0xC0, 0}, Bytes(12, 0xFF)});
// Set 0, 4:2:0, and the size.
const Bytes kFullHd{0xA0, 0x03, 0xC0, 0x80, 0x10, 0xE5};
const Bytes k32768Square{0xA0, 0, 0x10, 0, 0x20, 0, 0x20, 0, 0x40};

TEST(CodedSize, IsTheLargestStatedBeforeASecondPicture) {
    constexpr std::int64_t kPixels = 1920 * 1080;
    const Bytes fullHd = Concat({kStartCode, kProfile, kFullHd});
    // A larger set counts even if a smaller one follows it, but not once a second picture has
    // begun. A set that ends before its size gives INT64_MAX, which exceeds any limit, and a
    // stream without sets gives 0.
    const std::pair<Bytes, std::int64_t> cases[] = {
        {kFirstSlice, 0},
        {fullHd, kPixels},
        {Concat({kStartCode, kTwoProfiles, kFullHd}), kPixels},
        {Concat({fullHd, kFirstSlice, kFirstSlice, kStartCode, kProfile, k32768Square}), kPixels},
        {Concat({kStartCode, kProfile, k32768Square, fullHd, kFirstSlice}), 1 << 30},
        {Concat({kStartCode, kProfile}), INT64_MAX},
        {Concat({fullHd, kStartCode, {0x42, 0x09, 0xFF}, kStartCode}), kPixels},  // Another layer's set.
    };
    for (const auto& [stream, pixels] : cases) EXPECT_EQ(FindFirstPicture(stream).pixels, pixels);

    // A later slice still belongs to the first picture, so the cut comes just before the next
    // first slice.
    const Bytes picture = Concat({fullHd, kFirstSlice, kLaterSlice});
    EXPECT_EQ(FindFirstPicture(Concat({picture, kFirstSlice})).stream.size(), picture.size());
}

TEST(CodedSize, CountsHoweverLittleTheItemKeeps) {
    HeifItem item = EncodeHevcItem(1, {.width = 256, .height = 128}, [](int, int) { return std::array{0, 0, 0}; });
    // The item now claims a single pixel, although its stream codes 256 by 128.
    item.properties[1] = SpatialExtentBox(1, 1);
    const ItemCatalog catalog(HeifFile{.items = {item}}.Write());
    WorkBudget budget;
    const auto decode = [&](const Bytes& data) { DecodeHEVCItem(*catalog.FindPage(0), data, {}, budget); };

    // The length prefix covers the whole of this, so by the lengths it is one unit. Its inner
    // start code nevertheless begins a parameter set of 32768 by 32768, which must be found and
    // refused.
    const Bytes hidingHugeSet = Concat({{0x50, 0x01, 0x80}, kStartCode, kProfile, k32768Square});
    EXPECT_THAT(
        [&] {
            decode(Concat({U32(hidingHugeSet.size()), hidingHugeSet, item.data}));
        },
        testing::ThrowsMessage<std::runtime_error>("Invalid image size"));

    // Leaves 49152 units: 256 * 128 luma samples and half as many for two quarter-size chroma
    // planes. That is enough for one decode, so the second one throws.
    budget.Spend(WorkBudget::kLimit - 256 * 128 * 3 / 2);
    EXPECT_NO_THROW(decode(item.data));
    EXPECT_THROW(decode(item.data), std::runtime_error);
}

}  // namespace
}  // namespace ovk::heic

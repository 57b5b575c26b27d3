#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "tests/plugin/plugin_test.h"
#include "tests/support/replaced_allocator.h"

namespace {

// Room past each block, for a slot read beyond the end of a full table.
constexpr std::size_t kSlack = 64;
// Big enough for any record of the decoder, which reads as one that holds nothing.
alignas(64) constexpr std::byte kEmptyRecord[4096]{};
std::atomic<bool> marking = false;

}  // namespace

// Every `new` of the program and, through it, of the module. While marking, every slot of a fresh block and of the
// slack after it holds the address of kEmptyRecord, so a pointer that a table never stored reads as a real record
// instead of whatever the heap left there, which is often null.
void* ovk::test::AllocateBlock(std::size_t size) noexcept {
    if (size > std::numeric_limits<std::size_t>::max() - kSlack - sizeof(void*)) return nullptr;
    const std::size_t slots = (size + kSlack) / sizeof(void*) + 1;
    void* bytes = std::malloc(slots * sizeof(void*));
    if (bytes && marking) std::fill_n(static_cast<const void**>(bytes), slots, kEmptyRecord);
    return bytes;
}

namespace ovk::test {
namespace {

class FreshMemoryMarked {
public:
    FreshMemoryMarked() { marking = true; }
    ~FreshMemoryMarked() { marking = false; }
    FreshMemoryMarked(const FreshMemoryMarked&) = delete;
    FreshMemoryMarked& operator=(const FreshMemoryMarked&) = delete;
};

// The page table grows as it is filled, so between them these counts leave the slot past the last page inside the
// table's block, at its very end and beyond it.
TEST(PageBounds, APagePastTheLastIsRefusedWithoutLookingPastTheTable) {
    const host::PlugInClient plugIn;
    const HeifItem picture = PositionItem(1);
    for (std::uint32_t pages = 1; pages <= 7; ++pages) {
        SCOPED_TRACE(testing::Message() << pages << " pages");
        HeifFile file;
        for (std::uint32_t id = 1; id <= pages; ++id) file.items.push_back(Renumbered(picture, id));
        const FreshMemoryMarked marked;
        const auto image = plugIn.Open(file.Write());
        ASSERT_TRUE(image);

        IDPPageInfo last{};
        EXPECT_EQ(plugIn.GetPageInfo(image.get(), static_cast<int>(pages) - 1, &last), kSuccess);
        EXPECT_EQ(last.width, 64u);
        IDPPageInfo past;
        std::memset(&past, 0xA5, sizeof(past));
        const IDPPageInfo untouched = past;
        EXPECT_EQ(plugIn.GetPageInfo(image.get(), static_cast<int>(pages), &past), kFailure);
        EXPECT_EQ(std::memcmp(&past, &untouched, sizeof(past)), 0);

        const IDPDecodeParams params{.page = static_cast<LONG>(pages), .mode = kPage};
        IDPDecodeResult result{};
        EXPECT_EQ(plugIn.PageDecode(image.get(), &params, &result), kFailure);
        EXPECT_FALSE(result.dib);
        host::MetadataList list;
        EXPECT_EQ(plugIn.GetMetadataList(image.get(), static_cast<int>(pages), 0, nullptr, &list), kFailure);
        EXPECT_EQ(list.GetCount(), 0u);
    }
}

}  // namespace
}  // namespace ovk::test

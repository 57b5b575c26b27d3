#include <cstring>

#include "tests/plugin/plugin_test.h"

namespace ovk::test {
namespace {

using HostRecords = PlugInTest;

// Reads the little-endian value at `offset` of a record the host was handed, without going through its fields.
template <class Value>
Value At(const void* record, std::size_t offset) {
    Value value{};
    std::memcpy(&value, static_cast<const std::uint8_t*>(record) + offset, sizeof(value));
    return value;
}

std::string TextAt(const void* record, std::size_t offset, std::size_t capacity) {
    const char* text = static_cast<const char*>(record) + offset;
    return std::string(text, strnlen(text, capacity));
}

// Every fixed word of the two records, at the offset the host reads it from.
TEST_F(HostRecords, ThePlugInAndFormatRecordsHoldTheirValuesAtTheirOffsets) {
    const IDPPlugInInfo* info = nullptr;
    ASSERT_EQ(plugIn.GetPlugInInfo(&info), kSuccess);
    ASSERT_EQ(sizeof(*info), 64u);
    EXPECT_EQ(At<std::uint32_t>(info, 0), 0u);
    EXPECT_EQ(At<std::uint32_t>(info, 4), 200u);
    EXPECT_EQ(TextAt(info, 8, 40), "HEIC Image Decoding Library");
    EXPECT_EQ(At<std::uint32_t>(info, 48), 0u);
    EXPECT_EQ(At<std::uint32_t>(info, 52), 1u);

    const void* format = At<const void*>(info, 56);
    ASSERT_TRUE(format);
    ASSERT_EQ(sizeof(IDPFormatInfo), 88u);
    struct Word {
        std::size_t offset;
        std::uint64_t value;
    };
    for (const Word word : {Word{0, 0}, Word{4, 0x43494548}}) {
        EXPECT_EQ(At<std::uint32_t>(format, word.offset), word.value) << word.offset;
    }
    for (const Word word : {Word{72, 0x00C8FFFF}, Word{80, 0}}) {
        EXPECT_EQ(At<std::uint64_t>(format, word.offset), word.value) << word.offset;
    }
    EXPECT_EQ(std::memcmp(static_cast<const char*>(format) + 4, "HEIC", 4), 0);
    EXPECT_EQ(TextAt(format, 8, 40), "HEIC Image");
    EXPECT_EQ(TextAt(format, 48, 8), "HEIC");
    EXPECT_EQ(TextAt(format, 64, 8), "HEIC");
    EXPECT_EQ(std::memcmp(At<const char*>(format, 56), "HEIC\0HEIF\0", 11), 0);
}

// The multi-page flag and the page count follow the number of displayable items.
TEST_F(HostRecords, TheImageIsMultiPageFromTwoPagesOn) {
    struct Case {
        std::uint32_t pages;
        std::uint32_t flags;
    };
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{3, 1}}) {
        HeifFile file{.primary = 1};
        for (std::uint32_t id = 1; id <= c.pages; ++id)
            file.items.push_back({id, "hvc1", {}, {SpatialExtentBox(4, 2)}});
        const auto image = Open(file);
        IDPImageInfo info{};
        ASSERT_EQ(plugIn.GetImageInfo(image.get(), &info), kSuccess) << c.pages;
        EXPECT_EQ(At<std::uint32_t>(&info, 0), c.flags) << c.pages;
        EXPECT_EQ(At<std::uint32_t>(&info, 24), c.pages) << c.pages;
    }
}

}  // namespace
}  // namespace ovk::test

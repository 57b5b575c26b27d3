#include <sys/wait.h>

#include <cstdio>
#include <sstream>

#include "platform/file.h"
#include "platform/html_help.h"
#include "resources/resource_ids.h"
#include "tests/plugin/plugin_test.h"
#include "tests/support/recording_user.h"
#include "tests/support/sandbox.h"

namespace ovk::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Interface = PlugInTest;

struct CommandResult {
    int status;
    std::string output;
};

CommandResult RunCommand(const std::string& command) {
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string output;
    for (int c; (c = std::fgetc(pipe)) != EOF;) output += static_cast<char>(c);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// A big-endian block whose only tag is the orientation 6.
const Bytes kTiffBlock =
    Concat({Text("MM"), U16(42), U32(8), U16(1), U16(274), U16(3), U32(1), U16(6), U16(0), U32(0)});
const Bytes kPreamble = Concat({Text("Exif"), U16(0)});

TEST_F(Interface, DescribesItselfAndItsFormat) {
    const IDPPlugInInfo* info = nullptr;
    ASSERT_EQ(plugIn.GetPlugInInfo(&info), kSuccess);
    EXPECT_EQ(info->version, 200u);
    EXPECT_STREQ(info->name, "HEIC Image Decoding Library");
    ASSERT_EQ(info->count, 1);
    EXPECT_STREQ(info->entries->description, "HEIC Image");
    EXPECT_EQ(std::memcmp(info->entries->extensions, "HEIC\0HEIF\0", 11), 0);

    DWORD count = 0;
    const GUID* formats = nullptr;
    plugIn.GetSupportedMetadata(0x43494548, &count, &formats);
    EXPECT_THAT(std::vector(formats, formats + count), ElementsAre(kExifMetadataFormat, kIccProfileFormat));
    plugIn.GetSupportedMetadata(FormatCode("JPEG"), &count, &formats);
    EXPECT_TRUE(count == 0 && !formats);
    EXPECT_EQ(plugIn.CloseImage(nullptr), kSuccess);
}

TEST_F(Interface, ExportsItsEntryPointsAndTheBoxWrappersAndNothingElse) {
    std::istringstream symbols(RunCommand("nm -DCj --defined-only " + Quoted(host::DefaultPlugInPath())).output);
    int entryPoints = 0;
    int wrappers = 0;
    for (std::string symbol; std::getline(symbols, symbol);) {
        entryPoints += symbol.starts_with("IDP_");
        wrappers += symbol.starts_with("vtable for ");
        EXPECT_THAT(symbol, testing::ContainsRegex("^(IDP_|(vtable for )?ovk::ImplObject<ISOBMFF::)"));
    }
    EXPECT_EQ(entryPoints, 13);
    EXPECT_EQ(wrappers, 41);
}

TEST_F(Interface, PagesAreThePrimaryItemAndThenTheOtherVisibleOnesById) {
    HeifFile file{.primary = 5, .references = {{"thmb", 2, {5}}, {"auxl", 6, {5}}}};
    for (const std::uint32_t id : {7, 6, 5, 4, 3, 2})
        file.items.push_back({id, "hvc1", {}, {SpatialExtentBox(id, 10)}, id == 4});
    file.items.push_back({1, "mime"});
    for (const bool wideIDs : {false, true}) {
        file.wideIDs = wideIDs;
        const auto image = Open(file);
        IDPImageInfo info{};
        ASSERT_EQ(plugIn.GetImageInfo(image.get(), &info), kSuccess);
        const IDPImageInfo expected{1, 0x43494548, 5, 10, 8, 3, 3};
        EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);
        EXPECT_THAT((std::array{PageSize(image.get(), 0).cx, PageSize(image.get(), 1).cx, PageSize(image.get(), 2).cx}),
                    ElementsAre(5, 3, 7));
    }
}

TEST_F(Interface, WritesOnlyItsOwnFieldsOfTheHostsRecords) {
    constexpr DWORD kUntouched = 0xAAAAAAAA;
    const auto image = Open({.items = {PositionItem(1, 17, 16)}});
    IDPPageInfo info{.word = kUntouched};
    plugIn.GetPageInfo(image.get(), 0, &info);
    EXPECT_THAT((std::array{info.flags, info.width, info.height, info.bitsPerSample, info.channels, info.word}),
                ElementsAre(1, 17, 16, 8, 3, kUntouched));

    const IDPDecodeParams params{.mode = kPage};
    IDPDecodeResult result{.flags = kUntouched, .reserved = {kUntouched}};
    ASSERT_EQ(plugIn.PageDecode(image.get(), &params, &result), kSuccess);
    const platform::GlobalBlock block(result.dib);
    EXPECT_TRUE(result.flags == kUntouched && result.reserved[0] == kUntouched);
    EXPECT_EQ(GlobalSize(block.get()), 40u + 52 * 16);
    EXPECT_EQ(*static_cast<BITMAPINFOHEADER*>(block.get()),
              (BITMAPINFOHEADER{.biWidth = 17, .biHeight = 16, .biBitCount = 24}));

    const IDPProfileParams profile{.path = "x"};
    EXPECT_EQ(plugIn.GetColorProfile(image.get(), &profile), kNotSupported);
    EXPECT_EQ(PageSize(Open({.items = {{1, "hvc1", {}, {CleanApertureBox(8, 8, 0, 0)}}}}).get()), SIZE());
    // Without a whole size for the first page, no page is described.
    for (const SIZE first : {SIZE{0, 10}, SIZE{4, 0}}) {
        const auto partial = Open({.items = {{1, "hvc1", {}, {SpatialExtentBox(first.cx, first.cy)}},
                                             {2, "hvc1", {}, {SpatialExtentBox(4, 2)}}}});
        EXPECT_EQ(PageSize(partial.get(), 0), SIZE());
        EXPECT_EQ(PageSize(partial.get(), 1), SIZE());
    }
}

TEST_F(Interface, FindsTheExifBlockBehindAnyPreamble) {
    constexpr int kNoItem = -1;
    constexpr int kEmptyList = 0;
    const struct {
        const char* type;
        Bytes data;
        int orientation;
    } cases[] = {
        {"Exif", Concat({U32(6), kPreamble, kTiffBlock}), 6},
        {"Exif", Concat({U32(0), kTiffBlock}), 6},
        {"Exif", Concat({U32(10), U32(0xFFE10100), kPreamble, kTiffBlock}), 6},
        {"Exif", Concat({U32(UINT32_MAX), kPreamble, kTiffBlock}), 6},
        {"mime", Concat({U32(0), kPreamble, kTiffBlock}), 6},
        {"Exif", Concat({U32(0), Text("JUNK.."), kTiffBlock}), 6},
        {"Exif", Concat({U32(0), Text("MMxxxx"), kTiffBlock}), 6},
        {"Exif", Concat({U32(6), kPreamble, Bytes(20)}), kEmptyList},
        {"Exif", Concat({U32(0), Bytes(20)}), kNoItem},
        {"Exif", Concat({U32(0), Text("II"), Bytes(20)}), kNoItem},
        {"Exif", Concat({U32(6), Text("Exir"), U16(0), Bytes(20)}), kNoItem},
        {"Exif", Concat({U32(6), kPreamble}), kNoItem},
        {"mime", Concat({U32(0), kTiffBlock}), kNoItem},
    };
    for (const auto& c : cases) {
        host::MetadataList list;
        // The items outlive the image.
        plugIn.GetMetadataList(Open({.items = {{1}, {2, c.type, c.data}}, .references = {{"cdsc", 2, {1}}}}).get(), 0,
                               0, nullptr, &list);
        const auto* entry = list.GetCount() ? static_cast<const MD_ExifEntry*>(list.GetItem(0)->GetData()) : nullptr;
        EXPECT_EQ(entry ? entry->Value()[0] : list.GetCount() ? kEmptyList : kNoItem, c.orientation) << &c - cases;
    }
}

TEST_F(Interface, AGridHasItsOwnFirstProfileOrElseItsFirstTiles) {
    const Bytes description = ColorDescriptionBox(kBt601, true);
    const struct {
        std::vector<Bytes> ofGrid, ofTile;
        Bytes profile;
    } cases[] = {
        {{description, ProfileBox({1, 2}), ProfileBox({3})}, {ProfileBox({4})}, {1, 2}},
        {{description}, {description, ProfileBox({4})}, {4}},
        {{description}, {}, {}},
    };
    for (const auto& c : cases) {
        const auto image = Open({.items = {With(GridItem(1, 1, 1, 8, 8), c.ofGrid),
                                           {2, "hvc1", {}, c.ofTile},
                                           {3, "Exif", Concat({U32(0), kTiffBlock})}},
                                 .references = {{"dimg", 1, {2}}, {"cdsc", 3, {1}}}});
        host::MetadataList all, profiles;
        plugIn.GetMetadataList(image.get(), 0, 0, nullptr, &all);
        plugIn.GetMetadataList(image.get(), 0, 1, &kIccProfileFormat, &profiles);
        ASSERT_EQ(all.GetCount(), 1 + profiles.GetCount());
        EXPECT_EQ(all.GetItem(0)->GetFormat(), kExifMetadataFormat);
        ASSERT_EQ(profiles.GetCount() == 0, c.profile.empty());
        if (c.profile.empty()) continue;
        EXPECT_TRUE(std::ranges::equal(host::BlobBytes(*profiles.GetItem(0)), c.profile));
    }
}

TEST_F(Interface, TheAboutBoxShowsTheVersionAndEndsOnEitherButton) {
    for (const int button : {IDOK, IDCANCEL}) {
        RecordingUser user;
        user.button = button;
        const platform::UniqueWindow parent(CreateWindow(nullptr, {100, 100, 900, 700}));
        EXPECT_EQ(plugIn.ShowPlugInDialog(parent.get()), kSuccess);
        ASSERT_EQ(user.dialogs.size(), 1u);
        EXPECT_EQ(user.dialogs[0].texts[kVersionControl], L"Version 1.0.0.0001");
        EXPECT_EQ(user.dialogs[0].iconCount, 1);
        EXPECT_NEAR(user.dialogs[0].rect.left + user.dialogs[0].rect.right, 1000, 1);
    }
}

TEST_F(Interface, HelpOpensTheFileBesideTheModuleOrSaysWhyNot) {
    RecordingUser user;
    EXPECT_EQ(plugIn.Help(nullptr, 0), kNoSuchTopic);
    EXPECT_EQ(plugIn.Help(nullptr, 3), kNoSuchTopic);
    EXPECT_EQ(plugIn.Help(nullptr, 1), kSuccess);

    // The help is owned by the desktop, so that it outlives the caller's window and does not sit over it.
    struct Viewer : platform::HelpEngine {
        platform::UniqueWindow window{CreateWindow(nullptr, {})};
        std::optional<DWORD> shown;
        HWND owner = nullptr;

        platform::HelpResult Open(HWND by, const std::filesystem::path&, std::optional<DWORD> context) override {
            owner = by;
            shown = context;
            SetWindowTopmost(window.get(), true);
            return {window.get()};
        }
    } viewer;
    const platform::UniqueWindow caller(CreateWindow(nullptr, {100, 100, 900, 700}));
    EXPECT_EQ(plugIn.Help(caller.get(), 2), kSuccess);
    EXPECT_EQ(viewer.shown, 7002u);
    EXPECT_EQ(viewer.owner, GetDesktopWindow());
    EXPECT_FALSE(IsWindowTopmost(viewer.window.get()));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_THAT(user.messages[0].caption, testing::EndsWith(L"/PlugIns/Palimar.chm"));
}

TEST(Module, LoadsAndUnloadsRepeatedly) {
    const Bytes file = HeifFile{.items = {PositionItem(1)}}.Write();
    for (int round = 0; round < 3; ++round) EXPECT_TRUE(host::PlugInClient().Open(file));
    const std::string maps = RunCommand("cat /proc/" + std::to_string(getpid()) + "/maps").output;
    EXPECT_THAT(maps, testing::Not(HasSubstr(".vxp")));
}

// The sample is the test scene, stored on its side as a lossy grid.
TEST(HostProgram, DecodesTheSampleAndExplainsEachFailure) {
    const ScratchFolder folder;
    const std::string host = Quoted(HOST_PROGRAM) + " ";
    const std::string sample = " " + Quoted(SAMPLE_FILE) + " ";
    const std::string output = Quoted(folder.Path() / "out.bmp");
    const struct {
        std::string arguments;
        int status;
        const char* says;
    } cases[] = {
        {"decode" + sample + output, 0, "480 x 320"},
        {"info" + sample, 0, "Page 0: 480 x 320"},
        {"info" + sample, 0, "305: Palimar"},
        {"about", 0, "About Palimar"},
        {"open-help", 0, "could not be found"},
        {"--help", 0, "Usage:"},
        {"decode" + sample, 2, "--help"},
        {"decode" + sample + output + " --page x", 2, "is a number"},
        {"decode" + sample + output + " --page 1", 1, "has no page 1."},
        {"decode" + sample + output + " --thumbnail", 1, "no thumbnail"},
        {"decode" + sample + Quoted(folder.Path()), 1, "could not be written."},
        {"info " + Quoted(folder.Path() / "none"), 1, "could not be read."},
        {"info " + output, 1, "not a HEIF"},
        {"about --plugin " + output, 1, "could not be loaded."},
    };
    for (const auto& c : cases) {
        const CommandResult result = RunCommand(host + c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_THAT(result.output, HasSubstr(c.says));
    }
    EXPECT_GT(Psnr(LoadBmp(folder.Path() / "out.bmp"), SceneImage(480, 320, PixelFormat::BGR24)), 30);
}

}  // namespace
}  // namespace ovk::test

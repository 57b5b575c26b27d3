/*
 * Checks module lookup, version resources, profile integers and text substitution against known
 * inputs. The version test reads back, from the running program's own file, the resource text that
 * is embedded ahead of the tests. Tests that need files write them into a scratch folder of their
 * own.
 */
#include "platform/module.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "platform/global_memory.h"
#include "platform/text.h"
#include "platform/version_resource.h"
#include "tests/support/sandbox.h"

// The bracketed name is two hexadecimal numbers: language 0x0407 and code page 0x04E4, which is
// 1252.
PLATFORM_VERSION_RESOURCE(R"(
    FileVersion = 1.2.3.45
    ProductVersion = 6.7
    [040704e4]
    CompanyName = Müller
)");

namespace platform {
namespace {

TEST(Module, LoadsByAbsolutePathOnlyAndFindsOnlyItsOwnExports) {
    const std::filesystem::path file = GetModuleFileName(ModuleContaining(reinterpret_cast<void*>(&GlobalAlloc)));
    const LoadedModule module(LoadLibrary(file));
    EXPECT_EQ(GetEntryPoint<decltype(GlobalAlloc)>(module.get(), "GlobalAlloc"), &GlobalAlloc);
    // The C library provides malloc, and a plain dlsym would search a module's dependencies too.
    // The lookup must stop at the module's own exports.
    EXPECT_FALSE(GetProcAddress(module.get(), "malloc"));
    EXPECT_FALSE(LoadLibrary(file.filename()));
    EXPECT_FALSE(LoadLibrary(""));
    EXPECT_EQ(GetModuleFileName(ModuleContaining(kVersionResource)), GetModuleFileName(nullptr));
}

TEST(VersionResource, IsReadFromTheFileAndNeverFromADamagedOne) {
    const auto resource = GetFileVersionInfo(GetModuleFileName(nullptr));
    ASSERT_TRUE(resource);
    // Each half packs two 16-bit numbers: 1.2 gives 0x00010002, and 3.45 gives 0x0003002D, as 45
    // is 0x2D.
    EXPECT_EQ(resource->fixed.dwFileVersionMS, 0x00010002u);
    EXPECT_EQ(resource->fixed.dwFileVersionLS, 0x0003002Du);
    EXPECT_EQ(resource->fixed.dwProductVersionMS, 0x00060007u);
    ASSERT_EQ(resource->translations.size(), 1u);
    EXPECT_EQ(resource->translations[0].language, 0x0407);
    EXPECT_EQ(resource->translations[0].codePage, 1252);
    EXPECT_EQ(*resource->translations[0].strings.Find(L"CompanyName"), L"Müller");

    const ovk::test::ScratchFolder folder;
    // Cut at nothing, within the first bytes, and further in: each time the result must be empty.
    for (const int length : {0, 10, 64, 5000}) {
        EXPECT_FALSE(GetFileVersionInfo(folder.Write("cut", *ReadFileBytes(GetModuleFileName(nullptr), 0, length))));
    }
}

TEST(PrivateProfile, ReadsIntegersOrTheFallback) {
    // The section is found despite blanks and case. The first "a" wins and its number ends at
    // "px"; -1 wraps to 0xFFFFFFFF; an empty value gives the fallback but a wordy one gives 0; and
    // "010" is decimal.
    const std::string text = "[Other]\na=1\n[ Main ]\r\n A = 12px\r\na=13\n;b=2\nc=-1\nd=0x1F\ne=\nf=text\ng=\"010\"";
    const std::u16string units = u"\uFEFF" + ToUtf16(text);
    const std::pair<const wchar_t*, unsigned> cases[] = {{L"a", 12}, {L"b", 99}, {L"c", 0xFFFFFFFF}, {L"d", 31},
                                                         {L"e", 99}, {L"f", 0},  {L"g", 10}};
    const ovk::test::ScratchFolder folder;
    for (const std::string& bytes :
         {text, std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2)}) {
        const auto file = folder.Write("tuning.ini", bytes);
        for (const auto& [key, value] : cases) EXPECT_EQ(GetPrivateProfileInt(L"main", key, 99, file), value) << key;
        // A relative path is not looked up, so the fallback comes back instead of 12.
        EXPECT_EQ(GetPrivateProfileInt(L"main", L"a", 99, std::filesystem::relative(file)), 99u);
    }
}

TEST(SubstituteTexts, TakesNothingButItsTextsFromThePattern) {
    // The inserted "%s" is not expanded again, "%%s" becomes a literal "%s", and a placeholder
    // without a text stays as it is.
    EXPECT_EQ(SubstituteTexts(80, L"%n %s, 5%% %%s %s %s%", {L"%s", L"b"}), L"%n %s, 5% %s b %s%");
    // The limit counts the terminating null, so four characters leave room for "abc".
    EXPECT_EQ(SubstituteTexts(4, L"a%s", {L"bcd"}), L"abc");
}

}  // namespace
}  // namespace platform

/*
 * Checks the tracing, string conversion and WString helpers, above all what happens when text is
 * too long, null, or not text but a resource id.
 */
#include <gmock/gmock.h>

#include <cerrno>

#include "common/pimage/image/strings.h"
#include "common/pimage/image/trace.h"
#include "common/pimage/image/wstring.h"
#include "platform/debug_output.h"
#include "platform/resources.h"
#include "platform/text.h"

namespace ovk {
namespace {

using namespace std::string_literals;

TEST(Trace, CutsLongLinesAndAppendsErrorsAndTimes) {
    std::vector<std::string> lines;
    const platform::ScopedDebugSink sink([&](std::wstring_view text) { lines.push_back(platform::ToUtf8(text)); });
    Trace(L"%s", std::wstring(5000, L'x').c_str());
    errno = ENOENT;
    EXPECT_TRUE(TraceLastError(L"open %d", 7));
    // For this number the call has to return false and write nothing; the list below has no line
    // for it.
    errno = 99999;
    EXPECT_FALSE(TraceLastError(L"unknown"));
    { const DeltaTimer unnamed(nullptr); }
    { const DeltaTimer named(L"Blur"); }
    { const DeltaTimer wordy(std::wstring(300, L'n').c_str()); }
    // The unnamed timer leaves no line, and the 300-letter name is cut to 255 characters with no
    // room left for its time.
    EXPECT_THAT(lines, testing::ElementsAre(std::string(4095, 'x'), "open 7 : No such file or directory\n",
                                            testing::MatchesRegex("Blur: [ 0-9]{5} ms\n"), std::string(255, 'n')));
}

TEST(Strings, CopiesListsAndRefusesWhatDoesNotFit) {
    EXPECT_EQ(DuplicateStringA(nullptr), "");
    EXPECT_EQ(MultiStringAToW("aé\0c\0"), L"aé\0c\0\0"s);
    EXPECT_EQ(DuplicateMultiStringW(L""), L"\0"s);

    char narrow[3] = "xy";
    EXPECT_STREQ(WideToMultiByte(narrow, L"é"), "é");
    // é takes two bytes, so with a and the terminator four are needed; the buffer is left empty,
    // not half filled.
    EXPECT_EQ(WideToMultiByte(narrow, L"aé"), nullptr);
    EXPECT_STREQ(narrow, "");
    wchar_t wide[3];
    EXPECT_STREQ(MultiByteToWide(wide, "aé"), L"aé");
}

TEST(WString, TakesTextOrTheIdOfOneOfTheProgramsStrings) {
    static constexpr platform::StringResource kStrings[] = {{8211, L"Airbrush"}};
    const platform::ModuleResources resources(platform::ModuleContaining(kStrings), kStrings, {});
    WString text(reinterpret_cast<const wchar_t*>(8211));
    EXPECT_STREQ(text.c_str(), L"Airbrush");
    EXPECT_FALSE(text.LoadString(1));
    // The source lies inside the string's own buffer, so Assign must not lose it while replacing
    // the text.
    text.Assign(text.c_str() + 3);
    EXPECT_STREQ(text.GetBuffer(9), L"brush");
    EXPECT_EQ(text.size(), 9u);
}

}  // namespace
}  // namespace ovk

/*
 * Tests how CAirbrushInstructions turns a stroke into comma-separated text and back, and where its
 * display name comes from. The text holds a point count, the points and then the parameters, and
 * the tests cover round trips, missing values, refused texts and the word Invert. One test runs
 * under a locale whose decimal sign is a comma, because that sign would collide with the separator
 * between values.
 */
#include <gmock/gmock.h>

#include <clocale>

#include "common/pimage/develop/settings/stroke_instructions.h"
#include "platform/resources.h"
#include "tests/support/sandbox.h"

namespace ovk::test {
namespace {

// Compiles a locale with a decimal comma, since none need be installed, and uses it while the object lives.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        const auto source = m_folder.Write(
            "source", "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n");
        const auto charmap = m_folder.Write("charmap", "<code_set_name> TINY\nCHARMAP\n<U002C> \\x2c\nEND CHARMAP\n");
        // The option -c makes localedef write its output in spite of warnings. The quotes keep
        // paths with spaces in one piece.
        const std::string command = "localedef -c --quiet -f '" + charmap.string() + "' -i '" + source.string() +
                                    "' '" + (m_folder.Path() / "comma").string() + "'";
        // The status reports the categories that the source leaves out.
        [[maybe_unused]] const int status = std::system(command.c_str());
        // The C library looks for the locale by name in the folder that LOCPATH gives, so the
        // variable has to be set before setlocale is called.
        const ScopedVariable path("LOCPATH", m_folder.Path());
        std::setlocale(LC_NUMERIC, "comma");
    }
    // The locale belongs to the whole process, so leaving it set would change how later tests
    // print and read numbers.
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, "C"); }

private:
    ScratchFolder m_folder;
};

TEST(AirbrushStroke, RoundTripsUnderADecimalComma) {
    const DecimalCommaLocale locale;
    // Proves that the locale took effect. A failed setlocale leaves the old locale in place, and
    // the rest would then pass without testing anything.
    ASSERT_EQ(std::to_string(0.5), "0,500000");
    EXPECT_EQ(CAirbrushInstructions().ToString(), L"0, 1.000000000000, 0.000000000000, 0, 0, 0, 18, 3, 0,100,4,30");

    // The leading 2 announces two x, y pairs. The value 0.100000001490 is the float nearest to 0.1
    // at twelve decimals, and 4278190335 is 0xFF0000FF, which does not fit a signed 32-bit
    // integer.
    const std::wstring text =
        L"2, 0.500000000000,0.250000000000, -0.125000000000,0.100000001490, 0.750000000000, "
        L"0.062500000000, 4278190335, -4, 24, 5, 6, 8,9,10,11";
    CAirbrushInstructions stroke;
    ASSERT_TRUE(stroke.FromString(text));
    EXPECT_EQ(stroke.Points, (std::vector<StrokePoint>{{0.5f, 0.25f}, {-0.125f, 0.1f}}));
    EXPECT_THAT(std::tie(stroke.Param1, stroke.Param2, stroke.Param3, stroke.Param4, stroke.Kind, stroke.Param5,
                         stroke.Param6, stroke.Param8, stroke.Param9, stroke.Param10, stroke.Param11),
                testing::FieldsAre(0.75f, 0.0625f, 0xFF0000FFu, -4, 24, 5, 6, 8, 9, 10, 11));
    EXPECT_EQ(stroke.Clone()->ToString(), text);
}

TEST(AirbrushStroke, OnlyTheLastThreeValuesAreOptional) {
    const std::pair<const wchar_t*, std::array<int, 3>> accepted[] = {
        {L"0,1,0,0,0,0,18,3,0", {100, 4, 30}},
        {L"-5,1,0,0,0,0,18,3,0,50,", {50, 4, 30}},
        {L",0,1,0,0,0,0,18,3,0,,7,8", {7, 8, 30}},
    };
    for (const auto& [text, tail] : accepted) {
        CAirbrushInstructions stroke;
        // The -1 shows that FromString itself fills in the values a text leaves out.
        stroke.Param9 = stroke.Param10 = stroke.Param11 = -1;
        // A count of -5 is read as no points, and empty fields are skipped: in the third text 7
        // and 8 become Param9 and Param10, while Param11 falls back to 30.
        EXPECT_TRUE(stroke.FromString(text)) << text;
        EXPECT_EQ((std::array{stroke.Param9, stroke.Param10, stroke.Param11}), tail) << text;
    }
    // Among the refused texts are the word in lower case, one that stops before Param8, one with a
    // Kind of 25, where 24 is accepted above, and one that promises two billion points but holds
    // three numbers.
    for (const wchar_t* text : {L"", L"invert", L"0,1,0,0,0,0,18,3", L"0,1,0,0,0,25,18,3,0", L"2000000000,1,2,3"}) {
        EXPECT_FALSE(CAirbrushInstructions().FromString(text)) << text;
    }
}

TEST(AirbrushStroke, TheValueAtWhichATextEndsBecomesZero) {
    CAirbrushInstructions stroke;
    // The text ends at Kind, so Param5 turns from 18 to 0 while Param6, which was not reached,
    // keeps its 3. A failed read thus leaves the object partly changed.
    EXPECT_FALSE(stroke.FromString(L"0,2,0,0,0,0"));
    EXPECT_THAT(std::tie(stroke.Param1, stroke.Param5, stroke.Param6), testing::FieldsAre(2.0f, 0, 3));
    EXPECT_FALSE(stroke.FromString(L"2,0.5,0.25,0.75"));
    EXPECT_EQ(stroke.Points, (std::vector<StrokePoint>{{0.5f, 0.25f}, {0.75f, 0.0f}}));
}

TEST(AirbrushStroke, InvertIsAWordOfItsOwn) {
    CAirbrushInstructions stroke;
    stroke.Points = {{0.5f, 0.5f}};
    EXPECT_TRUE(stroke.FromString(L"Invert"));
    EXPECT_EQ(stroke.Param5, 0);
    // The word replaces the whole text, so the point set above does not appear in it.
    EXPECT_EQ(stroke.ToString(), L"Invert");
}

TEST(AirbrushStroke, ItsDisplayNameIsAStringOfTheModule) {
    EXPECT_EQ(CAirbrushInstructions().GetDisplayName(), L"");
    // Static storage places the array inside the module's own image, so its address can identify
    // the module. A local array would lie on the stack.
    static constexpr platform::StringResource kStrings[] = {{8211, L"Pinsel"}};
    const platform::ModuleResources resources(platform::ModuleContaining(kStrings), kStrings, {});
    const CAirbrushInstructions stroke;
    EXPECT_EQ(stroke.GetDisplayName(), L"Pinsel");
    EXPECT_EQ(stroke.GetName(), L"Airbrush");
    EXPECT_EQ(stroke.Clone()->GetDisplayName(), L"Pinsel");
}

}  // namespace
}  // namespace ovk::test

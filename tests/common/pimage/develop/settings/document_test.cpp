/*
 * Pins how the settings parser treats well-formed, odd and broken text, and how its numbers are
 * read. The lookups expect a fixed path from the command to its parameters and match both element
 * type and id. Further tests cover failed parses, very deep or very large input, strings, arrays
 * and the conversion of single numbers.
 */
#include <gmock/gmock.h>

#include <cfloat>
#include <climits>

#include "common/pimage/develop/settings/number_text.h"
#include "tests/common/pimage/develop/settings/document_builder.h"

namespace ovk::test {
namespace {

using testing::ElementsAre;

TEST(SettingsDocument, FindsValuesOnlyWhereItsRulesLook) {
    const std::wstring five = L"<int id=\"k\">5</int>";
    const std::wstring body = L"<command><parameters>" + five + L"</parameters></command>";
    const std::wstring open = L"<command><parameters>";
    const std::pair<std::wstring, int> cases[] = {
        {body, 5},
        {L"<?xml version=\"1.0\"?>" + body + L"ignored", 5},
        {L"<?xml version=\"1.0\"?><!-- comment -->" + body, -1},
        {L"<other/>" + body, -1},
        {L"<command><parameters >" + five, -1},
        {L"<command><parameters/><parameters>" + five, -1},
        {open + L"<float id=\"k\">5</float>", -1},
        {open + L"<int id=\"k\"> 7\n</wrong>" + five, 7},
        {open + L"<int a=\"1\" id = x\"k\">1<b/>2</int>", 2},
        {open + L"<int id=\"k\"/>", 0},
        {open + L"<int=\"k\"/>" + five, 5},
        {open + std::wstring(1, L'\0') + five, -1},
    };
    // Parsing succeeds in every case; what differs is whether the lookup finds the value. Among
    // other things, a comment before the command hides it, only the first parameters element
    // counts, a closing tag need not match its opening one, text after a child replaces the text
    // before it, and a null character ends the document.
    for (const auto& [text, expected] : cases) {
        CEITCCXMLParser document;
        EXPECT_TRUE(document.Parse(text)) << text;
        EXPECT_EQ(document.GetIntOr(L"k", -1), expected) << text;
    }
}

TEST(SettingsDocument, MalformedTextKeepsThePreviousTreeAndTextWithoutTagsDropsIt) {
    CEITCCXMLParser document;
    ASSERT_TRUE(document.Parse(Document(Int(L"k", 5))));
    // Document puts the XML declaration first, so the root is that declaration and not the
    // command.
    EXPECT_TRUE(document.Root()->isDeclaration);
    for (const wchar_t* text : {L"x<a>", L"<a/>x<b/>", L"<a", L"<>", L"</a>", L"<a id='k'>", L"<a id=\"k>"}) {
        EXPECT_FALSE(document.Parse(text)) << text;
        EXPECT_EQ(document.GetIntOr(L"k", 0), 5) << text;
    }
    // Without a tag the parse fails as well, but here the old tree goes.
    EXPECT_FALSE(document.Parse(L"plain"));
    EXPECT_FALSE(document.HasInt(L"k"));
}

TEST(SettingsDocument, SurvivesDeepNesting) {
    std::wstring text;
    for (int depth = 0; depth < 300'000; ++depth) text += L"<a>";
    // The temporary parser is also destroyed here, so neither parsing nor freeing the tree may use
    // up the stack at 300,000 levels.
    EXPECT_TRUE(CEITCCXMLParser().Parse(text));
}

TEST(SettingsDocument, ManyKeysOnOneElementMultiplyNeitherItsNameNorItsText) {
    constexpr int kKeys = 50'000;
    std::wstring keys;
    for (int i = 0; i < kKeys; ++i) keys += L" id=\"s[" + std::to_wstring(i) + L"]\"";
    // One copy of this name for each key would take 50,000 * 2,000,000 = 100 billion characters.
    const std::wstring longName(2'000'000, L'x');
    CEITCCXMLParser document;
    ASSERT_TRUE(document.Parse(Document(L"<" + longName + keys + L"/><string" + keys + L">stroke</string>")));
    EXPECT_EQ(document.GetStringCopy(L"s[7]"), L"stroke");
    // The one element answers to all 50,000 numbered keys, yet its text is returned once.
    EXPECT_THAT(document.GetNumberedStrings(L"s", kKeys), ElementsAre(L"stroke"));
}

TEST(SettingsDocument, ReadsStringsAndArrays) {
    CEITCCXMLParser document;
    document.Parse(Document(Text(L"entities", L" &amp;lt; &lt;&gt; &quot;& ") + Text(L"long", std::wstring(300, L'x')) +
                            Text(L"empty", L"") + Reals(L"short", L"3 1.5 2") + Ints(L"gap", L"3 1  2")));
    // Entities are decoded in one pass, so "&amp;lt;" ends as "&lt;". The quote entity is left
    // alone and the outer blanks are trimmed.
    EXPECT_EQ(document.GetStringCopy(L"entities"), L"&lt; <> &quot;&");
    EXPECT_EQ(document.GetStringCopy(L"long")->size(), 300u);
    EXPECT_FALSE(document.GetStringCopy(L"empty"));
    std::wstring text;
    // GetString cuts the long text to 260 characters. For the empty element it succeeds too but
    // leaves the variable as it was, so the size below is still 260.
    EXPECT_TRUE(document.GetString(L"long", text) && document.GetString(L"empty", text));
    EXPECT_EQ(text.size(), 260u);

    EXPECT_THAT(document.GetFloatArray(L"short", 9)->values, ElementsAre(1.5, 2.0));
    // The text announces 3 values but holds 2, so it does not count as exactly 2.
    EXPECT_FALSE(document.GetFloatArray(L"short", 9)->HoldsExactly(2));
    // The doubled space makes an extra field that reads as the 2 behind it. The second argument
    // limits the number of values.
    EXPECT_THAT(document.GetIntArray(L"gap", 9)->values, ElementsAre(1, 2, 2));
    EXPECT_THAT(document.GetIntArray(L"gap", 1)->values, ElementsAre(1));
}

TEST(NumberText, TakesTheLeadingNumberAndSaturates) {
    const std::tuple<const wchar_t*, int, double> cases[] = {
        {L"", 0, 0.0},
        {L"x1", 0, 0.0},
        {L"nan", 0, 0.0},
        {L"+-1", 0, 0.0},
        {L" \t+12.5x", 12, 12.5},
        {L"-.5e1", 0, -5.0},
        {L"1,5", 1, 1.0},
        {L"2e", 2, 2.0},
        {L"0x10", 0, 0.0},
        {L"1e-999", 1, 0.0},
        {L"-0.01e999", 0, -DBL_MAX},
        {L"100000000000000000000000", INT_MAX, 1e23},
    };
    // Integers stop at the point or the exponent, so "-.5e1" is 0 as an int and -5 as a double.
    // Text without a leading number gives 0, and values out of range stop at the limit of their
    // type.
    for (const auto& [text, integer, real] : cases) {
        EXPECT_EQ(ParseNumber<int>(text), integer) << text;
        EXPECT_EQ(ParseNumber<double>(text), real) << text;
    }
    EXPECT_EQ(ParseNumber<float>(L"1e100"), FLT_MAX);
}

}  // namespace
}  // namespace ovk::test

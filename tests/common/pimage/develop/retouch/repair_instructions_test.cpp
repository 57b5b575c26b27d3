/*
 * Checks the text form of a repair stroke: a count of points, the points, the size, another
 * number, the tool, two more points and an optional last value. One test reads a full text and
 * writes it back; the other shows which fields survive when the text ends early.
 */
#include "common/pimage/develop/retouch/repair_instructions.h"

#include <gtest/gtest.h>

namespace ovk {
namespace {

TEST(RepairInstructions, ReadsAndWritesItsText) {
    const std::wstring text = L"1, 0.500000,0.250000, 0.020000, 0.500000, 11, 0.300000,0.400000, 0.500000,0.250000, 70";
    CRepairToolInstructions stroke;
    ASSERT_TRUE(stroke.FromString(text));
    EXPECT_EQ(stroke.Param1, 0.02f);
    EXPECT_EQ(stroke.Param5, CRepairToolInstructions::kHealTool);
    EXPECT_EQ(stroke.m_sourcePoint, (StrokePoint{0.3f, 0.4f}));
    EXPECT_EQ(stroke.Clone()->ToString(), text);
    EXPECT_EQ(stroke.GetName(), L"Repair");

    // Reading appends to Points, so a second read into the same object leaves 2 points.
    stroke.FromString(text);
    EXPECT_EQ(stroke.Points.size(), 2u);
}

TEST(RepairInstructions, KeepsWhatAShortTextGave) {
    const struct {
        const wchar_t* text;
        bool complete;
        std::size_t points;
        float size;
        int tool;
        int value;
    } cases[] = {
        {L"0, 0.1, 0.5, 11, 0.2,0.2, 0.4,0.4", true, 0, 0.1f, 11, 100},
        {L",-4,, 0.1, 0.5,,, 11, 0.2,0.2, 0.4,0.4, ", true, 0, 0.1f, 11, 0},
        {L"0, 0.1, 0.5, 11, 0.2,0.2, 0.4", false, 0, 0.1f, 11, 100},
        {L"0, 0.1, 0.5", false, 0, 0.1f, 0, 100},
        {L"1, 0.1,0.1", false, 1, 0.0f, 9, 100},
        {L"3, 0.1,0.1, 0.2,0.2", false, 2, 1.0f, 9, 100},
        {L"9000000000000000000, 0.1,0.1, 0.2", false, 2, 1.0f, 9, 100},
        {L"", false, 0, 1.0f, 9, 100},
    };
    // A text that ends early returns false but keeps what was read. The field where it ends
    // becomes 0, as the tool does after "0, 0.1, 0.5", and later ones keep defaults such as 9 and
    // 100. If the points themselves run out, the size keeps its default of 1.
    for (const auto& expected : cases) {
        SCOPED_TRACE(testing::Message() << expected.text);
        CRepairToolInstructions stroke;
        EXPECT_EQ(stroke.FromString(expected.text), expected.complete);
        EXPECT_EQ(stroke.Points.size(), expected.points);
        EXPECT_EQ(stroke.Param1, expected.size);
        EXPECT_EQ(stroke.Param5, expected.tool);
        EXPECT_EQ(stroke.Param9, expected.value);
    }
}

}  // namespace
}  // namespace ovk

/*
 * Converts brush strokes to and from comma-separated text. The text has no field names, so
 * ToString and FromString must agree on the order of the values: points first, then the
 * parameters, with Kind after Param4. Reading goes through one StrokeReader, which uses up the
 * text from the front and cannot go back.
 */
#include "common/pimage/develop/settings/stroke_instructions.h"

#include <algorithm>

#include "platform/resources.h"

namespace ovk {
namespace {

constexpr unsigned kAirbrushNameString = 8211;
constexpr std::wstring_view kInvertText = L"Invert";
constexpr int kKindLimit = 25;
constexpr int kAirbrushDecimals = 12;

}  // namespace

bool StrokeReader::ReadPoints(std::vector<StrokePoint>& points) {
    int count = 0;
    if (!Read(count)) return false;
    for (StrokePoint point; count > 0; --count) {
        // x goes to a local first, so a missing x appends nothing, while y is read straight into
        // the new element. "2,0.1,0.2,0.3" appends (0.1, 0.2) and (0.3, 0) and returns false.
        if (!Read(point.x) || !Read(points.emplace_back(point).y)) return false;
    }
    return true;
}

// The upper half of the range may have been written as a signed or as an unsigned number.
bool StrokeReader::ReadOne(std::uint32_t& number) {
    std::int64_t wide = 0;
    const bool present = ReadOne(wide);
    // -1 and 4294967295 both give 4294967295, and 5000000000 is cut to it.
    number = static_cast<std::uint32_t>(std::clamp<std::int64_t>(wide, INT32_MIN, UINT32_MAX));
    return present;
}

std::wstring_view StrokeReader::NextToken() {
    // Empty fields vanish, so "7,,9" holds two values. With nothing but commas left, the search
    // gives npos, and min turns that into the whole rest.
    m_rest.remove_prefix(std::min(m_rest.find_first_not_of(L','), m_rest.size()));
    const std::wstring_view token = m_rest.substr(0, m_rest.find(L','));
    m_rest.remove_prefix(token.size());
    return token;
}

std::wstring FormatStrokePoint(StrokePoint point, int decimals) {
    return FormatFixed(point.x, decimals) + L"," + FormatFixed(point.y, decimals) + L", ";
}

std::wstring FormatStrokePoints(const std::vector<StrokePoint>& points, int decimals) {
    std::wstring text = std::to_wstring(points.size()) + L", ";
    for (const StrokePoint& point : points) text += FormatStrokePoint(point, decimals);
    return text;
}

CAirbrushInstructions::CAirbrushInstructions() {
    Name = L"Airbrush";
    // The address of a constant in this code finds the module whose strings are searched, which
    // need not be the main program.
    DisplayName = LoadString(platform::ModuleContaining(&kAirbrushNameString), kAirbrushNameString);
}

std::wstring CAirbrushInstructions::ToString() const {
    if (Invert) return std::wstring(kInvertText);
    std::wstring text = FormatStrokePoints(Points, kAirbrushDecimals);
    for (const float value : {Param1, Param2}) text += FormatFixed(value, kAirbrushDecimals) + L", ";
    text += std::to_wstring(Param3) + L", ";
    for (const int value : {Param4, Kind, Param5, Param6}) text += std::to_wstring(value) + L", ";
    for (const int value : {Param8, Param9, Param10}) text += std::to_wstring(value) + L",";
    return text + std::to_wstring(Param11);
}

bool CAirbrushInstructions::FromString(std::wstring_view text) {
    if (text == kInvertText) {
        Invert = 1;
        Param5 = 0;
        return true;
    }
    StrokeReader reader(text);
    if (!reader.ReadPoints(Points) || !reader.Read(Param1, Param2, Param3, Param4, Kind) || Kind >= kKindLimit ||
        !reader.Read(Param5, Param6, Param8)) {
        return false;
    }
    // A text that ends after Param8 gets 100, 4 and 30.
    Param9 = reader.ReadOr(kDefaultValue);
    Param10 = reader.ReadOr(kDefaultMode);
    Param11 = reader.ReadOr(kDefaultParam11);
    return true;
}

std::shared_ptr<DrawingInstruction> CAirbrushInstructions::Clone() const {
    return std::make_shared<CAirbrushInstructions>(*this);
}

}  // namespace ovk

// Brush strokes, and the comma-separated texts that a recipe stores them as.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/pimage/develop/settings/number_text.h"

namespace ovk {

struct StrokePoint {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const StrokePoint&) const = default;
};

// Reads the values of a stroke text in order. A run of commas is one separator.
class StrokeReader {
public:
    explicit StrokeReader(std::wstring_view text) : m_rest(text) {}

    // Takes the next values, and is false at the first that the text lacks; that one becomes 0, the rest are unchanged.
    template <class... Numbers>
    bool Read(Numbers&... numbers) {
        return (ReadOne(numbers) && ...);
    }
    // A count and that many pairs, which are appended; so is a last pair that has only its x.
    bool ReadPoints(std::vector<StrokePoint>& points);

    int ReadOr(int fallback) {
        int number = 0;
        return ReadOne(number) ? number : fallback;
    }

private:
    template <class Number>
    bool ReadOne(Number& number) {
        const std::wstring_view token = NextToken();
        number = ParseNumber<Number>(token);
        return !token.empty();
    }
    bool ReadOne(std::uint32_t& number);
    std::wstring_view NextToken();

    std::wstring_view m_rest;
};

// "x,y, ".
std::wstring FormatStrokePoint(StrokePoint point, int decimals);
// The count, ", " and each point.
std::wstring FormatStrokePoints(const std::vector<StrokePoint>& points, int decimals);

// A stroke of an unknown tool, which has no text form.
class DrawingInstruction {
public:
    DrawingInstruction() = default;
    DrawingInstruction(const DrawingInstruction&) = default;
    DrawingInstruction& operator=(const DrawingInstruction&) = default;
    virtual ~DrawingInstruction() = default;

    virtual std::wstring ToString() const { return {}; }
    // After a failure, the fields that were read keep their new values.
    virtual bool FromString(std::wstring_view /*text*/) { return false; }
    virtual std::wstring GetName() const { return Name; }
    virtual std::wstring GetDisplayName() const { return DisplayName; }
    virtual std::shared_ptr<DrawingInstruction> Clone() const { return std::make_shared<DrawingInstruction>(*this); }

    std::wstring Name = L"unknown tool name";
    std::wstring DisplayName = Name;
    int Kind = 0;
    int Reserved = 2;
};

class CAirbrushInstructions : public DrawingInstruction {
public:
    static constexpr int kDefaultValue = 100;
    static constexpr int kDefaultMode = 4;
    static constexpr int kDefaultParam11 = 30;

    // The display name is a string of the module, and empty if the module lacks it.
    CAirbrushInstructions();

    std::wstring ToString() const override;
    // Appends to Points. The last three values are optional. Fails if another is missing or the kind is unknown.
    bool FromString(std::wstring_view text) override;
    std::shared_ptr<DrawingInstruction> Clone() const override;

    std::vector<StrokePoint> Points;  // Fractions of the image's width and height, y from the top.
    float Param1 = 1.0f;              // The brush size.
    float Param2 = 0.0f;              // The feather.
    std::uint32_t Param3 = 0;
    int Param4 = 0;
    int Param5 = 18;  // The tool code.
    int Param6 = 3;
    int Param7 = 0;  // Not in the text.
    int Param8 = 0;
    int Param9 = kDefaultValue;
    int Param10 = kDefaultMode;
    int Param11 = kDefaultParam11;
    int Invert = 0;  // The stroke inverts the mask, and its text is just "Invert".
};

}  // namespace ovk

// The values of a settings document. An element is named for its type and carries its key as its id:
//
//     <command><parameters>
//       <int id="Exposure.Contrast">5</int>
//       <float-array id="ToneCurves.RGBNodesX">3 0 0.5 1</float-array>
//     </parameters></command>
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <span>

#include "common/pimage/develop/settings/xml_parser.h"

namespace ovk {

// The text of an array is a count and the values, each after one space.
template <class Number>
struct ValueArray {
    int declaredCount = 0;
    std::vector<Number> values;  // No more than are declared, than the text has, or than the caller has room for.

    bool HoldsExactly(int count) const { return declaredCount == count && std::ssize(values) == count; }
};

// The first element with a key and a type counts; under another type the key is missing. A getter leaves its output
// alone if the key is missing, and reads numbers as ParseNumber does.
class CEITCCXMLParser : public CXMLParser {
public:
    static constexpr std::size_t kMaxStringLength = 260;

    bool Parse(std::wstring_view text) override;

    const CXMLNode* FindParameter(std::wstring_view key, std::wstring_view typeName) const;

    bool GetInt(std::wstring_view key, int& value) const;
    bool GetFloat(std::wstring_view key, double& value) const;
    int GetIntOr(std::wstring_view key, int fallback) const;
    bool HasInt(std::wstring_view key) const;

    std::optional<ValueArray<double>> GetFloatArray(std::wstring_view key, int capacity) const;
    std::optional<ValueArray<float>> GetFloatingPointArray(std::wstring_view key, int capacity) const;
    std::optional<ValueArray<int>> GetIntArray(std::wstring_view key, int capacity) const;
    // These two overwrite as many elements as the array has values for.
    std::optional<ValueArray<double>> ReadArrayInto(std::wstring_view key, std::span<double> target) const;
    std::optional<ValueArray<int>> ReadArrayInto(std::wstring_view key, std::span<int> target) const;

    // Cuts the text to kMaxStringLength. An element without text is found, but changes nothing.
    bool GetString(std::wstring_view key, std::wstring& value) const;
    // The whole text; nothing if there is none.
    std::optional<std::wstring> GetStringCopy(std::wstring_view key) const;
    // What GetStringCopy finds under the keys "<prefix>[0]" to "<prefix>[count - 1]". An element with several of these
    // keys is taken once, so that the work and the result are bounded by the document's length.
    std::vector<std::wstring> GetNumberedStrings(const std::wstring& prefix, int count) const;

private:
    using ElementsByKey = std::map<std::wstring_view, const CXMLNode*>;

    const ElementsByKey& ElementsOfType(std::wstring_view typeName) const;

    std::map<std::wstring_view, ElementsByKey> m_elementsByType;
};

}  // namespace ovk

/*
 * Builds the XML text of develop settings for tests. The typed helpers wrap a value in Element,
 * their results are concatenated and handed to Parsed, which adds the surrounding document and
 * reads it into itself.
 */
#pragma once

#include <string>

#include "common/pimage/develop/settings/settings_reader.h"

namespace ovk::test {

// Each of these is one value element; `+` joins them.
inline std::wstring Element(const std::wstring& type, const std::wstring& key, const std::wstring& text) {
    // Key and text go in unescaped, so a test can pass entities, and must escape a literal "<"
    // itself.
    return L"<" + type + L" id=\"" + key + L"\">" + text + L"</" + type + L">";
}
inline std::wstring Int(const std::wstring& key, int value) {
    return Element(L"int", key, std::to_wstring(value));
}
inline std::wstring Real(const std::wstring& key, double value) {
    // to_wstring keeps six decimals, so smaller parts of a value are lost.
    return Element(L"float", key, std::to_wstring(value));
}
inline std::wstring Text(const std::wstring& key, const std::wstring& text) {
    return Element(L"string", key, text);
}
inline std::wstring Ints(const std::wstring& key, const std::wstring& text) {
    return Element(L"int-array", key, text);
}
inline std::wstring Reals(const std::wstring& key, const std::wstring& text) {
    return Element(L"float-array", key, text);
}
inline std::wstring Floats(const std::wstring& key, const std::wstring& text) {
    return Element(L"floatingPoint-array", key, text);
}

// The text of an array of equal values.
inline std::wstring Repeated(int count, const std::wstring& value) {
    // The count comes first, as in "3 0.5 0.5 0.5" for three values; a count of 0 gives just "0".
    std::wstring text = std::to_wstring(count);
    for (int i = 0; i < count; ++i) text += L" " + value;
    return text;
}

inline std::wstring Document(const std::wstring& elements) {
    return L"<?xml version=\"1.0\"?>\n<command><parameters>" + elements + L"</parameters></command>";
}

// A neutral recipe after reading a document of these elements.
struct Parsed : DevelopSettings {
    // The base and the mask are both constructed before this body runs, so the reader fills
    // complete objects.
    explicit Parsed(const std::wstring& elements) { ReadDevelopSettingsXML(Document(elements), *this, mask); }

    CDevelopSettingsMask mask;
};

}  // namespace ovk::test

/*
 * Turns an effect's XML description and its property bindings into an EffectRegistration. Expat
 * calls OnStart and OnEnd for each element, and these collect inputs and properties in a
 * Declaration. ParseRegistration then takes out the system properties and has Bind join each
 * remaining one to its accessors and parse its default. The properties stay in document order. One
 * bad property rejects the whole description.
 */
#include "platform/d2d/registration.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <memory>

#include "platform/numeric.h"
#include "platform/text.h"

namespace platform::d2d {
namespace {

constexpr std::string_view kSystemProperties[] = {"DisplayName", "Author", "Category", "Description"};

struct DeclaredProperty {
    std::string name;
    std::string type;
    // Unset means that no default was declared. A text that is present must parse, or Bind refuses
    // the property.
    std::optional<std::string> defaultText;
};

struct Declaration {
    // A stack with the full path of each open element. The entry it starts with lets OnStart read
    // back() for the root element too.
    std::vector<std::string> openPaths{""};
    std::vector<DeclaredProperty> properties;
    UINT32 inputCount = 0;
};

std::string Attribute(const XML_Char** attributes, std::string_view name) {
    // Expat passes names and values in turn, ending with a null pointer, hence the step of two. A
    // missing attribute and an empty one give the same answer.
    for (; *attributes; attributes += 2) {
        if (name == attributes[0]) return attributes[1];
    }
    return {};
}

void OnStart(void* user, const XML_Char* element, const XML_Char** attributes) {
    auto& declaration = *static_cast<Declaration*>(user);
    const std::string path = declaration.openPaths.back() + "/" + element;
    declaration.openPaths.push_back(path);
    if (path == "/Effect/Inputs/Input") {
        ++declaration.inputCount;
    } else if (path == "/Effect/Property") {
        declaration.properties.push_back({Attribute(attributes, "name"), Attribute(attributes, "type")});
    } else if (path == "/Effect/Property/Property" && Attribute(attributes, "name") == "Default") {
        // back() is the enclosing property: this path occurs only inside an open /Effect/Property,
        // which added its entry when it started. A second Default replaces the first.
        declaration.properties.back().defaultText = Attribute(attributes, "value");
    }
}

void OnEnd(void* user, const XML_Char*) {
    static_cast<Declaration*>(user)->openPaths.pop_back();
}

std::optional<Declaration> ParseXml(const std::string& xml) {
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"), XML_ParserFree);
    if (!parser) return std::nullopt;
    Declaration declaration;
    XML_SetUserData(parser.get(), &declaration);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    // The whole text goes in as one final piece, so an element left open at the end is an error as
    // well.
    if (XML_Parse(parser.get(), xml.data(), Saturate(xml.size()), XML_TRUE) != XML_STATUS_OK) return std::nullopt;
    return declaration;
}

// The bytes of `count` numbers, as in "0.5" or "(1.0, 2.0)"; none if the text holds anything else.
template <class Number, int Count>
std::vector<BYTE> ParseNumbers(std::string_view text) {
    constexpr std::string_view kPunctuation = "(), ";
    std::vector<BYTE> bytes;
    for (int i = 0; i < Count; ++i) {
        // When no number is left, the search gives npos and min cuts that to the text's length.
        // The text becomes empty and from_chars reports the error.
        text.remove_prefix(std::min(text.find_first_not_of(kPunctuation), text.size()));
        Number number{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc()) return {};
        text.remove_prefix(end - text.data());
        std::copy_n(reinterpret_cast<const BYTE*>(&number), sizeof number, std::back_inserter(bytes));
    }
    // Only punctuation may follow the last number. For two numbers, "(1.0, 2.0)" leaves ")" and is
    // accepted; for one, "0.5f" leaves "f" and gives no bytes.
    return text.find_first_not_of(kPunctuation) == text.npos ? bytes : std::vector<BYTE>();
}

std::vector<BYTE> ParseBool(std::string_view text) {
    // Going through the number parser gives the value the bytes of a BOOL: "true" becomes those of
    // 1, "false" those of 0.
    return ParseNumbers<BOOL, 1>(text == "true" ? "1" : text == "false" ? "0" : "");
}

struct PropertyType {
    std::string_view name;
    std::vector<BYTE> (*parse)(std::string_view text);
};

constexpr PropertyType kPropertyTypes[] = {
    {"float", ParseNumbers<float, 1>},
    {"vector2", ParseNumbers<float, 2>},
    {"uint32", ParseNumbers<UINT32, 1>},
    {"bool", ParseBool},
};

std::optional<RegisteredProperty> Bind(const DeclaredProperty& declared,
                                       std::span<const D2D1_PROPERTY_BINDING> bindings) {
    const auto* type = std::ranges::find(kPropertyTypes, declared.type, &PropertyType::name);
    // Names must match exactly, including case. If several bindings share a name, the first is
    // used.
    const auto binding = std::ranges::find(bindings, ToWide(declared.name), &D2D1_PROPERTY_BINDING::propertyName);
    if (type == std::end(kPropertyTypes) || binding == bindings.end()) return std::nullopt;

    RegisteredProperty property{binding->setFunction, binding->getFunction};
    if (declared.defaultText) {
        property.defaultValue = type->parse(*declared.defaultText);
        // No bytes means that parsing failed. It has to be refused here, because an empty
        // defaultValue later stands for no declared default.
        if (property.defaultValue.empty()) return std::nullopt;
    }
    return property;
}

}  // namespace

std::optional<EffectRegistration> ParseRegistration(std::wstring_view xml,
                                                    std::span<const D2D1_PROPERTY_BINDING> bindings,
                                                    PD2D1_EFFECT_FACTORY factory) {
    auto declaration = ParseXml(ToUtf8(xml));
    if (!declaration || !factory) return std::nullopt;
    for (const std::string_view name : kSystemProperties) {
        const auto isIt = [&](const DeclaredProperty& property) { return property.name == name; };
        // The count must be exactly one, so both a missing and a repeated system property are
        // refused. Erasing them also spares them the need for a binding and keeps them out of the
        // numbered properties.
        if (std::erase_if(declaration->properties, isIt) != 1) return std::nullopt;
    }

    EffectRegistration registration{declaration->inputCount, {}, factory};
    for (const DeclaredProperty& declared : declaration->properties) {
        auto property = Bind(declared, bindings);
        if (!property) return std::nullopt;
        registration.properties.push_back(std::move(*property));
    }
    return registration;
}

}  // namespace platform::d2d

/*
 * Turns an effect's table into the XML that Direct2D registers it from, and hands over the
 * matching property bindings. Both are made from the same list in the same order, so names and
 * indices cannot drift apart.
 */
#include "common/pimage/d2d/effects/effect_description.h"

namespace ovk {
namespace {

// The value is inserted without escaping, so table texts must not contain apostrophes, ampersands
// or less-than signs.
std::wstring Attribute(std::wstring_view name, std::wstring_view value) {
    return L" " + std::wstring(name) + L"='" + std::wstring(value) + L"'";
}

std::wstring PropertyStart(std::wstring_view name, std::wstring_view type) {
    return L"<Property" + Attribute(L"name", name) + Attribute(L"type", type);
}

// An empty value yields no element at all, which is how a table leaves out a minimum, maximum or
// default.
std::wstring ValueProperty(std::wstring_view name, std::wstring_view type, std::wstring_view value) {
    return value.empty() ? L"" : PropertyStart(name, type) + Attribute(L"value", value) + L"/>\n";
}

}  // namespace

std::wstring MakeRegistrationText(const EffectDescription& effect) {
    std::wstring text = L"<?xml version='1.0'?>\n<Effect>\n";
    text += ValueProperty(L"DisplayName", L"string", effect.displayName);
    text += ValueProperty(L"Author", L"string", effect.author);
    text += ValueProperty(L"Category", L"string", effect.category);
    text += ValueProperty(L"Description", L"string", effect.description);
    text += L"<Inputs>\n";
    for (const std::wstring_view input : effect.inputs) text += L"<Input" + Attribute(L"name", input) + L"/>\n";
    text += L"</Inputs>\n";
    // The name comes from the binding, because Direct2D matches a binding to its property by name.
    // Min, Max and Default repeat the type of the property they belong to.
    for (const PropertyDescription& property : effect.properties) {
        text += PropertyStart(property.binding.propertyName, property.type) + L">\n";
        text += ValueProperty(L"DisplayName", L"string", property.displayName);
        text += ValueProperty(L"Min", property.type, property.min);
        text += ValueProperty(L"Max", property.type, property.max);
        text += ValueProperty(L"Default", property.type, property.defaultValue);
        text += L"</Property>\n";
    }
    return text + L"</Effect>\n";
}

HRESULT RegisterEffect(ID2D1Factory1& factory, const GUID& classId, PD2D1_EFFECT_FACTORY create,
                       const EffectDescription& effect) {
    std::vector<D2D1_PROPERTY_BINDING> bindings;
    for (const PropertyDescription& property : effect.properties) bindings.push_back(property.binding);
    return factory.RegisterEffectFromString(classId, MakeRegistrationText(effect), bindings, create);
}

}  // namespace ovk

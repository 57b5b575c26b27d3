// What a factory knows of a custom effect.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d2d/com.h"

// `effect` is the object that the effect's factory function made.
struct D2D1_PROPERTY_BINDING {
    std::wstring_view propertyName;
    HRESULT (*setFunction)(IUnknown* effect, const BYTE* data, UINT32 size);
    HRESULT (*getFunction)(const IUnknown* effect, BYTE* data, UINT32 size, UINT32* actualSize);
};

using PD2D1_EFFECT_FACTORY = HRESULT (*)(ComPtr<IUnknown>& effectImpl);

namespace platform::d2d {

struct RegisteredProperty {
    decltype(D2D1_PROPERTY_BINDING::setFunction) set = nullptr;
    decltype(D2D1_PROPERTY_BINDING::getFunction) get = nullptr;
    std::vector<BYTE> defaultValue;  // Empty if none is declared. Declared bounds are advice, and are not kept.
};

struct EffectRegistration {
    UINT32 inputCount = 0;
    std::vector<RegisteredProperty> properties;
    PD2D1_EFFECT_FACTORY factory = nullptr;
};

// Nothing if the text is not a well-formed effect description with the four system properties, or a custom property
// has no binding, an unknown type or a default that is not of its type.
std::optional<EffectRegistration> ParseRegistration(std::wstring_view xml,
                                                    std::span<const D2D1_PROPERTY_BINDING> bindings,
                                                    PD2D1_EFFECT_FACTORY factory);

}  // namespace platform::d2d

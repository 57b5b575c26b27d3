// One table for each custom effect, from which both its registration text and its property bindings are made.
#pragma once

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "common/pimage/d2d/direct2d_utils.h"

namespace ovk {

// What a setter does with a value before it is stored. Answering false refuses it.
namespace rule {

inline constexpr auto AsGiven = [](auto&) { return true; };
// NaN becomes the lower bound.
inline constexpr auto UnitRange = [](float& value) {
    value = std::min(std::max(0.0f, value), 1.0f);
    return true;
};
inline constexpr auto AtLeastOne = [](float& value) {
    value = std::max(1.0f, value);
    return true;
};
inline constexpr auto NotZero = [](UINT32& value) { return value != 0; };

}  // namespace rule

template <auto Member, const auto& Rule>
struct MemberBinding;

template <class Effect, class Value, Value Effect::*Member, const auto& Rule>
struct MemberBinding<Member, Rule> {
    static HRESULT Set(IUnknown* effect, const BYTE* data, UINT32 size) {
        Value value;
        if (!data || size != sizeof value) return E_INVALIDARG;
        std::memcpy(&value, data, sizeof value);
        if (!Rule(value)) return E_INVALIDARG;
        dynamic_cast<Effect&>(*effect).*Member = value;
        return S_OK;
    }

    // Without a buffer, only reports the size.
    static HRESULT Get(const IUnknown* effect, BYTE* data, UINT32 size, UINT32* actualSize) {
        if (actualSize) *actualSize = sizeof(Value);
        if (!data || size == 0) return S_OK;
        if (size < sizeof(Value)) return E_NOT_SUFFICIENT_BUFFER;
        std::memcpy(data, &(dynamic_cast<const Effect&>(*effect).*Member), sizeof(Value));
        return S_OK;
    }
};

template <auto Member, const auto& Rule = rule::AsGiven>
constexpr D2D1_PROPERTY_BINDING Bind(std::wstring_view name) {
    return {name, MemberBinding<Member, Rule>::Set, MemberBinding<Member, Rule>::Get};
}

// The values are texts of the registration schema; an empty one is not declared.
struct PropertyDescription {
    D2D1_PROPERTY_BINDING binding;
    std::wstring_view type;
    std::wstring_view displayName;
    std::wstring_view min;
    std::wstring_view max;
    std::wstring_view defaultValue;
};

template <auto Member>
constexpr PropertyDescription ImageSizeProperty() {
    return {Bind<Member>(L"ImageSize"), L"vector2", L"Image Size", L"(1.0, 1.0)", L"", L"(1000.0, 1000.0)"};
}

template <auto Member>
constexpr PropertyDescription MultiscaleLevelsProperty() {
    return {Bind<Member, rule::NotZero>(L"MultiscaleLevels"), L"uint32", L"Multiscale Levels", L"1", L"", L"4"};
}

struct EffectDescription {
    std::wstring_view displayName;
    std::wstring_view author = L"OVK Systems";
    std::wstring_view category = L"Photo";
    std::wstring_view description;
    std::vector<std::wstring_view> inputs{L"Source"};
    std::vector<PropertyDescription> properties;  // In the order of their indices.
};

std::wstring MakeRegistrationText(const EffectDescription& effect);

HRESULT RegisterEffect(ID2D1Factory1& factory, const GUID& classId, PD2D1_EFFECT_FACTORY create,
                       const EffectDescription& effect);

// The factory function of an effect class.
template <class Effect>
HRESULT CreateEffect(ComPtr<IUnknown>& effect) {
    try {
        effect = platform::MakeCounted<Effect>();
        return S_OK;
    } catch (const std::bad_alloc&) {
        effect = nullptr;
        return E_OUTOFMEMORY;
    }
}

}  // namespace ovk

#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "common/pimage/d2d/effects/effect_description.h"

namespace ovk::test {

// Registers a reference effect of a test, a class that builds by hand the graph an effect under test should build,
// under its `kClassId` with `name` and `inputs` and no properties. Each of `Uses`, the effects that its graph draws
// with, is registered first; the first failure is returned.
template <class Effect, class... Uses>
HRESULT RegisterReferenceEffect(ID2D1Factory1& factory, std::wstring_view name,
                                std::vector<std::wstring_view> inputs = {L"Source"}) {
    HRESULT result = S_OK;
    ((result = SUCCEEDED(result) ? Uses::Register(factory) : result), ...);
    if (FAILED(result)) return result;
    return RegisterEffect(factory, Effect::kClassId, CreateEffect<Effect>,
                          {.displayName = name, .description = name, .inputs = std::move(inputs)});
}

}  // namespace ovk::test

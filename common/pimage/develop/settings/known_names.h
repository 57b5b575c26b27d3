// Names that the settings readers recognise. Case matters.
#pragma once

#include <string>
#include <string_view>

namespace ovk {

// The name under which the lens-correction database lists a lens; for most lenses, `name` itself.
std::wstring MapLensName(std::wstring_view name);

// Whether the develop pipeline has the output profile of that file name built in.
bool IsBuiltInOutputProfile(std::wstring_view name);

}  // namespace ovk

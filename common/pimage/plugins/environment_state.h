#pragma once

#include <string_view>

#include "platform/registry_key.h"

namespace ovk {

// Whether software that the plug-in of this file name relies on has been installed or removed since the last call,
// so that what is cached about it cannot be trusted. The states are remembered under `root`.
bool UpdateEnvironmentState(std::wstring_view fileName, const platform::RegistryKey& root);

}  // namespace ovk

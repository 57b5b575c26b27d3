// The file behind a registry tree. It is text: a line "[Path\Of\Key\]", then for each value a line "name=type:data"
// with the data in hexadecimal. In names, "%" and two hexadecimal digits stand for a byte.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/function_ref.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace platform {

using RegistryValues = std::map<std::string, RegistryValue, LessNoCase>;
// By path, in which every key's name is followed by a backslash.
using RegistryTree = std::map<std::string, RegistryValues, LessNoCase>;

// The values of the key at `path`, which is created if need be, together with the keys above it.
RegistryValues& AddKey(RegistryTree& tree, const std::string& path);

// Skips damaged lines; a missing file is an empty tree.
RegistryTree ReadRegistryStore(const std::filesystem::path& file);

// Applies `change` while other writers wait, then replaces the file in one step, so that readers need no lock and a
// killed writer leaves the old state. False if the file cannot be written.
bool UpdateRegistryStore(const std::filesystem::path& file, FunctionRef<void(RegistryTree&)> change);

}  // namespace platform

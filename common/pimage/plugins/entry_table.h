#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "common/pimage/plugins/plugin_kinds.h"
#include "platform/module.h"

namespace ovk {

// The entry points that a loaded module offers as a plug-in of one kind.
class EntryTable {
public:
    EntryTable() = default;
    EntryTable(const PlugInKind& kind, HMODULE module);

    // Whether everything that the kind requires is there.
    bool IsComplete() const { return m_isComplete; }

    // `name` has no prefix: "OpenImageW". Null if the plug-in lacks it.
    void* Find(std::string_view name) const;

private:
    // Whether any form was found.
    bool Resolve(const PlugInKind& kind, const EntryPoint& entry, HMODULE module);

    std::map<std::string, void*, std::less<>> m_slots;
    bool m_isComplete = false;
};

}  // namespace ovk

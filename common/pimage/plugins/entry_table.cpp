/*
 * Resolves the exports of a plug-in module once, at construction, and answers later lookups from a
 * map. Resolve stores every form of an entry point under its unprefixed name, null if absent; the
 * constructor collects the traits of those with no form at all and derives completeness from them.
 */
#include "common/pimage/plugins/entry_table.h"

namespace ovk {

EntryTable::EntryTable(const PlugInKind& kind, HMODULE module) {
    unsigned missingTraits = 0;
    for (const EntryPoint& entry : kind.entryPoints) {
        if (!Resolve(kind, entry, module)) missingTraits |= entry.traits;
    }
    // A missing replaceable entry point is tolerated as long as no replacement is missing, and the
    // reverse.
    const bool lacksBoth = (missingTraits & EntryPoint::kReplaceable) && (missingTraits & EntryPoint::kReplacement);
    m_isComplete = !(missingTraits & EntryPoint::kRequired) && !lacksBoth;
}

void* EntryTable::Find(std::string_view name) const {
    const auto slot = m_slots.find(name);
    return slot != m_slots.end() ? slot->second : nullptr;
}

bool EntryTable::Resolve(const PlugInKind& kind, const EntryPoint& entry, HMODULE module) {
    const auto exported = [&](std::string_view prefix, std::string_view name) {
        return GetProcAddress(module, std::string(prefix).append(name).c_str());
    };
    const int lastForm = entry.traits & EntryPoint::kWideTwice ? 2 : entry.traits & EntryPoint::kWide ? 1 : 0;
    bool found = false;
    for (int form = 0; form <= lastForm; ++form) {
        // Forms 0, 1 and 2 of a name X are X, XW and XWW.
        const std::string name = std::string(entry.name).append(form, 'W');
        void* address = exported(kind.prefix, name);
        // The old export is looked up without any W, yet its address lands in the slot of the last
        // form.
        if (!address && form == lastForm && (entry.traits & EntryPoint::kOldName)) {
            address = exported(kind.oldPrefix, entry.name);
        }
        m_slots[name] = address;
        found |= address != nullptr;
    }
    return found;
}

}  // namespace ovk

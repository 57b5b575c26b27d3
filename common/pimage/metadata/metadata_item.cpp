#include "common/pimage/metadata/metadata_item.h"

#include <algorithm>
#include <cstring>

#include "platform/numeric.h"

namespace ovk {

void CMetadataItem::Release() {
    if (--m_references == 0) delete this;
}

CBlobMetadataItem::CBlobMetadataItem(const GUID& format, std::span<const BYTE> bytes) : CMetadataItem(format) {
    const DWORD size = platform::Saturate<DWORD>(bytes.size());
    m_blob = platform::AllocateBytes(sizeof size + size, platform::HeapFill::Undefined);
    if (!m_blob) return;
    std::memcpy(m_blob.get(), &size, sizeof size);
    std::ranges::copy(bytes.first(size), m_blob.get() + sizeof size);
}

bool IsMetadataFormatRequested(const GUID& format, int count, const GUID* requested) {
    if (count == 0 || !requested) return true;
    return count > 0 && std::find(requested, requested + count, format) != requested + count;
}

}  // namespace ovk

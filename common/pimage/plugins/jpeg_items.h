// The HEIC decoder has no JPEG code of its own: it borrows the host's standard decoder plug-in.
#pragma once

#include <vector>

#include "common/pimage/image/dib_ptr.h"
#include "common/pimage/plugins/plugin_manager.h"

namespace ovk {

// A bottom-up 24-bit image that fits the wanted size, in which a side of 0 sets no limit. Empty if the bytes cannot be
// decoded or no plug-in takes them.
CDIBPtr DecodeJPEGItem(std::vector<BYTE> bytes, DWORD wantedWidth, DWORD wantedHeight,
                       CPlugInManager& manager = CPlugInManager::Instance());

}  // namespace ovk

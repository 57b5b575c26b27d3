#pragma once

#include <ostream>

#include "companions/host/client/plugin_client.h"

namespace ovk::host {

// Writes what the plug-in says of an image, of each of its pages, and of their metadata.
void WriteImageReport(const PlugInClient& plugIn, DecodeImg* image, std::ostream& out);

}  // namespace ovk::host

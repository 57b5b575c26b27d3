// The data of an EXIF item: a 32-bit offset, that many bytes of preamble (usually "Exif" and two zeros), a TIFF block.
#pragma once

#include <span>
#include <string_view>

#include "common/pimage/metadata/exif_entry.h"

namespace ovk::heic {

// Longer than the usual preamble, and either "Exif" follows the offset or, for an item of type "Exif", a TIFF header
// lies at the stated offset or after the usual preamble.
bool IsExifItem(std::string_view itemType, std::span<const BYTE> data);

// Whatever can be read of the block; null if that is nothing.
ExifEntryList ReadExif(std::span<const BYTE> data);

}  // namespace ovk::heic

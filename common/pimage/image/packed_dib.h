#pragma once

#include <optional>
#include <span>

#include "platform/gdi.h"

namespace ovk {

// Finds the header, colour table and rows of a packed DIB that another module wrote. Nothing if the header is not
// sound or describes more than `block` holds.
std::optional<DIBSECTION> ParsePackedDIB(std::span<BYTE> block);

// Whether a header describes an image that a CDIB can hold: both sides non-zero, a depth of 1 to 64 bits that agrees
// with the grey marker, and rows whose length fits an int.
bool IsSoundHeader(const BITMAPINFOHEADER& header);

}  // namespace ovk

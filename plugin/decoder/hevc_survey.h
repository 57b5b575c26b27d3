// An HEVC stream states its own size, whatever its item says, and libde265 has no setting that limits it.
#pragma once

#include <cstdint>
#include <span>

#include "platform/types.h"

namespace ovk::heic {

// No fewer than the pixels of all the pictures in a stream with start codes, found without decoding any. Saturates,
// also for a sequence parameter set whose size cannot be read.
std::int64_t CountCodedPixels(std::span<const BYTE> stream);

}  // namespace ovk::heic

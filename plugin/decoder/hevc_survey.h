// An HEVC stream states its own size, whatever its item says, and libde265 has no setting that limits it.
#pragma once

#include <cstdint>
#include <span>

#include "platform/types.h"

namespace ovk::heic {

struct FirstPicture {
    std::span<const BYTE> stream;  // All that comes before a second picture.
    // The largest size that a sequence parameter set there states. Saturates, also for a size that cannot be read.
    std::int64_t pixels = 0;
};

// Looks through a stream with start codes, and decodes nothing.
FirstPicture FindFirstPicture(std::span<const BYTE> stream);

}  // namespace ovk::heic

// Reading a JPEG file in memory with libjpeg. Damage is an error code, never a partial picture or an exit.
#pragma once

#include <optional>
#include <span>

#include "common/pimage/plugins/host_records.h"

namespace ovk::jpeg {

struct Header {
    DWORD width;
    DWORD height;
    DWORD channels;
};

std::optional<Header> ReadHeader(std::span<const BYTE> file);

// Stores a bottom-up packed DIB in `result`: 8 bits with a grey ramp for a grey file, otherwise 24. If a size is
// wanted, the picture is halved up to three times, as long as it stays at least that large.
int Decode(std::span<const BYTE> file, const IDPDecodeParams& params, IDPDecodeResult& result);

}  // namespace ovk::jpeg

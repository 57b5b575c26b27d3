// Decodes HEVC-coded items with libde265.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "common/pimage/image/dib_ptr.h"
#include "plugin/decoder/item.h"
#include "plugin/decoder/work_budget.h"

namespace ovk::heic {

inline constexpr int kHevcWorkerThreads = 8;

// The item's parameter sets and its length-prefixed `data` as one stream with start codes. Throws std::runtime_error
// if it has no configuration, and std::length_error for a NAL unit that is empty or cut short.
std::vector<BYTE> MakeHevcStream(const Item& item, std::span<const BYTE> data);

// A 24-bit image no larger than the item's stated size. Without an `encoding` the stream's own is used. One such
// decode runs at a time in the process. Throws as above, and std::runtime_error for a picture that is damaged,
// monochrome, too large or beyond the budget.
CDIBPtr DecodeHEVCItem(const Item& item, std::span<const BYTE> data, std::optional<ColorEncoding> encoding,
                       WorkBudget& budget);

}  // namespace ovk::heic

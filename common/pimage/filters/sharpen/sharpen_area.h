#pragma once

namespace ovk {

// The pixels that a result takes from its source. Result row r comes from memory row sourceY + r.
struct SharpenArea {
    int sourceX = 0;
    int sourceY = 0;
    int resultX = 0;
    int width = 0;
    int height = 0;
};

}  // namespace ovk

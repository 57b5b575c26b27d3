#pragma once

#include <cstdint>
#include <stdexcept>

#include "plugin/decoder/canvas.h"

namespace ovk::heic {

// What one decode may still cost, counted in pixels made and bytes read. Items may share sources and data, so a few
// references can order any amount of both. Sound files stay far below the limit.
class WorkBudget {
public:
    static constexpr std::int64_t kLimit = 8 * kMaxPicturePixels;

    // Throws std::runtime_error if there is less left.
    void Spend(std::int64_t cost) {
        if (cost > m_left) throw std::runtime_error("Too much work");
        m_left -= cost;
    }

private:
    std::int64_t m_left = kLimit;
};

}  // namespace ovk::heic

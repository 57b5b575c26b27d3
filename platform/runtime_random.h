#pragma once

#include <cstdint>

namespace platform {

// The runtime's 15-bit rand(). Stored seeds must give the same noise on every machine, so the C library's own
// generator is never used.
class RuntimeRandom {
public:
    static constexpr int kMax = 0x7FFF;

    explicit constexpr RuntimeRandom(std::uint32_t seed = 1) : m_state(seed) {}

    // The next value, 0 to kMax.
    constexpr int Next() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>(m_state >> 16) & kMax;
    }

private:
    std::uint32_t m_state;
};

}  // namespace platform

// Regular grids of output values, interpolated by Little CMS.
#pragma once

#include <lcms2_plugin.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/heap.h"

namespace ovk {

inline constexpr std::uint32_t kCLUTFloat = CMS_LERP_FLAGS_FLOAT;          // Otherwise values have 16 bits.
inline constexpr std::uint32_t kCLUTTrilinear = CMS_LERP_FLAGS_TRILINEAR;  // Otherwise 3 inputs are tetrahedral.
inline constexpr std::uint32_t kMaxCLUTInputs = 8;

// A grid and its values, the first input varying slowest. Any number of threads may evaluate it while none writes.
class CLUTInterpParams {
public:
    CLUTInterpParams(const cmsInterpParams& params, platform::HeapBytes table)
        : m_params(params), m_table(std::move(table)) {}

    // The outputs of one node. `Value` is std::uint16_t or float, as the flags say.
    template <class Value>
    Value* Node(std::initializer_list<int> position) const {
        std::size_t offset = 0;
        std::uint32_t axis = m_params.nInputs;
        for (const int index : position) offset += std::size_t{m_params.opta[--axis]} * index;
        return reinterpret_cast<Value*>(m_table.get()) + offset;
    }

    // Inputs span 0 to 65535, or 0 to 1.
    void Interpolate(const std::uint16_t* inputs, std::uint16_t* outputs) const {
        m_params.Interpolation.Lerp16(inputs, outputs, &m_params);
    }
    void Interpolate(const float* inputs, float* outputs) const {
        m_params.Interpolation.LerpFloat(inputs, outputs, &m_params);
    }

private:
    cmsInterpParams m_params;
    platform::HeapBytes m_table;
};

// Nothing if there is no routine for that shape.
std::optional<cmsInterpFunction> SelectCLUTInterpolation(std::uint32_t nInputs, std::uint32_t nOutputs,
                                                         std::uint32_t flags);

// A grid over `table`, which must hold all its values. Null if that is null, or, with a trace, if the shape is
// unsupported.
std::unique_ptr<CLUTInterpParams> CreateCLUTOnTable(std::uint32_t nodesPerInput, std::uint32_t nInputs,
                                                    std::uint32_t nOutputs, platform::HeapBytes table,
                                                    std::uint32_t flags);

// The same with zeroed values of its own, and a node count for each input.
std::unique_ptr<CLUTInterpParams> CreateCLUT(std::span<const std::uint32_t> nodeCounts, std::uint32_t nOutputs,
                                             std::uint32_t flags);

}  // namespace ovk

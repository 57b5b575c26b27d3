/*
 * Builds interpolation grids and picks the routine that evaluates each one. Both creation
 * functions check the input count, then hand over to Describe, which asks SelectCLUTInterpolation
 * for a routine, fills in the strides and gives the finished object ownership of the table. All
 * routines come straight from Little CMS except the trilinear one, which is assembled here from
 * two bilinear calls. The flags given at creation fix the value type, so a grid has to be
 * evaluated with the matching overload of Interpolate.
 */
#include "common/pimage/develop/corrections/color/color_table.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/pimage/image/trace.h"
#include "platform/numeric.h"

namespace ovk {
namespace {

constexpr std::uint32_t kLeastNodes = 2;
constexpr std::uint32_t kOutputLimit = 128;  // Of the routines for four inputs and more.

// Little CMS hands out its routines only as part of a table stage, so one is made and asked.
std::optional<cmsInterpFunction> LibraryRoutine(std::uint32_t nInputs, std::uint32_t nOutputs, bool isFloat) {
    // The smallest possible grid is enough, since only the routine is wanted. The function pointer
    // is copied out before the stage is freed.
    const std::unique_ptr<cmsStage, decltype(&cmsStageFree)> stage(
        isFloat ? cmsStageAllocCLutFloat(nullptr, kLeastNodes, nInputs, nOutputs, nullptr)
                : cmsStageAllocCLut16bit(nullptr, kLeastNodes, nInputs, nOutputs, nullptr),
        cmsStageFree);
    if (!stage) return std::nullopt;
    return static_cast<const _cmsStageCLutData*>(cmsStageData(stage.get()))->Params->Interpolation;
}

// A stage is never trilinear, so this mixes the library's bilinear results on two neighbouring planes.
template <class Value>
void InterpolateTrilinear(const Value* inputs, Value* outputs, const cmsInterpParams* grid) {
    constexpr bool kIsFloat = std::is_floating_point_v<Value>;
    // Looked up once for each value type, on first use, as allocating a stage for every pixel
    // would be slow.
    static const cmsInterpFunction bilinear = LibraryRoutine(2, 1, kIsFloat).value();
    const auto onPlane = [&](std::uint32_t node, Value* results) {
        cmsInterpParams plane = *grid;
        plane.nInputs = 2;
        // The plane drops the first input, so the other two domains move down by one. The strides
        // need no such move, because opta[0] and opta[1] already belong to the last two inputs and
        // opta[2] is the distance between planes.
        std::copy_n(grid->Domain + 1, 2, plane.Domain);
        plane.Table = static_cast<const Value*>(grid->Table) + std::size_t{node} * grid->opta[2];
        if constexpr (kIsFloat) {
            bilinear.LerpFloat(inputs + 1, results, &plane);
        } else {
            bilinear.Lerp16(inputs + 1, results, &plane);
        }
    };

    const double unit = kIsFloat ? inputs[0] : inputs[0] / 65535.0;
    // Written so that a NaN fails the comparison and becomes 0, like a negative input.
    const double position = (unit > 0 ? std::min(unit, 1.0) : 0.0) * grid->Domain[0];
    // Stopping one short of the last node keeps node + 1 inside the table. With 33 nodes, an input
    // of 1 gives position 32, node 31 and a weight of 1 for plane 32.
    const auto node = std::min(platform::Saturate<std::uint32_t>(position), grid->Domain[0] - 1);
    std::vector<Value> next(grid->nOutputs);
    onPlane(node, outputs);
    onPlane(node + 1, next.data());
    for (std::size_t i = 0; i < next.size(); ++i) {
        // The cast truncates, so 16-bit results get 0.5 first to round to the nearest value.
        outputs[i] =
            static_cast<Value>(std::lerp<double>(outputs[i], next[i], position - node) + (kIsFloat ? 0.0 : 0.5));
    }
}

bool AcceptsInputs(std::size_t nInputs) {
    if (nInputs <= kMaxCLUTInputs) return true;
    Trace(L"Too many input channels (%d channels, max=%d)", platform::Saturate(nInputs), kMaxCLUTInputs);
    return false;
}

std::unique_ptr<CLUTInterpParams> Describe(std::span<const std::uint32_t> nodeCounts, std::uint32_t nOutputs,
                                           platform::HeapBytes table, std::uint32_t flags) {
    const auto nInputs = static_cast<std::uint32_t>(nodeCounts.size());
    const auto routine = SelectCLUTInterpolation(nInputs, nOutputs, flags);
    // The routine is tested first because it is missing when there are no inputs, and the minimum
    // of an empty span is undefined.
    if (!routine || std::ranges::min(nodeCounts) < kLeastNodes) {
        Trace(L"Unsupported interpolation (%d->%d channels)", nInputs, nOutputs);
        return nullptr;
    }
    if (!table) return nullptr;

    cmsInterpParams params{
        .dwFlags = flags, .nInputs = nInputs, .nOutputs = nOutputs, .Table = table.get(), .Interpolation = *routine};
    for (std::uint32_t i = 0; i < nInputs; ++i) {
        params.nSamples[i] = nodeCounts[i];
        params.Domain[i] = nodeCounts[i] - 1;
        // Strides count values, not bytes, and run from the last input to the first. Node counts
        // {5, 4, 3} with 3 outputs give 3, 9 and 36, so node {1, 2, 0} starts at 36 + 18 = 54.
        params.opta[i] = i == 0 ? nOutputs : params.opta[i - 1] * nodeCounts[nInputs - i];
    }
    // The raw pointer in the parameters stays valid because the object takes over the table it
    // points to.
    return std::make_unique<CLUTInterpParams>(params, std::move(table));
}

}  // namespace

std::optional<cmsInterpFunction> SelectCLUTInterpolation(std::uint32_t nInputs, std::uint32_t nOutputs,
                                                         std::uint32_t flags) {
    if (nInputs == 0 || nInputs > kMaxCLUTInputs || nOutputs == 0) return std::nullopt;
    if (nInputs >= 4 && nOutputs >= kOutputLimit) return std::nullopt;
    const bool isFloat = (flags & kCLUTFloat) != 0;
    // The trilinear flag matters for exactly three inputs and is ignored for other counts.
    if (nInputs != 3 || (flags & kCLUTTrilinear) == 0) return LibraryRoutine(nInputs, nOutputs, isFloat);
    return isFloat ? cmsInterpFunction{.LerpFloat = InterpolateTrilinear<float>}
                   : cmsInterpFunction{.Lerp16 = InterpolateTrilinear<std::uint16_t>};
}

std::unique_ptr<CLUTInterpParams> CreateCLUTOnTable(std::uint32_t nodesPerInput, std::uint32_t nInputs,
                                                    std::uint32_t nOutputs, platform::HeapBytes table,
                                                    std::uint32_t flags) {
    if (!AcceptsInputs(nInputs)) return nullptr;
    return Describe(std::vector(nInputs, nodesPerInput), nOutputs, std::move(table), flags);
}

std::unique_ptr<CLUTInterpParams> CreateCLUT(std::span<const std::uint32_t> nodeCounts, std::uint32_t nOutputs,
                                             std::uint32_t flags) {
    if (!AcceptsInputs(nodeCounts.size())) return nullptr;
    // The library indexes with an int.
    auto bytes = platform::CheckedProduct<int>(nOutputs, flags & kCLUTFloat ? sizeof(float) : sizeof(std::uint16_t));
    // Once a product overflows, the size stays empty and no grid is made. A 33 x 33 x 33 grid with
    // 3 outputs of 16 bits takes 6 * 35937 = 215622 bytes.
    for (const std::uint32_t count : nodeCounts) bytes = bytes ? platform::CheckedProduct<int>(*bytes, count) : bytes;
    if (!bytes) return nullptr;
    return Describe(nodeCounts, nOutputs, platform::AllocateBytes(*bytes, platform::HeapFill::Zero), flags);
}

}  // namespace ovk

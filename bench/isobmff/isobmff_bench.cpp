// Parse time against the number of items: the items per second should hardly change, and the fit should be N.
#include <benchmark/benchmark.h>

#include "isobmff/parser.h"
#include "tests/support/box_writer.h"

namespace {

using namespace ovk::test;

// Item 1 is the grid and items 2 to itemCount are its hidden tiles, each named in the one dimg
// reference. The file thus holds itemCount items in all: for 100, one grid and 99 tiles.
Bytes GridFile(std::uint32_t itemCount) {
    HeifFile file{.items = {{.id = 1, .type = "grid", .data = Bytes(8)}}, .references = {{.type = "dimg", .from = 1}}};
    for (std::uint32_t id = 2; id <= itemCount; ++id) {
        file.items.push_back({.id = id, .data = Bytes(100), .properties = {SpatialExtentBox(id, 512)}, .hidden = true});
        file.references.front().to.push_back(id);
    }
    return file.Write();
}

void ParseItems(benchmark::State& state) {
    const std::int64_t itemCount = state.range(0);
    const ISOBMFF::SharedBytes bytes(GridFile(itemCount));
    for (auto _ : state) {
        // The stream and the parser are new in each iteration, so every parse starts at the first
        // byte with no earlier results; only the bytes are shared.
        ISOBMFF::BinaryStream stream(bytes);
        ISOBMFF::Parser parser;
        parser.Parse(stream);
        benchmark::DoNotOptimize(parser.GetFile());
    }
    state.SetItemsProcessed(state.iterations() * itemCount);
    // Supplies the N against which Complexity() fits the times.
    state.SetComplexityN(itemCount);
}
BENCHMARK(ParseItems)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace

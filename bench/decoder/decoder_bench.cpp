// decoder_bench FILE: what the plug-in adds to libde265's own time, and how much memory the host needs.
#include <benchmark/benchmark.h>
#include <libde265/de265.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>

#include "companions/host/client/plugin_client.h"
#include "platform/file.h"
#include "plugin/decoder/decode_heic.h"
#include "plugin/decoder/hevc_item.h"

namespace ovk {
namespace {

using Stream = std::vector<BYTE>;

// An odd count gives Median a true middle value: index 7 of 15 sorted times.
constexpr int kRounds = 15;

// A steady clock can't jump when the system time is adjusted, so a difference is never negative.
double Seconds(auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so that sorting leaves the caller's list in order. The list must not be empty;
// with an even count the upper of the two middle values is taken.
double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// Walks depth first from an item through its sources and keeps their order. An item that is itself
// HEVC adds one stream, a picture assembled from tiles adds one for each tile, and a source listed
// twice is added twice.
void CollectStreams(const heic::ItemCatalog& catalog, const heic::Item& item, std::vector<Stream>& streams) {
    if (item.kind == heic::ItemKind::Hevc) {
        streams.push_back(MakeHevcStream(item, heic::ItemReader(catalog.Store()).ReadItemData(item.id)));
    }
    for (const heic::ItemId source : item.sources) CollectStreams(catalog, *catalog.FindItem(source), streams);
}

// Feeds the whole stream at once, and the flush tells the decoder that no more will come. The
// baseline includes creating the decoder and starting its threads for every stream.
void DecodeWithLibraryAlone(const Stream& stream) {
    de265_decoder_context* decoder = de265_new_decoder();
    de265_start_worker_threads(decoder, heic::kHevcWorkerThreads);
    de265_push_data(decoder, stream.data(), static_cast<int>(stream.size()), 0, nullptr);
    de265_flush_data(decoder);
    // Decoding goes on until the first picture is ready, or until the library sets more to 0
    // because nothing is left to do.
    for (int more = 1; more && !de265_get_next_picture(decoder);) de265_decode(decoder, &more);
    de265_free_decoder(decoder);
}

// Answers the size of the output block.
std::size_t OpenAndDecode(const host::PlugInClient& plugIn, std::span<const BYTE> file) {
    const auto image = plugIn.Open(file);
    const IDPDecodeParams params{.mode = kDecodePageUnscaled};
    IDPDecodeResult result{};
    // The null test comes first, so PageDecode is reached only with an open image.
    if (!image || plugIn.PageDecode(image.get(), &params, &result) != kSuccess) {
        throw std::runtime_error("The file could not be decoded.");
    }
    // The temporary that holds the block lives to the end of this statement, so the size is read
    // while the block is still held.
    return GlobalSize(platform::GlobalBlock(result.dib).get());
}

// A child starts with its parent's peak, so this comes before any large allocation.
double HostPeakBytes(const std::filesystem::path& folder, const char* input) {
    const std::string program = folder / "palimar-host";
    // The array must end with a null pointer. It points into program, which therefore has to
    // outlive the spawn.
    const char* const arguments[] = {program.c_str(), "decode", input, "/dev/null", nullptr};
    pid_t child = 0;
    int status = 0;
    rusage usage{};
    // posix_spawn answers 0 on success and an error number otherwise, and the wait runs only after
    // a successful spawn. A status other than 0 covers both a failing exit code and death by a
    // signal. wait4 reports the usage of this one child.
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, const_cast<char**>(arguments), environ) != 0 ||
        wait4(child, &status, 0, &usage) != child || status != 0) {
        throw std::runtime_error("The host could not decode the file.");
    }
    // Linux gives ru_maxrss in units of 1024 bytes, so 50,000 stands for 51,200,000 bytes.
    return 1024.0 * static_cast<double>(usage.ru_maxrss);
}

// The contenders take turns, so that a busy machine slows them alike.
void Compare(benchmark::State& state, const host::PlugInClient& plugIn, std::span<const BYTE> file, double hostPeak) {
    // This decode runs outside the timing. It supplies the bitmap size, and a file that can't be
    // decoded throws here before any round starts.
    const std::size_t bitmapBytes = OpenAndDecode(plugIn, file);
    const heic::ItemCatalog catalog(file);
    std::vector<Stream> streams;
    CollectStreams(catalog, *catalog.FindPage(0), streams);

    std::vector<double> library, whole, opening;
    for (auto _ : state) {
        library.push_back(Seconds([&] { std::ranges::for_each(streams, DecodeWithLibraryAlone); }));
        whole.push_back(Seconds([&] { OpenAndDecode(plugIn, file); }));
        opening.push_back(Seconds([&] { plugIn.Open(file); }));
        // With manual timing this is the only figure the library sees for the round; the other two
        // contenders reach the report through the counters below.
        state.SetIterationTime(whole.back());
    }
    state.counters["libde265_ms"] = 1000 * Median(library);
    // A ratio of medians: 1.2 means that opening and decoding through the plug-in takes 20 percent
    // longer than the library alone.
    state.counters["x_libde265"] = Median(whole) / Median(library);
    state.counters["open_percent"] = 100 * Median(opening) / Median(whole);
    // A host peak of 300 MB for a 100 MB output block gives 3.
    state.counters["peak_x_bitmap"] = hostPeak / static_cast<double>(bitmapBytes);
}

}  // namespace
}  // namespace ovk

int main(int argc, char** argv) try {
    // Initialize removes the options it recognises from argv, so after it only the program and
    // FILE should remain, and the test for 2 holds even when benchmark options were given.
    benchmark::Initialize(&argc, argv);
    if (argc != 2) throw std::runtime_error("Usage: decoder_bench FILE [--benchmark_...]");
    // Going up twice drops the program's name and its folder: build/bench/decoder_bench gives
    // build, where the host and the PlugIns folder are looked up.
    const std::filesystem::path build = GetModuleFileName(nullptr).parent_path().parent_path();
    const double hostPeak = ovk::HostPeakBytes(build, argv[1]);
    const std::string text = platform::ReadFileBytes(argv[1]).value();
    const std::vector<BYTE> file(text.begin(), text.end());
    const ovk::host::PlugInClient plugIn(build / "PlugIns" / "Palimar.vxp");

    // Registered at run time because the input comes from the command line. The lambda refers to
    // locals of main, which stay alive because the benchmarks run before main returns.
    benchmark::RegisterBenchmark("OpenAndDecode",
                                 [&](benchmark::State& state) { ovk::Compare(state, plugIn, file, hostPeak); })
        ->Iterations(ovk::kRounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}

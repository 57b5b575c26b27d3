/*
 * Tests the frame in which filters run, with a probe whose work is a function stored in its
 * parameter record. Run may convert the source, cut it into bands for several threads, join the
 * results and restore alpha, and the stored function sees what arrives at the filter in between.
 * The tests compare that with the final image, and check failure, cancellation and the OpenCL
 * route on the way. The last two tests cover the caches for a blurred image and for a table of
 * colours. Bands run at the same time, so functions that write to shared variables need a lock.
 */
#include <gmock/gmock.h>

#include <mutex>
#include <set>
#include <thread>

#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"
#include "platform/parallel.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;
using testing::ElementsAre;

constexpr auto kProbeType = static_cast<FilterType>(1000);

// A filter that does what its record says, also as a worker.
struct ProbeParams : FilterParams<ProbeParams> {
    // Travels with the record, so a worker given a copy runs the same function, possibly on
    // another thread.
    std::function<CDIBPtr(const CDIBPtr&, ProbeParams&)> body;

    // Functions cannot be compared with each other, so the list is empty and two probe records
    // count as equal whatever their bodies do.
    auto Compared() const { return std::tie(); }
};

class Probe : public ImageFilter<ProbeParams> {
public:
    explicit Probe(FilterTraits traits = {.type = kProbeType}) : ImageFilter(std::move(traits)) {}

    // The record is a member and survives the call, so progress or conversion settings made on it
    // beforehand apply to this run and to later ones.
    CDIBPtr RunWith(const CDIBPtr& src, decltype(ProbeParams::body) body) {
        params.body = std::move(body);
        return Run(src, params);
    }

    ProbeParams params;

private:
    CDIBPtr Filter(const CDIBPtr& src, ProbeParams& record) override { return record.body(src, record); }
};

// Makes the probe known under kProbeType, the type that the split probes below carry; a split run
// under a different type fails in FailsIfAWorkerDoes.
const FilterRegistration<Probe> registration;

// The result has the format of the source, and each sample can be predicted from it, as 255 - 200
// = 55, so other differences must come from the run around the filter.
CDIBPtr Inverted(const CDIBPtr& src, ProbeParams&) {
    return WithAnyLayout(src->GetFormat(), [&]<class Layout>(Layout) {
        return MapPixels<Layout>(src, CreateDIBLike(*src), {}, [](const auto* in, auto* out) {
            for (int channel = 0; channel < Layout::kChannels; ++channel) out[channel] = Layout::kMax - in[channel];
        });
    });
}

using Bands = std::multiset<std::pair<int, int>>;

// Returns the row ranges for which the body was called. They are kept in a multiset because the
// workers finish in no fixed order and equal ranges must still be counted.
Bands BandsOf(Split split, int height, int threads, int overlap) {
    const platform::ScopedProcessorCount processors(threads);
    const CDIBPtr whole = NoiseImage(5, height, PixelFormat::BGR24);
    std::mutex mutex;
    Bands bands;
    Probe probe({.type = kProbeType, .split = split, .bandOverlap = overlap});
    EXPECT_TRUE(probe.RunWith(whole, [&](const CDIBPtr& src, ProbeParams& params) {
        const std::scoped_lock lock(mutex);
        // A source band points into the rows of the whole image, so its distance from the start
        // divided by the stride is its first row. This needs a format that the probe takes as it
        // is, since a converted copy would lie elsewhere in memory.
        const int first = static_cast<int>((src->GetBits() - whole->GetBits()) / whole->GetStride());
        // With a shared destination the source is not cut, and the record names the rows to write
        // instead.
        bands.insert(params.m_dest ? std::pair(params.m_bandStart, params.m_bandEnd)
                                   : std::pair(first, first + src->GetHeight()));
        return params.m_dest ? params.m_dest : src;
    }));
    return bands;
}

TEST(FilterRun, CutsBands) {
    // 42 rows on 4 threads give 10 to each band and the remaining 12 to the last. Adding 2 rows on
    // both sides and clipping to the image makes the second band 10 - 2 = 8 to 20 + 2 = 22.
    EXPECT_EQ(BandsOf(Split::SourceBands, 42, 4, 2), (Bands{{0, 12}, {8, 22}, {18, 32}, {28, 42}}));
    EXPECT_EQ(BandsOf(Split::SourceBands, 20, 4, 7), (Bands{{0, 12}, {0, 17}, {3, 20}, {8, 20}}));
    // An overlap of 9 rows leaves the image whole, and so does a height of 19, although 20 rows
    // are cut.
    EXPECT_EQ(BandsOf(Split::SourceBands, 20, 4, 9), (Bands{{0, 20}}));
    EXPECT_EQ(BandsOf(Split::SourceBands, 19, 4, 0), (Bands{{0, 19}}));
    EXPECT_EQ(BandsOf(Split::SourceBands, 20, 24, 0).size(), 20u);
    // Bands of output rows fit the whole quotient plus one: 22 / 4 gives 5 + 1 = 6 rows with 4
    // left for the last, and 20 / 10 gives 2 + 1 = 3 rows, hence 7 bands for 10 threads.
    EXPECT_EQ(BandsOf(Split::OutputRows, 22, 4, 0), (Bands{{0, 6}, {6, 12}, {12, 18}, {18, 22}}));
    EXPECT_EQ(BandsOf(Split::OutputRows, 20, 10, 0).size(), 7u);
    EXPECT_EQ(BandsOf(Split::Never, 40, 4, 0), (Bands{{0, 40}}));
}

TEST(FilterRun, JoinsOverlappingBandsOfAnotherDepth) {
    // Reads 6 rows up and down, exactly the overlap, and repeats the edge row beyond the image it
    // is given. Rows near an inner band edge therefore come out wrong, and the joined image
    // matches the uncut one only if those rows are dropped. Dividing by 510, twice 255, gives the
    // mean in the 0 to 1 range.
    const auto rowsApart = [](const CDIBPtr& src, ProbeParams&) {
        const auto red = [&](int x, int y) { return PixelAt(src, x, std::clamp(y, 0, src->GetHeight() - 1))[0]; };
        return PaintImage(src->GetWidth(), src->GetHeight(), PixelFormat::Gray16,
                          [&](int x, int y) { return UnitColor{(red(x, y - 6) + red(x, y + 6)) / 510.0}; });
    };
    const CDIBPtr src = NoiseImage(7, 31, PixelFormat::BGR24);
    Probe probe({.type = kProbeType, .split = Split::SourceBands, .bandOverlap = 6});
    const platform::ScopedProcessorCount processors(7);
    EXPECT_TRUE(SameImage(probe.RunWith(src, rowsApart), rowsApart(src, probe.params)));
}

TEST(FilterRun, OnlyTheCallerReportsAndItsCancellationStopsTheWorkers) {
    const platform::ScopedProcessorCount processors(4);
    const auto caller = std::this_thread::get_id();
    // Returning false asks for cancellation, so the first report already ends the run.
    const auto stop = [&](int, int) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        return false;
    };
    for (const Split split : {Split::SourceBands, Split::OutputRows}) {
        Probe probe({.type = kProbeType, .split = split});
        probe.params.SetProgress(Progress::To(stop));
        // The body ends only when a report is refused. A worker that did not learn of the caller's
        // cancellation would spin here, and the test would hang instead of failing.
        EXPECT_FALSE(probe.RunWith(NoiseImage(3, 40, PixelFormat::BGR24), [](const CDIBPtr&, ProbeParams& params) {
            while (params.RowProgress().Report(0, 1)) std::this_thread::yield();
            return CDIBPtr();
        }));
    }
}

TEST(FilterRun, FailsIfAWorkerDoes) {
    const platform::ScopedProcessorCount processors(3);
    const CDIBPtr src = NoiseImage(3, 40, PixelFormat::BGR24);
    EXPECT_FALSE(Probe({.type = FilterType::Demosaik, .split = Split::SourceBands}).RunWith(src, Inverted));
    Probe probe({.type = kProbeType, .split = Split::SourceBands});
    EXPECT_FALSE(probe.RunWith(src, [&](const CDIBPtr& band, ProbeParams&) {
        // Only the band that starts at the first row throws, so one failing worker is enough to
        // fail the run, and the exception must not leave it.
        if (band->GetBits() == src->GetBits()) throw std::bad_alloc();
        return band;
    }));
    // A record of another type has no body to call and must be refused.
    CPlainFilterParams foreign;
    EXPECT_FALSE(probe.Run(src, foreign));
}

TEST(FilterRun, RestoresAlphaByMode) {
    for (const PixelFormat format : {PixelFormat::BGRA32, PixelFormat::RGBA64}) {
        const CDIBPtr src = NoiseImage(6, 25, format);
        const int max = MaxSample(src);
        const Rgba before = PixelAt(src, 2, 3);
        // The probe inverts what it gets, so a filtered alpha plane ends as the maximum minus the
        // old value, while the other modes never show it to the probe.
        const std::pair<AlphaMode, int> modes[] = {
            {AlphaMode::Copy, before[3]}, {AlphaMode::FilterPlane, max - before[3]}, {AlphaMode::Opaque, max}};
        for (const auto& [mode, alpha] : modes) {
            const CDIBPtr result = Probe({.alphaMode = mode}).RunWith(src, Inverted);
            ASSERT_TRUE(result && result->GetFormat() == format);
            // The default probe works on 8-bit colour, where one level is 257 in 16 bits; 512
            // allows for just under two levels.
            const int eightBitLoss = max > 255 ? 512 : 0;
            EXPECT_NEAR(PixelAt(result, 2, 3)[0], max - before[0], eightBitLoss);
            EXPECT_NEAR(PixelAt(result, 2, 3)[3], alpha, mode == AlphaMode::FilterPlane ? eightBitLoss + 1 : 0);
        }
    }
    // A filter that takes the format but does not carry alpha has it restored as well; a plane that it filters in a
    // 16-bit format keeps its 16 bits.
    const CDIBPtr deep = NoiseImage(6, 25, PixelFormat::RGBA64);
    const int before = PixelAt(deep, 2, 3)[3];
    for (const auto& [mode, alpha] : {std::pair{AlphaMode::Copy, before}, {AlphaMode::FilterPlane, 65535 - before}}) {
        Probe probe({.formats = {PixelFormat::RGBA64}, .alphaMode = mode, .supportsAlpha = false});
        const CDIBPtr result = probe.RunWith(deep, Inverted);
        ASSERT_TRUE(result);
        EXPECT_EQ(PixelAt(result, 2, 3)[3], alpha);
    }
}

// The colours go through the filter first and the alpha plane second. Failing the second call must
// fail the whole run, not return an image with unfiltered alpha.
TEST(FilterRun, FailsIfTheAlphaPlaneDoes) {
    int calls = 0;
    Probe probe({.alphaMode = AlphaMode::FilterPlane});
    EXPECT_FALSE(probe.RunWith(NoiseImage(4, 4, PixelFormat::BGRA32),
                               [&](const CDIBPtr& src, ProbeParams&) { return ++calls == 1 ? src : CDIBPtr(); }));
    EXPECT_EQ(calls, 2);
}

TEST(FilterRun, ConvertsOnlyWhenAllowed) {
    const CDIBPtr src = NoiseImage(4, 4, PixelFormat::BGRA32);
    std::vector<PixelFormat> seen;
    Probe probe;
    for (const bool convert : {true, false}) {
        // With conversion switched off the probe receives the source format even though it would
        // otherwise be given BGR24.
        probe.params.m_autoConvert = convert;
        probe.RunWith(src, [&](const CDIBPtr& working, ProbeParams&) {
            seen.push_back(working->GetFormat());
            return working;
        });
    }
    EXPECT_THAT(seen, ElementsAre(PixelFormat::BGR24, PixelFormat::BGRA32));
    // Without a single accepted format there is nothing to convert to, so the run fails although
    // conversion is allowed.
    EXPECT_FALSE(Probe({.formats = {}}).RunWith(src, Inverted));
}

TEST(FilterRun, TakesTheOpenCLRouteOnlyWithADevice) {
    struct Device : COpenCLManager {
        Device() { m_initialized = m_enabled = true; }
    };
    struct Accelerated : Probe {
        bool CanUseOpenCL(const CFilterParams&) const override { return true; }
        // Returning the source itself makes this route recognisable, because Inverted creates a
        // new image.
        CDIBPtr ApplyOpenCL(const CDIBPtr& src, CFilterParams&, bool& fallBack) override {
            fallBack = declines;
            return src;
        }
        bool declines = false;
    } filter;
    const CDIBPtr src = NoiseImage(4, 4, PixelFormat::BGR24);
    EXPECT_NE(filter.RunWith(src, Inverted), src);
    COpenCLManager::SetInstance(std::make_shared<Device>());
    EXPECT_EQ(filter.RunWith(src, Inverted), src);
    // Asking to fall back discards the image that was returned and runs the ordinary filter.
    filter.declines = true;
    EXPECT_NE(filter.RunWith(src, Inverted), src);
    // The manager is shared, so the pretended device has to go before other tests run.
    COpenCLManager::ReleaseInstance();
}

TEST(FilterCaches, TheBlurIsKeptForTheSameKeysAndShape) {
    Probe filter;
    const CDIBPtr src = NoiseImage(9, 8, PixelFormat::Gray8);
    // Blurs, makes the request, and blurs again with the first arguments; the same image coming
    // back means that the request did not displace it. Checking first keeps two failed blurs from
    // counting as a match.
    const auto survives = [&](auto request) {
        const CDIBPtr first = filter.GetBlurredDIB(5.0f, false, {}, src);
        request();
        return first && filter.GetBlurredDIB(5.0f, false, {}, src) == first;
    };
    // A tiny difference in radius, the other flag and a clone of the source still count as the
    // same request, whereas a radius of 5.0001 does not.
    EXPECT_TRUE(survives([&] { filter.GetBlurredDIB(5.000001f, true, {}, CDIBFactory::CloneDIB(src)); }));
    EXPECT_TRUE(survives([&] { filter.EnableCache(true); }));
    EXPECT_FALSE(survives([&] { filter.GetBlurredDIB(5.0001f, false, {}, src); }));
    EXPECT_FALSE(survives([&] { filter.GetBlurredDIB(5.0f, false, {}, src, 0); }));
    EXPECT_FALSE(survives([&] { filter.GetBlurredDIB(5.0f, false, {}, NoiseImage(9, 9, PixelFormat::Gray8)); }));
    EXPECT_FALSE(survives([&] { filter.GetBlurredDIB(5.0f, false, {}, NoiseImage(9, 8, PixelFormat::Gray16)); }));
    // A blur that fails also drops the one that was kept.
    EXPECT_FALSE(survives([&] { EXPECT_FALSE(filter.GetBlurredDIB(-1.0f, false, {}, src)); }));
    // This stays last because it leaves the cache switched off.
    EXPECT_FALSE(survives([&] { filter.EnableCache(false); }));
}

TEST(FilterCaches, TheColorTableFollowsItsSource) {
    struct Row {
        UnitColor color;
        HSLEntry expected;
    };
    // Hue is a fraction of the full circle, with -1 for greys. For {0.6, 0.2, 0.4} it is (0.2 -
    // 0.4) / 0.4 / 6 = -1/12, which wraps to 11/12. The levels are multiples of 0.2, which 8 and
    // 16 bits hold exactly.
    const Row rows[] = {{{0.4, 0.4, 0.4}, {-1.0f, 0.0f, 0.4f}},
                        {{1, 0, 0}, {0.0f, 1.0f, 0.5f}},
                        {{0, 0, 1}, {2 / 3.0f, 1.0f, 0.5f}},
                        {{0.6, 0.2, 0.4}, {11 / 12.0f, 0.5f, 0.4f}},
                        {{0.6, 0.8, 0.4}, {0.25f, 0.5f, 0.6f}}};
    const auto stop = [](int, int) { return false; };
    CHSLTableCache cache;
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::BGRA32, PixelFormat::RGBA64}) {
        for (const Row& row : rows) {
            const CDIBPtr src = FlatImage(3, 2, format, row.color);
            // Building a table for a new source is cancelled here and gives an empty one, which
            // also shows that the table of the previous source is not handed out.
            EXPECT_TRUE(cache.GetTable(src, Progress::To(stop)).empty());
            ASSERT_EQ(cache.GetTable(src, {}).size(), 6u);
            // The same refusing callback now gets a full table, so it must come from the cache and
            // not from a new computation.
            const HSLEntry entry = cache.GetTable(src, Progress::To(stop))[5];
            EXPECT_FLOAT_EQ(entry.hue, row.expected.hue);
            EXPECT_FLOAT_EQ(entry.saturation, row.expected.saturation);
            EXPECT_FLOAT_EQ(entry.lightness, row.expected.lightness);
        }
    }
    EXPECT_TRUE(cache.GetTable(NoiseImage(2, 2, PixelFormat::Gray8), {}).empty());
}

}  // namespace
}  // namespace ovk

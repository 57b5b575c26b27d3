/*
 * Runs each listed filter through a shared set of checks on noise images, comparing whole results
 * rather than stored references. The helpers build a fresh filter and record for each run, so no
 * run can inherit state from another. FilterQuirks relaxes single expectations, and its format
 * list decides which layouts a filter is tried on. The thread count is set by a scoped override
 * around a run, which makes single-threaded and split results comparable within one process.
 */
#include "tests/support/filter_contract.h"

#include <atomic>
#include <future>
#include <typeinfo>

#include "common/pimage/filters/framework/alpha.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "platform/parallel.h"

namespace ovk::test {

// GoogleTest finds this through the parameter's namespace. It also supplies the test names when a
// suite is instantiated with PrintToStringParamName, so the output has to be valid in a name.
void PrintTo(const FilterCase& filter, std::ostream* out) {
    *out << filter.name;
}

namespace {

std::vector<PixelFormat> FormatsOf(const FilterCase& filter) {
    if (!filter.quirks.formats.empty()) return filter.quirks.formats;
    return {std::begin(kLayoutFormats), std::end(kLayoutFormats)};
}

// Colour if the filter takes it, because that is what a run splits.
PixelFormat UsualFormatOf(const FilterCase& filter) {
    return filter.quirks.formats.empty() ? PixelFormat::BGR24 : filter.quirks.formats.front();
}

CDIBPtr NoiseFor(const FilterCase& filter, SIZE size, PixelFormat format) {
    // Raises each side to the least that the filter takes. Calls with equal arguments have to give
    // equal noise, because a test builds the source a second time to see whether it changed.
    return NoiseImage(std::max(size.cx, filter.quirks.leastSide), std::max(size.cy, filter.quirks.leastSide), format);
}

CDIBPtr RunCase(const FilterCase& filter, const CDIBPtr& src, Progress progress = {}, bool inPlace = false) {
    const auto params = filter.makeParams(src->GetSize());
    params->SetProgress(progress);
    params->m_allowInPlace = inPlace;
    return filter.makeFilter()->Run(src, *params);
}

CDIBPtr RunOnThreads(const FilterCase& filter, const CDIBPtr& src, int threads, bool inPlace = false) {
    const platform::ScopedProcessorCount processors(threads);
    return RunCase(filter, src, {}, inPlace);
}

// Works on a clone, so the image being examined keeps its alpha.
bool IsOpaque(const CDIBPtr& image) {
    const CDIBPtr opaque = CDIBFactory::CloneDIB(image);
    SetAlphaOpaque(opaque);
    return SameImage(image, opaque);
}

}  // namespace

// Without this, a program that links these tests but lists no filters would fail.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FilterContract);

TEST_P(FilterContract, GivesTheSameBytesOnAnyNumberOfThreads) {
    const FilterCase& filter = GetParam();
    // No height is a multiple of its thread count, so rows cannot be shared out evenly, and the
    // second run has more threads (23) than rows (20).
    const std::pair<SIZE, int> runs[] = {{{37, 23}, 2}, {{21, 20}, 23}, {{18, 101}, 8}, {{45, 43}, 3}};
    for (const PixelFormat format : FormatsOf(filter)) {
        for (const auto& [size, threads] : runs) {
            SCOPED_TRACE(testing::PrintToString(format) + " on " + std::to_string(threads));
            const CDIBPtr src = NoiseFor(filter, size, format);
            const CDIBPtr alone = RunOnThreads(filter, src, 1);
            const CDIBPtr split = RunOnThreads(filter, src, threads);
            ASSERT_TRUE(alone && split);
            EXPECT_TRUE(SameImage(src, NoiseFor(filter, size, format))) << "the source changed";
            EXPECT_TRUE(!filter.quirks.keepsFormat || split->GetFormat() == format);
            // A filter whose bytes may depend on the split must still repeat itself: it is
            // compared with a second run on the same number of threads.
            EXPECT_TRUE(SameImage(split, filter.quirks.sameWhenSplit ? alone : RunOnThreads(filter, src, threads)));
        }
    }
}

TEST_P(FilterContract, GivesTheSameBytesInPlace) {
    const FilterCase& filter = GetParam();
    for (const PixelFormat format : FormatsOf(filter)) {
        const CDIBPtr src = NoiseFor(filter, {29, 41}, format);
        // The ordinary run must come first, because the one in place may overwrite `src`.
        const CDIBPtr copied = RunOnThreads(filter, src, 3);
        EXPECT_TRUE(SameImage(RunOnThreads(filter, src, 3, true), copied)) << testing::PrintToString(format);
    }
}

TEST_P(FilterContract, TakesTinyImagesAndRefusesNone) {
    const FilterCase& filter = GetParam();
    for (const PixelFormat format : FormatsOf(filter)) {
        for (const SIZE size : {SIZE{1, 1}, SIZE{1, 25}, SIZE{25, 1}, SIZE{2, 2}, SIZE{3, 5}}) {
            // Calls NoiseImage directly, as NoiseFor would enlarge the small sizes. Refusal is
            // accepted just where the shorter side is below `leastSide`: with 3, a 2 x 2 image may
            // give nothing but 3 x 5 may not.
            const CDIBPtr result = RunCase(filter, NoiseImage(size.cx, size.cy, format));
            EXPECT_TRUE(result || std::min(size.cx, size.cy) < filter.quirks.leastSide)
                << size.cx << " x " << size.cy << ' ' << testing::PrintToString(format);
        }
    }
    // A missing source must give an empty result, not a crash.
    EXPECT_FALSE(filter.makeFilter()->Run({}, *filter.makeParams({1, 1})));
}

// Without the run's conversion a filter may refuse a format, but must not misread it.
TEST_P(FilterContract, SurvivesFormatsThatItDoesNotAccept) {
    const FilterCase& filter = GetParam();
    for (const PixelFormat format :
         {PixelFormat::Gray1, PixelFormat::Indexed4, PixelFormat::Indexed8, PixelFormat::RGB555, PixelFormat::Gray16,
          PixelFormat::BGRA32, PixelFormat::RGBA64}) {
        const CDIBPtr src = NoiseFor(filter, {31, 27}, format);
        const auto params = filter.makeParams(src->GetSize());
        // Hands the filter the format as it is. The result is ignored, since a refusal and an
        // image are both acceptable.
        params->m_autoConvert = false;
        filter.makeFilter()->Run(src, *params);
    }
}

TEST_P(FilterContract, KeepsAlphaAndFlags) {
    const FilterCase& filter = GetParam();
    for (const PixelFormat format : FormatsOf(filter)) {
        const CDIBPtr src = NoiseFor(filter, {33, 26}, format);
        if (!src->HasAlpha()) continue;
        SCOPED_TRACE(testing::PrintToString(format));
        src->AddFlags(DIBFlags::Defringed);
        const CDIBPtr result = RunCase(filter, src);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->HasFlags(DIBFlags::Defringed));

        const auto object = filter.makeFilter();
        // Alpha has to match the source only if the filter is in Copy mode and does not process
        // alpha itself with this record. A result of another size has no pixel-by-pixel
        // counterpart.
        if (object->GetAlphaMode() == AlphaMode::Copy && !object->SupportsAlpha(*filter.makeParams(src->GetSize())) &&
            result->GetSize() == src->GetSize()) {
            EXPECT_TRUE(SameImage(ExtractAlphaAsGrayDIB(result), ExtractAlphaAsGrayDIB(src)));
        }
        // Comes last because it overwrites the alpha that the comparison above needs.
        SetAlphaOpaque(src);
        EXPECT_TRUE(!filter.quirks.keepsOpaque || IsOpaque(RunCase(filter, src)));
    }
}

TEST_P(FilterContract, CancellingGivesNothingAndSparesAnotherRun) {
    const FilterCase& filter = GetParam();
    if (!filter.quirks.reportsProgress) return;
    const CDIBPtr src = NoiseFor(filter, {64, 120}, UsualFormatOf(filter));
    // A progress callback that returns false cancels its run.
    const auto stop = [](int, int) { return false; };
    for (const int threads : {1, 4}) {
        const platform::ScopedProcessorCount processors(threads);
        // The other run is cancelled from start to end while this one is at its first report.
        std::atomic<bool> interrupted = false;
        // The exchange lets just the first report start the other run. That run has its own
        // callback, so it does not come back here, and get() holds this report until it has ended.
        const auto interrupt = [&](int, int) {
            if (!interrupted.exchange(true)) {
                EXPECT_FALSE(std::async(std::launch::async, RunCase, filter, src, Progress::To(stop), false).get());
            }
            return true;
        };
        // The interrupted run must finish with the same bytes as an undisturbed one.
        EXPECT_TRUE(SameImage(RunCase(filter, src, Progress::To(interrupt)), RunCase(filter, src)));
        // Guards against a filter that never reports, for which the comparison above would prove
        // nothing.
        EXPECT_TRUE(interrupted);
    }
}

TEST_P(FilterContract, WorkersGetTheSameClassAndAnEqualRecord) {
    const auto filter = GetParam().makeFilter();
    const auto params = GetParam().makeParams({40, 30});
    EXPECT_TRUE(params->Clone()->IsEqual(*params));
    const auto worker = CreateFilter(filter->GetFilterType());
    // A filter type that cannot be created by its number is acceptable only if the filter does not
    // split with this record.
    ASSERT_TRUE(worker || !filter->CanSplit(*params));
    if (worker) {
        // Applied to a reference, typeid gives the class of the object; applied to the pointers it
        // would just compare their declared types.
        const CImageFilter& built = *worker;
        const CImageFilter& original = *filter;
        EXPECT_EQ(typeid(built), typeid(original));
    }
}

}  // namespace ovk::test

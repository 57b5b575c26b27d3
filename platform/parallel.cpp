/*
 * Runs numbered tasks on an OpenMP team of ProcessorCount threads, a number that
 * ScopedProcessorCount can override. ParallelFor hands out indices one by one from a shared
 * counter, which evens out uneven tasks, and rethrows a task's exception in the caller.
 * ParallelTeam deals them out in fixed strides. Inside an active parallel region both stay on the
 * calling thread.
 */
#include "platform/parallel.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>

namespace platform {
namespace {

constexpr int kNoOverride = 0;
std::atomic<int> processorOverride = kNoOverride;

}  // namespace

int ProcessorCount() {
    static const int available = std::max(omp_get_num_procs(), 1);
    const int forced = processorOverride;
    return forced == kNoOverride ? available : forced;
}

ScopedProcessorCount::ScopedProcessorCount(int count) : m_previous(processorOverride.exchange(std::max(count, 1))) {}

ScopedProcessorCount::~ScopedProcessorCount() {
    processorOverride = m_previous;
}

void ParallelFor(int count, FunctionRef<void(int)> task) {
    const int threads = ProcessorCount();
    if (count <= 1 || threads == 1 || omp_in_parallel()) {
        for (int index = 0; index < count; ++index) task(index);
        return;
    }

    // Each thread may step once past the end, which 64 bits can hold even if `count` is the
    // largest int.
    std::atomic<std::int64_t> next = 0;
    std::atomic<bool> failed = false;
    std::exception_ptr failure;
    // The team has the same size whatever the count, so that the runtime keeps its threads between loops.
#pragma omp parallel num_threads(threads)
    try {
        for (std::int64_t index = next++; index < count && !failed; index = next++) task(static_cast<int>(index));
    } catch (...) {
        // The exchange lets just one thread write `failure`, which is read after the team has
        // joined.
        if (!failed.exchange(true)) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
}

void ParallelTeam(int count, FunctionRef<void(int)> task) {
#pragma omp parallel num_threads(ProcessorCount()) if (!omp_in_parallel())
    // With 3 threads and a count of 7, thread 0 runs 0, 3 and 6, thread 1 runs 1 and 4, and thread
    // 2 runs 2 and 5.
    for (int index = omp_get_thread_num(); index < count; index += omp_get_num_threads()) task(index);
}

}  // namespace platform

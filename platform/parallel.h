// The processor count, and the one place where OpenMP is called.
#pragma once

#include "platform/function_ref.h"

namespace platform {

// The processors that this process may use; at least 1.
int ProcessorCount();

// Makes ProcessorCount() answer `count` in the whole process while the object lives. For tests and benchmarks.
class ScopedProcessorCount {
public:
    explicit ScopedProcessorCount(int count);
    ~ScopedProcessorCount();
    ScopedProcessorCount(const ScopedProcessorCount&) = delete;
    ScopedProcessorCount& operator=(const ScopedProcessorCount&) = delete;

private:
    int m_previous;
};

// Calls `task` once for each index in [0, count), handing indices in ascending order to up to ProcessorCount()
// threads, the caller among them. A loop started from inside a task runs on that task's thread alone. If a task
// throws, those not yet begun are skipped and the exception is rethrown here.
void ParallelFor(int count, FunctionRef<void(int index)> task);

// ParallelFor with a fixed assignment: index 0 runs on the calling thread, and each other index on a thread of its
// own while there are enough. `task` must not throw.
void ParallelTeam(int count, FunctionRef<void(int index)> task);

}  // namespace platform

#pragma once

#include <cstdint>

#include "platform/numeric.h"
#include "platform/types.h"

namespace ovk {

// Answers 0 to stop the operation, which then fails and hands back nothing partial.
using ProgressCallback = BOOL (*)(void* context, int position, int maximum);

// A callback with its context, passed by value. The default reports to nobody and never stops.
class Progress {
public:
    static constexpr int kPercent = 100;

    Progress() = default;
    Progress(ProgressCallback callback, void* context) : m_callback(callback), m_context(context) {}

    // Reports to `function(position, maximum)`, which must outlive the result.
    template <class Function>
    static Progress To(Function& function) {
        const ProgressCallback call = [](void* context, int position, int maximum) -> BOOL {
            return (*static_cast<Function*>(context))(position, maximum);
        };
        return {call, const_cast<void*>(static_cast<const void*>(&function))};
    }

    // The part of this progress between two fractions of it. A part reports in rounded percent of the whole.
    Progress Part(double start, double end) const {
        Progress part = *this;
        part.m_isPart = true;
        part.m_start = m_start + start * m_extent;
        part.m_extent = (end - start) * m_extent;
        return part;
    }

    // The same progress, with percentages cut off instead of rounded.
    Progress Truncating() const {
        Progress truncating = *this;
        truncating.m_truncates = true;
        return truncating;
    }

    // False if the operation is to stop.
    [[nodiscard]] bool Report(int position, int maximum) const {
        if (!m_callback) return true;
        if (!m_isPart) return m_callback(m_context, position, maximum) != 0;
        return m_callback(m_context, Percent(position, maximum), kPercent) != 0;
    }

    // Where `position` of `maximum` lies in the whole, in percent.
    int Percent(int position, int maximum) const {
        const double done = maximum > 0 ? static_cast<double>(position) / maximum : 0.0;
        const double percent = (done * m_extent + m_start) * kPercent;
        return m_truncates ? platform::Saturate(percent) : platform::SaturateRound(percent);
    }

    ProgressCallback Callback() const { return m_callback; }
    void* Context() const { return m_context; }
    double Start() const { return m_start; }
    double End() const { return m_start + m_extent; }

    explicit operator bool() const { return m_callback != nullptr; }

private:
    ProgressCallback m_callback = nullptr;
    void* m_context = nullptr;
    bool m_isPart = false;
    bool m_truncates = false;
    double m_start = 0.0;
    double m_extent = 1.0;
};

// Passes reports on to `outer` and keeps whether it asked to stop, so that a caller can tell a stop from a failure.
// `Get` reports to this object, which must outlive what it returns.
class WatchedProgress {
public:
    explicit WatchedProgress(Progress outer) : m_outer(outer) {}
    WatchedProgress(const WatchedProgress&) = delete;
    WatchedProgress& operator=(const WatchedProgress&) = delete;

    Progress Get() { return m_outer ? Progress::To(*this) : Progress(); }
    bool Stopped() const { return m_stopped; }

    bool operator()(int position, int maximum) {
        m_stopped = m_stopped || !m_outer.Report(position, maximum);
        return !m_stopped;
    }

private:
    Progress m_outer;
    bool m_stopped = false;
};

}  // namespace ovk

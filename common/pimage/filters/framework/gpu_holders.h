// The process-wide devices through which a filter may leave the CPU. Nothing in this module installs either, so
// every filter that asks for one takes its CPU route.
#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <variant>

#include "common/pimage/image/dib_ptr.h"
#include "platform/types.h"

namespace ovk {

// A counted, process-wide reference to a `Device`, empty at first. The last reference to go frees the device.
template <class Device>
class ProcessHolder {
public:
    static std::shared_ptr<Device> GetInstance() {
        const std::scoped_lock lock(s_mutex);
        return s_device;
    }

    static void SetInstance(std::shared_ptr<Device> device) {
        const std::scoped_lock lock(s_mutex);
        s_device.swap(device);
    }

    // Drops the process's own reference.
    static void ReleaseInstance() { SetInstance(nullptr); }

private:
    static inline std::mutex s_mutex;
    static inline std::shared_ptr<Device> s_device;
};

// Direct2D's Gaussian blur, with a hard border.
struct GaussianBlurEffect {
    float standardDeviation = 0.0f;
};

// Direct2D's high-quality cubic scale, with a hard border.
struct ScaleEffect {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

// The effects that CPU filters ask for, as plain data, because those filters lie below the Direct2D code.
using BuiltInEffect = std::variant<GaussianBlurEffect, ScaleEffect>;

class Direct2DDevice : public ProcessHolder<Direct2DDevice> {
public:
    virtual ~Direct2DDevice() = default;

    // Uploads `src`, draws it through the effect into a target of `targetSize` and reads that back. Empty on failure.
    virtual CDIBPtr Draw(const CDIBPtr& src, SIZE targetSize, const BuiltInEffect& effect) = 0;
};

// The state of an OpenCL device. A subclass owns the context, queue and buffers, and releases them when destroyed.
class COpenCLManager : public ProcessHolder<COpenCLManager> {
public:
    virtual ~COpenCLManager() = default;

    bool IsUsable() const { return m_initialized && m_enabled; }

protected:
    bool m_initialized = false;
    bool m_enabled = false;
};

}  // namespace ovk

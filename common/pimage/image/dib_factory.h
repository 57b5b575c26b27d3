#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "common/pimage/image/dib.h"

namespace ovk {

using CDIBFactoryPtr = std::shared_ptr<CDIBFactory>;

// Makes every DIB, and knows for each pixel address the DIBs that describe the memory there. One address and one
// byte size have one DIB: a second request for them gets the first one's answer, whatever its geometry.
//
// Every operation answers an empty handle if it fails, and may be called from any thread. New pixels are zero.
class CDIBFactory {
public:
    // The process-wide factory is created on first use and released when the module unloads.
    static bool CreateInstance();
    static CDIBFactoryPtr GetInstance();
    static void ReleaseInstance();

    // The recursive lock that guards the registry and every change of a handle.
    [[nodiscard]] static std::unique_lock<std::recursive_mutex> Lock();

    static CDIBPtr GetDIB(const DIBRequest& request);
    static CDIBPtr GetGrayDIB(int width, int height);
    // A DIB over the parent's memory from `byteOffset` on, which keeps the parent alive. Of the request, only the
    // geometry, the colours and the grey marker count.
    static CDIBPtr GetDIBView(const DIBRequest& request, const CDIBPtr& parent, std::int64_t byteOffset);
    // Like GetDIB over `bits`, but with a header that is taken as it stands.
    static CDIBPtr AttachDIB(const BITMAPINFO& header, void* bits);
    // A deep, bottom-up copy with the source's colours and flags.
    static CDIBPtr CloneDIB(const CDIBPtr& src);
    // Enters a DIB made outside the factory. Answers the DIB that now stands for its memory and size.
    static CDIBPtr RegisterDIB(const CDIBPtr& dib);
    // A DIB without pixels is no image, so this is always an empty handle.
    static CDIBPtr CreateEmptyDIB();
    // These two take the object over, whether they succeed or not.
    static CDIBPtr GetDIBFromHBITMAP(HBITMAP section);
    static CDIBPtr GetDIBFromHGLOBAL(HGLOBAL packed);

    // Traces the number and size of the pixel blocks in use.
    static void DumpReport();
    static std::size_t RegisteredCount();

    // Lets an image of 48 bits or more be allocated in strips when one block cannot be had.
    std::atomic<bool> allowStrips = false;
    // Set by the first failure, and never cleared.
    std::atomic<bool> allocationFailed = false;

private:
    friend class CDIB;

    // The registry does not keep a DIB alive; a DIB leaves it at the start of its destruction.
    struct DIBEntry {
        const CDIB* identity;
        std::weak_ptr<CDIB> dib;
        std::size_t byteSize;
    };
    using DIBList = std::vector<DIBEntry>;

    // The first living DIB at `address`, of that byte size if one is given.
    static CDIBPtr FindDIB(const void* address, std::optional<std::size_t> byteSize = std::nullopt);
    template <class... Arguments>
    static CDIBPtr Construct(const Arguments&... arguments);
    void ForgetDIB(const CDIB& dib);

    std::map<const void*, DIBList> m_registry;
};

// A new DIB of a format; one with a colour table gets a grey ramp.
CDIBPtr CreateDIB(int width, int height, PixelFormat format, DIBFlags flags = DIBFlags::None);

// A new DIB with the model's depth, colours and grey marker, and its size unless another is given. No flags.
CDIBPtr CreateDIBLike(const CDIB& model);
CDIBPtr CreateDIBLike(const CDIB& model, int width, int height);

}  // namespace ovk

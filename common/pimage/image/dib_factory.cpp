/*
 * Creates images and keeps a registry of the live ones by the address of their first row, so that
 * memory already in use is shared and not adopted twice. The creating functions end in Construct,
 * which turns exceptions into an empty pointer and passes each new DIB to RegisterDIB. The
 * registry holds weak references: it keeps no image alive, and each DIB removes its own entry when
 * destroyed. One recursive lock guards the registry and the global instance.
 */
#include "common/pimage/image/dib_factory.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "common/pimage/image/packed_dib.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/trace.h"
#include "platform/never_destroyed.h"
#include "platform/numeric.h"

namespace ovk {
namespace {

// Other static objects hold images, and release them in no known order.
CDIBFactoryPtr& GlobalFactory() {
    static platform::NeverDestroyed<CDIBFactoryPtr> factory;
    return *factory;
}

// Drops the global reference when static objects are destroyed, as GlobalFactory's holder never
// does so itself.
const struct UnloadHook {
    ~UnloadHook() { CDIBFactory::ReleaseInstance(); }
} unloadHook;

void TraceAllocationFailure(const DIBRequest& request) {
    constexpr double kBitsPerKilobyte = 8192;
    // Computed as double because the product overflows an int: 40000 x 40000 at 48 bits is
    // 76,800,000,000 bits, or 9,375,000 KB.
    const double bits = static_cast<double>(request.width) * request.bpp * request.height;
    Trace(L"CDIBFactory::GetDIB: DIB allocation failed (%d x %d x %d BPP - %d KB)\n", request.width, request.height,
          request.bpp, platform::SaturateRound(bits / kBitsPerKilobyte));
    CDIBFactory::DumpReport();
}

}  // namespace

bool CDIBFactory::CreateInstance() {
    return GetInstance() != nullptr;
}

CDIBFactoryPtr CDIBFactory::GetInstance() {
    const auto lock = Lock();
    if (!GlobalFactory()) GlobalFactory() = std::make_shared<CDIBFactory>();
    return GlobalFactory();
}

// Registered DIBs hold their factory too, so it lives on until the last of them has removed its
// entry. A later GetInstance starts a new factory with an empty registry.
void CDIBFactory::ReleaseInstance() {
    const auto lock = Lock();
    GlobalFactory().reset();
}

// Recursive because locked functions call each other: GetDIB can hold it while RegisterDIB and
// then FindDIB take it again.
std::unique_lock<std::recursive_mutex> CDIBFactory::Lock() {
    static platform::NeverDestroyed<std::recursive_mutex> mutex;
    return std::unique_lock(*mutex);
}

// The argument types pick the CDIB constructor. A refused header and exhausted memory look the
// same to the caller: an empty pointer, with allocationFailed set.
template <class... Arguments>
CDIBPtr CDIBFactory::Construct(const Arguments&... arguments) {
    try {
        return RegisterDIB(CDIBPtr(std::make_unique<CDIB>(arguments...)));
    } catch (const std::exception&) {
        GetInstance()->allocationFailed = true;
        return {};
    }
}

// The look-up matches only the address of a first row, so `bits` must be that of a live DIB or a
// block from AllocateBytes.
CDIBPtr CDIBFactory::GetDIB(const DIBRequest& request) {
    // Shared memory must not be adopted between the look-up and the registration; new pixels need no lock.
    const auto lock = request.bits ? Lock() : std::unique_lock<std::recursive_mutex>();
    if (const CDIBPtr owner = request.bits ? FindDIB(request.bits) : CDIBPtr()) return GetDIBView(request, owner, 0);

    CDIBPtr dib = Construct(request, GetInstance()->allowStrips.load());
    if (!dib) TraceAllocationFailure(request);
    return dib;
}

CDIBPtr CDIBFactory::GetGrayDIB(int width, int height) {
    return CreateDIB(width, height, PixelFormat::Gray8);
}

CDIBPtr CDIBFactory::GetDIBView(const DIBRequest& request, const CDIBPtr& parent, std::int64_t byteOffset) {
    return Construct(request, parent, byteOffset);
}

CDIBPtr CDIBFactory::AttachDIB(const BITMAPINFO& header, void* bits) {
    if (!bits) return {};
    // Held until the new DIB is registered; otherwise two threads could both find no owner and
    // both adopt the block.
    const auto lock = Lock();
    const CDIBPtr owner = FindDIB(bits);
    return owner ? Construct(header, owner) : Construct(header, bits);
}

CDIBPtr CDIBFactory::CloneDIB(const CDIBPtr& src) {
    CDIBPtr clone = src ? CreateDIBLike(*src) : CDIBPtr();
    if (!clone) return {};
    clone->AddFlags(src->GetFlags());
    // The strides can differ when just one of the two is in strips. At 48 bits and a width of 3
    // they are 20 and 32, and the smaller still covers all 18 bytes of pixels.
    const std::size_t rowBytes = std::min(src->GetStride(), clone->GetStride());
    ParallelRows(src->GetHeight(), [&](int y) { std::memcpy(clone->GetRow(y), src->GetRow(y), rowBytes); });
    return clone;
}

// The result may be another DIB than the one passed in, so callers must go on with the result. One
// without rows has no address and gives an empty pointer.
CDIBPtr CDIBFactory::RegisterDIB(const CDIBPtr& dib) {
    const void* address = dib ? dib->GetRow(0) : nullptr;
    if (!address) return {};

    const auto lock = Lock();
    // The same address and byte size count as the same image. The new description is dropped, and
    // must not free the memory that the known one uses.
    if (CDIBPtr known = FindDIB(address, dib->GetImageSize())) {
        if (known != dib) dib->DisownMemory();
        return known;
    }
    // Memory has one owner: a second description of it keeps the first alive instead.
    if (CDIBPtr first = FindDIB(address); first && !std::holds_alternative<CDIBPtr>(dib->m_owner)) {
        dib->DisownMemory();
        dib->m_owner = std::move(first);
    }
    dib->m_factory = GetInstance();
    // The plain pointer is stored beside the weak one because ForgetDIB runs in the destructor,
    // when the weak one can no longer be locked.
    dib->m_factory->m_registry[address].push_back({dib.GetDIB(), dib.m_dib, dib->GetImageSize()});
    return dib;
}

CDIBPtr CDIBFactory::CreateEmptyDIB() {
    return Construct();
}

CDIBPtr CDIBFactory::GetDIBFromHBITMAP(HBITMAP section) {
    const auto source = GetDIBSection(section);
    // The section may be deleted only if no registered DIB uses its pixels.
    return Construct(section, !source || !FindDIB(source->bits.data()));
}

CDIBPtr CDIBFactory::GetDIBFromHGLOBAL(HGLOBAL packed) {
    const auto source = ParsePackedDIB(platform::GlobalBytes(packed));
    return Construct(packed, !source || !FindDIB(source->bits.data()));
}

// Without a size, the earliest registered DIB at the address that is still alive is the answer.
CDIBPtr CDIBFactory::FindDIB(const void* address, std::optional<std::size_t> byteSize) {
    const auto lock = Lock();
    const auto& registry = GetInstance()->m_registry;
    CDIBPtr found;
    if (const auto node = registry.find(address); node != registry.end()) {
        for (const DIBEntry& entry : node->second) {
            if (!found && (!byteSize || entry.byteSize == *byteSize)) found.m_dib = entry.dib.lock();
        }
    }
    return found;
}

// Works on the registry of the factory that registered the DIB, which need not be the current
// instance. GetRow still answers here, since the members outlive the destructor's body.
void CDIBFactory::ForgetDIB(const CDIB& dib) {
    const auto lock = Lock();
    const auto node = m_registry.find(dib.GetRow(0));
    if (node == m_registry.end()) return;
    std::erase_if(node->second, [&](const DIBEntry& entry) { return entry.identity == &dib; });
    if (node->second.empty()) m_registry.erase(node);
}

void CDIBFactory::DumpReport() {
    constexpr float kMegabytesPerByte = 1.0f / (1 << 20);
    const auto lock = Lock();
    int count = 0;
    float megabytes = 0;
    // Addresses ascend, so a DIB lies in a counted block exactly when it starts no later than the last one's end.
    std::uintptr_t countedEnd = 0;
    // With a block of 400 bytes at 1000, countedEnd is 1400, so a view at 1200 adds nothing to the
    // count or the size.
    for (const auto& [address, list] : GetInstance()->m_registry) {
        const auto start = reinterpret_cast<std::uintptr_t>(address);
        if (list.empty() || start <= countedEnd) continue;
        ++count;
        megabytes += static_cast<float>(list.front().byteSize) * kMegabytesPerByte;
        countedEnd = start + list.front().byteSize;
    }
    Trace(L"----------------------\n");
    Trace(L"CDIBFactory DIB Report\n");
    Trace(L"----------------------\n");
    Trace(L"Total: %d DIBs, %.1f MB\n", count, static_cast<double>(megabytes));
    Trace(L"----------------------\n\n");
}

// Counts views and aliases one by one, unlike the report.
std::size_t CDIBFactory::RegisteredCount() {
    const auto lock = Lock();
    std::size_t count = 0;
    for (const auto& [address, list] : GetInstance()->m_registry) count += list.size();
    return count;
}

// No palette is passed, so formats of 8 bits or fewer start with a full grey ramp, indexed ones
// included.
CDIBPtr CreateDIB(int width, int height, PixelFormat format, DIBFlags flags) {
    return CDIBFactory::GetDIB({.width = width,
                                .height = height,
                                .bpp = BitsPerPixel(format),
                                .gray16 = format == PixelFormat::Gray16,
                                .flags = flags});
}

CDIBPtr CreateDIBLike(const CDIB& model) {
    return CDIBFactory::GetDIB(model.Shape());
}

// Takes over the depth, colour table and grey marker, but neither pixels nor flags.
CDIBPtr CreateDIBLike(const CDIB& model, int width, int height) {
    DIBRequest request = model.Shape();
    request.width = width;
    request.height = height;
    return CDIBFactory::GetDIB(request);
}

}  // namespace ovk

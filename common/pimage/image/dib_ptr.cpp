#include "common/pimage/image/dib_ptr.h"

#include <utility>

#include "common/pimage/image/dib_factory.h"

namespace ovk {

CDIBPtr::CDIBPtr(CDIBPtr&& other) noexcept : m_dib(other.Exchange(nullptr)) {}

CDIBPtr::CDIBPtr(std::unique_ptr<CDIB> dib) : m_dib(std::move(dib)) {}

CDIBPtr& CDIBPtr::operator=(const CDIBPtr& other) {
    Assign(other);
    return *this;
}

CDIBPtr& CDIBPtr::operator=(CDIBPtr&& other) noexcept {
    Exchange(other.Exchange(nullptr));
    return *this;
}

void CDIBPtr::Assign(const CDIBPtr& other) {
    Exchange(other.AddRef());
}

void CDIBPtr::Attach(std::unique_ptr<CDIB> dib) {
    Exchange(std::move(dib));
}

void CDIBPtr::Release() {
    Exchange(nullptr);
}

std::shared_ptr<CDIB> CDIBPtr::AddRef() const {
    const auto lock = CDIBFactory::Lock();
    return m_dib;
}

// The old DIB goes back to the caller, so that its pixels are freed after the lock has been left.
std::shared_ptr<CDIB> CDIBPtr::Exchange(std::shared_ptr<CDIB> dib) {
    const auto lock = CDIBFactory::Lock();
    return std::exchange(m_dib, std::move(dib));
}

}  // namespace ovk

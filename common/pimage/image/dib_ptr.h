#pragma once

#include <memory>

namespace ovk {

class CDIB;

// The counted handle of an image. An empty handle means no image, and is how every operation reports failure.
//
// Handles may be copied, assigned and released on any thread. Each of those takes the factory's lock, so pixel loops
// work on the CDIB or its Rows and leave handles alone. Two handles are equal when they hold the same DIB.
class CDIBPtr {
public:
    CDIBPtr() = default;
    CDIBPtr(const CDIBPtr& other) { Assign(other); }
    CDIBPtr(CDIBPtr&& other) noexcept;
    explicit CDIBPtr(std::unique_ptr<CDIB> dib);
    ~CDIBPtr() { Release(); }

    CDIBPtr& operator=(const CDIBPtr& other);
    CDIBPtr& operator=(CDIBPtr&& other) noexcept;

    void Assign(const CDIBPtr& other);
    // Becomes the first holder of a DIB that the factory does not know.
    void Attach(std::unique_ptr<CDIB> dib);
    void Release();

    CDIB* GetDIB() const { return m_dib.get(); }
    CDIB* operator->() const { return m_dib.get(); }
    CDIB& operator*() const { return *m_dib; }
    bool IsNull() const { return m_dib == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    bool operator==(const CDIBPtr& other) const { return m_dib == other.m_dib; }

private:
    friend class CDIBFactory;

    std::shared_ptr<CDIB> AddRef() const;
    std::shared_ptr<CDIB> Exchange(std::shared_ptr<CDIB> dib);

    std::shared_ptr<CDIB> m_dib;
};

}  // namespace ovk

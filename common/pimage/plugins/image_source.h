// Where an image loader gets the bytes of its file.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/heap.h"
#include "platform/text.h"
#include "platform/types.h"

namespace ovk {

class ImageSource {
public:
    ImageSource(const BYTE* data, DWORD size, DWORD available) : m_data(data), m_size(size), m_available(available) {}
    virtual ~ImageSource() = default;

    const BYTE* Data() const { return m_data; }
    DWORD Size() const { return m_size; }
    DWORD Available() const { return m_available; }

    // Bracket each use by a decoder.
    virtual bool Open() { return true; }
    virtual void Close() {}

    // Whether the first `wanted` bytes are there now.
    virtual bool EnsureAvailable(DWORD wanted) {
        if (wanted > m_available) m_available = m_size;
        return wanted <= m_available;
    }

    // May be null.
    virtual const char16_t* GetName() const { return nullptr; }
    virtual bool IsInMemory() const { return false; }
    // Whether the name's extension alone decides the format.
    virtual bool GetExtensionFlag() const { return false; }

private:
    const BYTE* m_data;
    DWORD m_size;
    DWORD m_available;
};

class MemoryImageSource : public ImageSource {
public:
    // Bytes that it owns are from malloc.
    MemoryImageSource(std::wstring_view name, const BYTE* data, DWORD size, bool ownsData, bool extensionFlag)
        : ImageSource(data, size, size),
          m_name(platform::ToUtf16(name.substr(0, MAX_PATH))),
          m_ownedData(ownsData ? const_cast<BYTE*>(data) : nullptr),
          m_extensionFlag(extensionFlag) {}

    const char16_t* GetName() const override { return m_name.c_str(); }
    bool IsInMemory() const override { return true; }
    bool GetExtensionFlag() const override { return m_extensionFlag; }

private:
    std::u16string m_name;
    platform::HeapBytes m_ownedData;
    bool m_extensionFlag;
};

}  // namespace ovk

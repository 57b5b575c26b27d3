#pragma once

#include <algorithm>
#include <memory>
#include <string_view>

// Owned UTF-16 text that takes the room of one pointer, for records that cross a module boundary.
class CStringW {
public:
    CStringW() = default;
    CStringW(const char16_t* text) : CStringW(std::u16string_view(text)) {}
    explicit CStringW(std::u16string_view text) {
        if (text.empty()) return;
        m_text = std::make_unique<char16_t[]>(text.size() + 1);
        std::ranges::copy(text, m_text.get());
    }
    CStringW(const CStringW& other) : CStringW(other.View()) {}
    CStringW(CStringW&&) = default;
    CStringW& operator=(const CStringW& other) { return *this = CStringW(other); }
    CStringW& operator=(CStringW&&) = default;

    std::u16string_view View() const { return m_text ? m_text.get() : u""; }
    bool IsEmpty() const { return View().empty(); }
    bool operator==(const CStringW& other) const { return View() == other.View(); }

private:
    std::unique_ptr<char16_t[]> m_text;  // Terminated; null for the empty text.
};
static_assert(sizeof(CStringW) == sizeof(void*));

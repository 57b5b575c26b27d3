// Typed access to the rows of a DIB, for pixel loops.
#pragma once

#include <cassert>
#include <cstddef>
#include <span>
#include <type_traits>

#include "common/pimage/image/dib.h"
#include "common/pimage/image/pixel_layout.h"

namespace ovk {

// A cheap view that holds no reference: the DIB must outlive it and have the layout's depth. Row 0 is memory row 0,
// the bottom of the picture, unless the view came from TopDown(). Positions are not checked.
template <class Layout, class Sample>
class BasicRows {
public:
    BasicRows() = default;

    explicit BasicRows(const CDIB& dib)
        : m_dib(&dib),
          m_first(dib.GetBits()),
          m_step(dib.GetStride()),
          m_width(dib.GetWidth()),
          m_height(dib.GetHeight()) {
        assert(dib.GetBitCount() == Layout::kBits * Layout::kChannels);
    }

    // Rows convert to ConstRows.
    template <class Other, class = std::enable_if_t<std::is_same_v<const Other, Sample>>>
    BasicRows(const BasicRows<Layout, Other>& rows)
        : m_dib(rows.m_dib),
          m_first(rows.m_first),
          m_step(rows.m_step),
          m_width(rows.m_width),
          m_height(rows.m_height) {}

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The Width() x kChannels samples of a row, without its padding.
    std::span<Sample> operator[](int y) const {
        return {Row(y), static_cast<std::size_t>(m_width) * Layout::kChannels};
    }

    Sample* Row(int y) const {
        assert(y >= 0 && y < m_height);
        if (m_first) [[likely]] {
            return reinterpret_cast<Sample*>(m_first + m_step * y);
        }
        return reinterpret_cast<Sample*>(m_dib->GetRow(m_step < 0 ? m_height - 1 - y : y));
    }

    // The first sample of a pixel.
    Sample* Pixel(int x, int y) const { return Row(y) + std::ptrdiff_t{x} * Layout::kChannels; }

    // The same rows in the opposite order.
    BasicRows TopDown() const {
        BasicRows flipped = *this;
        if (m_first) flipped.m_first += m_step * (m_height - 1);
        flipped.m_step = -m_step;
        return flipped;
    }

private:
    template <class, class>
    friend class BasicRows;

    const CDIB* m_dib = nullptr;
    BYTE* m_first = nullptr;  // Null for a DIB in strips.
    std::ptrdiff_t m_step = 0;
    int m_width = 0;
    int m_height = 0;
};

template <class Layout>
using Rows = BasicRows<Layout, typename Layout::Sample>;

template <class Layout>
using ConstRows = BasicRows<Layout, const typename Layout::Sample>;

}  // namespace ovk

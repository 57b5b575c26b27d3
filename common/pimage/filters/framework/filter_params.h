// The base of every filter's parameter record, and the one implementation of cloning and comparing them.
#pragma once

#include <algorithm>
#include <concepts>
#include <memory>
#include <ranges>
#include <tuple>

#include "common/pimage/image/dib_ptr.h"
#include "common/pimage/image/progress.h"

namespace ovk {

// What a run needs whatever the filter. Records derive from it through FilterParams.
class CFilterParams {
public:
    virtual ~CFilterParams() = default;

    // Restores the defaults of the fields below; a subclass's own fields stay.
    virtual void Reset();
    // Here the fields below. A subclass compares its own fields instead.
    virtual bool IsEqual(const CFilterParams& other) const;
    virtual std::unique_ptr<CFilterParams> Clone() const = 0;

    // The callback, for a filter that reports (row, row count) and ignores its share of the range.
    Progress RowProgress() const { return {m_progressCallback, m_progressContext}; }
    // The callback, for a filter that reports percent within its share.
    Progress PercentProgress() const { return RowProgress().Part(m_progressStart, m_progressEnd); }
    // Takes over callback, context and share: inner.SetProgress(outer.PercentProgress().Part(0.0, 0.5)).
    void SetProgress(Progress progress);

    bool m_allowThreads = true;  // The run may split the image into bands.
    bool m_autoConvert = true;   // The run converts a source whose format the filter does not accept.
    CDIBPtr m_dest;              // Where a filter that takes a destination writes, instead of into a new image.
    int m_bandStart = 0;         // With m_dest, the memory rows [start, end) to compute.
    int m_bandEnd = 0;
    ProgressCallback m_progressCallback = nullptr;
    void* m_progressContext = nullptr;
    double m_progressStart = 0.0;  // This operation's share of the caller's range, from 0 to 1.
    double m_progressEnd = 1.0;
    int m_reserved1 = 0;
    bool m_allowInPlace = false;  // The filter may write over the source and return it.
    float m_renderScale = 1.0f;   // Scales radii that are given in pixels of the full-resolution image.
    int m_reserved2 = 0;

protected:
    // Only a whole record can be copied.
    CFilterParams() = default;
    CFilterParams(const CFilterParams&) = default;
    CFilterParams& operator=(const CFilterParams&) = default;
};

// A field that its record compares by a rule of its own, rule(a, b), in place of the one below.
template <class Field, class Rule>
struct RuledField {
    const Field& field;
    Rule rule;
};

template <class Field, class Rule>
RuledField(const Field&, Rule) -> RuledField<Field, Rule>;

// The tuple that Compared() answers when a field has a rule of its own: it keeps the plain fields as references.
//
//     auto Compared() const { return ComparedFields(RuledField{m_points, SamePoints}, m_sizes); }
template <class... Fields>
auto ComparedFields(Fields&&... fields) {
    return std::tuple<Fields...>(std::forward<Fields>(fields)...);
}

// Equality as records understand it. Numbers are equal unless one is less than the other, so a NaN differs from
// nothing; tuples and containers go element by element; images are equal if they are the same object.
template <class Field>
bool FieldsEqual(const Field& a, const Field& b) {
    if constexpr (requires { a.rule(a.field, b.field); }) {
        return a.rule(a.field, b.field);
    } else if constexpr (std::floating_point<Field>) {
        return !(a < b) && !(a > b);
    } else if constexpr (std::ranges::range<Field>) {
        return std::ranges::equal(a, b, [](const auto& x, const auto& y) { return FieldsEqual(x, y); });
    } else if constexpr (requires { std::tuple_size<Field>::value; }) {
        return [&]<std::size_t... Index>(std::index_sequence<Index...>) {
            return (FieldsEqual(std::get<Index>(a), std::get<Index>(b)) && ...);
        }
        (std::make_index_sequence<std::tuple_size_v<Field>>());
    } else {
        return a == b;
    }
}

// Gives `Record` its Clone, which is its copy constructor, and its IsEqual, over the fields that Compared() lists.
//
//     struct CSolarizeParams : FilterParams<CSolarizeParams> {
//         int m_threshold = 128;
//
//         auto Compared() const { return std::tie(m_threshold); }
//     };
template <class Record, class Base = CFilterParams>
class FilterParams : public Base {
public:
    bool IsEqual(const CFilterParams& other) const override {
        const auto* record = dynamic_cast<const Record*>(&other);
        return record && FieldsEqual(Self().Compared(), record->Compared());
    }

    std::unique_ptr<CFilterParams> Clone() const override { return std::make_unique<Record>(Self()); }

private:
    const Record& Self() const { return static_cast<const Record&>(*this); }
};

// The record for a filter without settings.
struct CPlainFilterParams final : CFilterParams {
    std::unique_ptr<CFilterParams> Clone() const override { return std::make_unique<CPlainFilterParams>(*this); }
};

}  // namespace ovk

#pragma once

#include <vector>

#include "platform/d2d/render_plan.h"

// An image computed from input images under the control of numbered properties.
class ID2D1Effect : public ID2D1Image {
public:
    // D2DERR_INVALID_PROPERTY if there is no such property; E_INVALIDARG if it has another size or refuses the value.
    template <class Value>
    HRESULT SetValue(UINT32 index, const Value& value) {
        return SetBytes(index, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    template <class Value>
    HRESULT GetValue(UINT32 index, Value& value) const {
        return GetBytes(index, reinterpret_cast<BYTE*>(&value), sizeof value);
    }

    UINT32 GetInputCount() const { return static_cast<UINT32>(m_inputs.size()); }
    // An index that the effect lacks is ignored. Nothing is kept between drawings, so there is nothing to invalidate.
    void SetInput(UINT32 index, ComPtr<ID2D1Image> image);
    ComPtr<ID2D1Image> GetOutput() { return this; }

    // Adds the passes that compute the effect from GetInputCount() others, and answers the last.
    virtual platform::d2d::Pass& PlanOn(platform::d2d::RenderPlan& plan,
                                        const std::vector<platform::d2d::Pass*>& inputs) = 0;

protected:
    explicit ID2D1Effect(std::size_t inputCount) : m_inputs(inputCount) {}

private:
    virtual HRESULT SetBytes(UINT32 index, const BYTE* data, UINT32 size) = 0;
    virtual HRESULT GetBytes(UINT32 index, BYTE* data, UINT32 size) const = 0;
    platform::d2d::Pass& AddPasses(platform::d2d::RenderPlan& plan) final;

    std::vector<ComPtr<ID2D1Image>> m_inputs;
};

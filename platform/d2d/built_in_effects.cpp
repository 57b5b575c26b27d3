/*
 * Implements a blur, a scale, a clamped border and an arithmetic blend as effects that add passes
 * to a render plan. Each constructor registers its members by index, and BuiltInEffect copies
 * property bytes into and out of them, checking only index and size. Unsupported values therefore
 * surface later, when PlanOn throws a DrawError. Otherwise PlanOn describes the output bounds and
 * a function that computes the pixels; the property values it needs are captured by copy, so
 * setting a property afterwards does not alter a plan already made.
 */
#include "platform/d2d/built_in_effects.h"

#include <cmath>
#include <cstring>
#include <map>

#include "platform/d2d/blur.h"
#include "platform/d2d/scale.h"

namespace platform::d2d {
namespace {

// kEverywhere is 2^30 wide, which still fits a 32-bit LONG. With the extreme LONG values as edges,
// computing a width would overflow.
constexpr LONG kFar = 1 << 29;
constexpr RECT kEverywhere{-kFar, -kFar, kFar, kFar};

void Require(bool condition, HRESULT error) {
    if (!condition) throw DrawError{error};
}

// For passes whose pixel at a place is computed from the same coordinates in the inputs.
void SameRectOfEachInput(const RECT& output, std::span<RECT> inputs) {
    std::ranges::fill(inputs, output);
}

// An effect whose properties are members.
class BuiltInEffect : public ID2D1Effect {
protected:
    using ID2D1Effect::ID2D1Effect;

    // Keeps a view of the member, not a copy, so the member must belong to this object and be of a
    // type that memcpy may fill. Its size is the only one Check will accept, such as 4 bytes for a
    // float.
    template <class Value>
    void Expose(UINT32 index, Value& member) {
        m_properties[index] = {reinterpret_cast<BYTE*>(&member), sizeof member};
    }

private:
    HRESULT SetBytes(UINT32 index, const BYTE* data, UINT32 size) final {
        const HRESULT result = Check(index, size);
        if (SUCCEEDED(result)) std::memcpy(m_properties.at(index).data(), data, size);
        return result;
    }

    HRESULT GetBytes(UINT32 index, BYTE* data, UINT32 size) const final {
        const HRESULT result = Check(index, size);
        if (SUCCEEDED(result)) std::memcpy(data, m_properties.at(index).data(), size);
        return result;
    }

    // Tells an unknown index from a wrong size. In both cases the callers copy nothing.
    HRESULT Check(UINT32 index, UINT32 size) const {
        if (!m_properties.contains(index)) return D2DERR_INVALID_PROPERTY;
        return m_properties.at(index).size() == size ? S_OK : E_INVALIDARG;
    }

    std::map<UINT32, std::span<BYTE>> m_properties;
};

class GaussianBlur final : public BuiltInEffect {
public:
    GaussianBlur() : BuiltInEffect(1) {
        Expose(D2D1_GAUSSIANBLUR_PROP_STANDARD_DEVIATION, m_deviation);
        Expose(D2D1_GAUSSIANBLUR_PROP_OPTIMIZATION, m_optimization);
        Expose(D2D1_GAUSSIANBLUR_PROP_BORDER_MODE, m_borderMode);
    }

    Pass& PlanOn(RenderPlan& plan, const std::vector<Pass*>& inputs) override {
        Require(m_borderMode == D2D1_BORDER_MODE_HARD, E_NOTIMPL);
        // Written so that NaN fails too. Zero passes and leaves the image unchanged, and Blur
        // itself caps a huge deviation.
        Require(m_deviation >= 0.0f, E_INVALIDARG);
        // The wanted rectangle goes unused: Blur mirrors at the edges of the surface it is given,
        // so it processes that surface whole and returns one of the same extent.
        const auto blur = [deviation = m_deviation](Surfaces in, const RECT&) { return Blur(*in[0], deviation); };
        return plan.Add({.inputs = inputs, .bounds = inputs[0]->bounds, .run = blur});
    }

private:
    float m_deviation = 3.0f;
    UINT32 m_optimization = D2D1_GAUSSIANBLUR_OPTIMIZATION_BALANCED;
    UINT32 m_borderMode = D2D1_BORDER_MODE_HARD;
};

class Scale final : public BuiltInEffect {
public:
    Scale() : BuiltInEffect(1) {
        Expose(D2D1_SCALE_PROP_SCALE, m_scale);
        Expose(D2D1_SCALE_PROP_INTERPOLATION_MODE, m_mode);
        Expose(D2D1_SCALE_PROP_BORDER_MODE, m_borderMode);
    }

    Pass& PlanOn(RenderPlan& plan, const std::vector<Pass*>& inputs) override {
        const bool cubic =
            m_mode == D2D1_SCALE_INTERPOLATION_MODE_CUBIC || m_mode == D2D1_SCALE_INTERPOLATION_MODE_HIGH_QUALITY_CUBIC;
        Require(m_borderMode == D2D1_BORDER_MODE_HARD && (cubic || m_mode == D2D1_SCALE_INTERPOLATION_MODE_LINEAR),
                E_NOTIMPL);
        // NaN fails the comparisons, and an infinite factor makes the sum infinite, so one
        // isfinite covers both. It also refuses finite factors whose sum overflows, such as 3e38
        // and 3e38.
        Require(m_scale.x > 0.0f && m_scale.y > 0.0f && std::isfinite(m_scale.x + m_scale.y), E_INVALIDARG);
        // At this scale the input's own pass serves as the output, and nothing is resampled.
        if (m_scale.x == 1.0f && m_scale.y == 1.0f) return *inputs[0];

        const auto resample = [scale = m_scale, cubic](Surfaces in, const RECT& wanted) {
            return Resample(*in[0], scale, cubic ? Interpolation::Cubic : Interpolation::Linear, wanted);
        };
        return plan.Add({.inputs = inputs, .bounds = ScaledRect(inputs[0]->bounds, m_scale), .run = resample});
    }

private:
    D2D1_VECTOR_2F m_scale{1.0f, 1.0f};
    UINT32 m_mode = D2D1_SCALE_INTERPOLATION_MODE_LINEAR;
    UINT32 m_borderMode = D2D1_BORDER_MODE_HARD;
};

class Border final : public BuiltInEffect {
public:
    Border() : BuiltInEffect(1) {
        Expose(D2D1_BORDER_PROP_EDGE_MODE_X, m_modeX);
        Expose(D2D1_BORDER_PROP_EDGE_MODE_Y, m_modeY);
    }

    Pass& PlanOn(RenderPlan& plan, const std::vector<Pass*>& inputs) override {
        Require(m_modeX == D2D1_BORDER_EDGE_MODE_CLAMP && m_modeY == D2D1_BORDER_EDGE_MODE_CLAMP, E_NOTIMPL);
        // The bounds are practically endless, so only the wanted rectangle may be painted.
        const auto extend = [](Surfaces in, const RECT& wanted) {
            return PaintSurface(wanted, [&](int x, int y) { return in[0]->At(x, y); });
        };
        // These values are positional and must follow the order of the fields in Pass.
        return plan.Add({inputs, kEverywhere, SameRectOfEachInput, extend});
    }

private:
    UINT32 m_modeX = D2D1_BORDER_EDGE_MODE_CLAMP;
    UINT32 m_modeY = D2D1_BORDER_EDGE_MODE_CLAMP;
};

class ArithmeticComposite final : public BuiltInEffect {
public:
    ArithmeticComposite() : BuiltInEffect(2) { Expose(D2D1_ARITHMETICCOMPOSITE_PROP_COEFFICIENTS, m_coefficients); }

    Pass& PlanOn(RenderPlan& plan, const std::vector<Pass*>& inputs) override {
        // With factors 0, 1, -1 and 0.5, a = 0.75 and b = 0.25 give 0.75 - 0.25 + 0.5 = 1. Where
        // only b has a pixel, a counts as zero and the result is 0.25.
        const auto combine = [factors = m_coefficients](Surfaces in, const RECT& wanted) {
            return PaintSurface(wanted, [&](int x, int y) {
                const Color a = PixelOrNothing(*in[0], x, y);
                const Color b = PixelOrNothing(*in[1], x, y);
                return factors.x * a * b + factors.y * a + factors.z * b + factors.w;
            });
        };
        return plan.Add({inputs, UnionRect(inputs[0]->bounds, inputs[1]->bounds), SameRectOfEachInput, combine});
    }

private:
    // The union of the bounds contains places that one input lacks. There it counts as transparent
    // black instead of being read out of range.
    static Color PixelOrNothing(const Surface& surface, int x, int y) {
        return PtInRect(surface.Rect(), {x, y}) ? *surface.Pixel(x, y) : Color{};
    }

    D2D1_VECTOR_4F m_coefficients{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace

ComPtr<ID2D1Effect> CreateBuiltInEffect(const GUID& classId) {
    if (classId == CLSID_D2D1GaussianBlur) return MakeCounted<GaussianBlur>();
    if (classId == CLSID_D2D1Scale) return MakeCounted<Scale>();
    if (classId == CLSID_D2D1Border) return MakeCounted<Border>();
    if (classId == CLSID_D2D1ArithmeticComposite) return MakeCounted<ArithmeticComposite>();
    return nullptr;
}

}  // namespace platform::d2d

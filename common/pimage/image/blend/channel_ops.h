// The blend modes that work on each channel by itself. Every result lies within the range of a sample.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "common/pimage/image/pixel_layout.h"

namespace ovk {

// Samples are widened to int so that sums and differences can leave the sample's range before they
// are clamped.
struct ChannelInput {
    int src;
    int dst;
    int dstSum;  // Of the destination's three colours.
    int weight;  // Of ScreenOverlay.
};

// The public operations share one signature, so any of them can be a template argument of a
// routine that loops over channels.
template <class Layout>
class ChannelOps {
public:
    static int Normal(ChannelInput in) { return in.src; }
    static int Screen(ChannelInput in) { return in.src + in.dst - static_cast<int>(Product(in.src, in.dst) / kMax); }
    static int Multiply(ChannelInput in) { return static_cast<int>(Product(in.src, in.dst) >> kBits); }
    static int Overlay(ChannelInput in) { return MultiplyOrScreen(in, in.dst); }
    static int HardLight(ChannelInput in) { return MultiplyOrScreen(in, in.src); }
    static int Difference(ChannelInput in) { return std::abs(in.dst - in.src); }
    static int Darken(ChannelInput in) { return std::min(in.src, in.dst); }
    static int Lighten(ChannelInput in) { return std::max(in.src, in.dst); }
    // Clamp is needed because Multiply rounds down: at 8 bits, 255 and 1 give 256 - 2 * 0 = 256.
    static int Exclusion(ChannelInput in) { return Layout::Clamp(in.src + in.dst - 2 * Multiply(in)); }
    // The layer sets a window for the destination. At 8 bits, layer 200 raises anything below 145
    // to 145, and layer 50 lowers anything above 100 to 100.
    static int PinLight(ChannelInput in) { return std::clamp(in.dst, 2 * in.src - kMax, 2 * in.src); }
    static int HardMix(ChannelInput in) { return in.src < kMax - in.dst ? 0 : kMax; }
    static int Subtract(ChannelInput in) { return Layout::Clamp(in.dst - in.src); }
    static int LinearBurn(ChannelInput in) { return Layout::Clamp(in.src + in.dst - kMax); }
    static int LinearDodge(ChannelInput in) { return Layout::Clamp(in.src + in.dst); }

    static int LinearLight(ChannelInput in) {
        return Layout::Clamp(2 * in.src + in.dst - (in.src <= kHalf ? kMax : kLevels));
    }

    // Adds twice the product of the layer and the destination's mean, so a dark channel gains from
    // its brighter neighbours. At 8 bits, layer 128, mean 100 and channel 60 give 60 + (12800 >>
    // 7) = 160.
    static int Dodge(ChannelInput in) {
        return Layout::Clamp(in.dst + (Product(in.src, in.dstSum / 3) >> (kBits - 1)));
    }

    // All three branches subtract (1 - layer) * (1 - mean), in units of the largest sample. The
    // 16-bit ones have it multiplied out in floating point, as the integer product would overflow
    // an int.
    static int Burn(ChannelInput in) {
        if constexpr (kBits == 8) {
            return Layout::Clamp(in.dst - ((kMax - in.src) * (kMax - in.dstSum / 3) >> kBits));
        } else if constexpr (Layout::kIsGray) {
            const double src = in.src;
            return Layout::Clamp(in.dst - (kMax - in.dst - (src - src * in.dst / kMax)));
        } else {
            const double mean = UnitMean(in);
            return Layout::Clamp((Unit(in.dst) - (1 - Unit(in.src) - (mean - mean * in.src / kMax))) * kMax);
        }
    }

    // From a gentle burn for a black layer to a gentle dodge for a white one.
    static int SoftLight(ChannelInput in) {
        const double src = Unit(in.src);
        int darkened;
        int lightened;
        if constexpr (kBits == 8) {
            const int mean = in.dstSum / 3;
            // The shift by 10 is the usual 8 and a further quarter, matching the 0.25 of the other
            // branch.
            darkened = Layout::Clamp(in.dst - ((kMax - mean) * (kMax - in.src) >> 10));
            lightened = Layout::Clamp(((mean * in.src >> 7) + in.dst) >> 1);
        } else {
            darkened = Layout::Clamp((Unit(in.dst) - (1 - UnitMean(in)) * (1 - src) * 0.25) * kMax);
            lightened = Layout::Clamp((UnitMean(in) * src + Unit(in.dst) * 0.5) * kMax);
        }
        return Layout::Clamp((1 - src) * darkened + src * lightened);
    }

    static int VividLight(ChannelInput in) {
        // Black must return early, since the last line divides by the destination.
        if (in.dst == 0 || in.dst == kMax) return in.dst;
        using Number = std::conditional_t<kBits == 8, int, float>;
        const auto src = static_cast<Number>(in.src);
        const auto dst = static_cast<Number>(in.dst);
        if (in.dst >= kHalf) return Layout::Clamp(src * kLevels / (2 * kLevels - 1 - 2 * dst));
        // The integer form multiplies before dividing to keep the fraction: layer 200 over 64
        // gives 255 - 55 * 128 / 64 = 145. At 16 bits the products would not fit an int, hence
        // float.
        return Layout::Clamp(kMax - (kBits == 8 ? (kMax - src) * kHalf / dst : (kMax - src) * (kHalf / dst)));
    }

    // White wherever the layer is not the brighter, and also over black.
    static int Divide(ChannelInput in) {
        if (in.src <= in.dst || in.dst == 0) return kMax;
        if constexpr (kBits == 8) {
            // Needs no clamp, because the destination is below the layer here: 254 under 255 gives
            // 254.
            return in.dst * kLevels / (in.src + 1);
        } else {
            constexpr int kBias = 255;
            return Layout::Clamp(static_cast<float>(in.dst) * (kLevels + kBias) / static_cast<float>(in.src + kBias));
        }
    }

    // For 8 bits only.
    static int ScreenOverlay(ChannelInput in) {
        // The shift below divides by 256, so weight 255 would stop just short of Screen.
        if (in.weight >= kMax) return Screen(in);
        return Overlay(in) + ((Screen(in) - Overlay(in)) * in.weight >> kBits);
    }

private:
    static constexpr int kBits = Layout::kBits;
    static constexpr int kMax = Layout::kMax;
    static constexpr int kLevels = Layout::kLevels;
    static constexpr int kHalf = kLevels / 2;

    // Unsigned because 65535 * 65535 fits 32 bits without a sign but not with one.
    static unsigned Product(unsigned a, unsigned b) { return a * b; }
    static double Unit(double sample) { return sample / kMax; }
    static double UnitMean(ChannelInput in) { return in.dstSum / (3.0 * kMax); }

    // Stays in range without a clamp: from the middle up, Screen is at least `deciding`, so 128
    // over 0 gives 2 * 128 - 255 = 1; below it, Multiply is under half the range.
    static int MultiplyOrScreen(ChannelInput in, int deciding) {
        return deciding >= kHalf ? 2 * Screen(in) - kMax : 2 * Multiply(in);
    }
};

}  // namespace ovk

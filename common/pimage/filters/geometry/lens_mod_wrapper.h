// The interface to the lens-correction library. Self-contained, because the library implements it without linking
// anything; the order of the virtual functions is part of the contract.
#pragma once

#include "common/pimage/develop/settings/lens_distortion_profile.h"
#include "platform/types.h"

namespace ovk {

// The correction of one lens at one setting. An object has one owner.
class CLensFunModWrapper {
public:
    static constexpr int kFloatsPerPosition = 2;
    static constexpr int kFloatsPerChannelPositions = 6;

    virtual ~CLensFunModWrapper() = default;

    // Whether positions of an image of that size can be mapped from now on.
    virtual BOOL Initialize(int height, int width) = 0;
    // Writes where the `count` positions (x, y), (x + step, y), ... of the corrected image lie in the uncorrected one:
    // an (x, y) pair each or, if IsTCAEnabled(), one for red, green and blue. Threads may call this at once.
    virtual void MapPositions(float x, float y, int count, int step, float* out) = 0;
    // Whether the object was made for that lens and initialised for that size.
    virtual BOOL IsSameLens(const LensDistortionProfile* profile, int height, int width) = 0;
    // Whether lateral chromatic aberration is corrected.
    virtual BOOL IsTCAEnabled() = 0;
    virtual void EnableTCA(BOOL enable) = 0;
    // Off, only the colours move, and green stays where it is.
    virtual void EnableDistortion(BOOL enable) = 0;
};

// The library's "CreateLensFunModWrapper". The caller owns the result, which may be null.
using CreateLensFunModWrapperProc = CLensFunModWrapper*(LensDistortionProfile profile);

}  // namespace ovk

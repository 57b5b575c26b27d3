#pragma once

namespace ovk {

// The ids by which the host and the threaded run know a filter class. The gaps are not in use.
enum class FilterType : int {
    Invalid = -1,
    None = 0,  // The class has no id of its own.
    HSL = 1,
    Sobel = 2,
    Convolve = 4,
    Ripple = 6,
    Resample = 7,
    HybridNoiseRemoval = 9,
    GaussianBlur = 10,
    Solarize = 11,
    Crosshatch = 12,
    Emboss = 13,
    Threshold = 14,
    OilPaint = 17,
    Colorize = 18,
    Swirl = 19,
    Bulge = 20,
    FreeAngleRotate = 21,
    DistortionCorrection = 22,
    RadialWaves = 23,
    Shear = 24,
    Demosaik = 25,
    ChannelMixer = 26,
    Saturation = 29,
    AddNoise = 30,
    Median = 31,
    AntialiasAroundCircle = 32,
    Posterize = 33,
    ScatteredTiles = 34,
    Weave = 35,
    PerspectiveCorrection = 36,  // Builds the filter, which itself reports None.
    PyramidNoiseRemoval = 37,
    RGB = 39,
    UnsharpMask = 40,
    SplitTone = 43,
    VariableBlur = 49,
    PyramidNLMDenoise = 51,
    DevelopTuningPartIII = 52,
    Crop = 55,
    GradientMap = 60,
    SkinTune = 63,
    Dehaze = 64,
    PhotoEffect = 67,
    AddColor = 68,
    Grain = 71,
    ColorLUT = 72,
};

}  // namespace ovk

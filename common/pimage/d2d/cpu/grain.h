#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CGrainParams : FilterParams<CGrainParams> {
    int amount = 0;      // The grain's opacity in percent.
    int sharpness = 30;  // The texture is blurred by a fifteenth of this, in its own pixels. Negative fails.
    int size = 20;       // From 1, a grain per pixel, to 100, a grain three pixels wide. Limited to that range.

    auto Compared() const { return std::tie(amount, sharpness, size); }
};

// Film grain: a grey noise texture, softened, enlarged and laid over a copy of the image. All images of one size get
// the same pattern, and the texture is kept for as long as its size stays.
class CGrain final : public ImageFilter<CGrainParams> {
public:
    CGrain()
        : ImageFilter({.type = FilterType::Grain,
                       .nameId = 8888,
                       .formats = {PixelFormat::RGBA64, PixelFormat::BGRA32, PixelFormat::BGR24}}) {}

    // A new image of uniform grey noise, as large as the 24-bit `blank`, which is left mid-grey. Empty if that is.
    static CDIBPtr CreateGrainLayer(const CDIBPtr& blank);

    // The grain alone: 24 bits, softened and enlarged to `imageSize`. Empty on failure or cancellation.
    CDIBPtr RenderGrain(SIZE imageSize, const CGrainParams& params);

    // The softened texture for an image of `imageSize`, smaller by the grain size: what RenderGrain enlarges. Empty if
    // it cannot be made or its blur fails or is cancelled.
    CDIBPtr SoftenedTexture(SIZE imageSize, const CGrainParams& params);

    // `texture` resampled to `imageSize`. Empty if `texture` is, or on failure or cancellation.
    static CDIBPtr EnlargeTexture(const CDIBPtr& texture, SIZE imageSize, Progress progress = {});

private:
    CDIBPtr Filter(const CDIBPtr& src, CGrainParams& params) override;

    CDIBPtr m_grainLayer;
};

}  // namespace ovk

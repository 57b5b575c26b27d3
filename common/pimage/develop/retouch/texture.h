// Splitting a patch's detail from its colours, and joining them again. A texture is a grey picture in the patch's
// own format, 24 or 64 bits, in which mid-grey stands for no detail.
#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CExtractTextureParams : FilterParams<CExtractTextureParams> {
    int m_level = 0;  // The brightness that becomes mid-grey, on the scale of the samples.

    auto Compared() const { return std::tie(m_level); }
};

class CExtractTexture final : public ImageFilter<CExtractTextureParams> {
public:
    CExtractTexture();

private:
    CDIBPtr Filter(const CDIBPtr& src, CExtractTextureParams& params) override;
};

// Both images have the source's format and at least its size.
struct CRepairParams : FilterParams<CRepairParams> {
    int m_mode = 1;  // Travels with the record; the filter does not read it.
    CDIBPtr m_texture;
    CDIBPtr m_base;

    auto Compared() const { return std::tie(m_mode, m_texture, m_base); }
};

// Lays the texture over the base's colours. The source gives only the size, the format and the alpha.
class CRepair final : public ImageFilter<CRepairParams> {
public:
    CRepair();

private:
    CDIBPtr Filter(const CDIBPtr& src, CRepairParams& params) override;
};

// Removes from `texture`, which was extracted from `patch` at `level`, what is coarser than a brush of that diameter.
// It stays as it is if the patch cannot be blurred.
void HighPassTexture(const CDIBPtr& patch, const CDIBPtr& texture, int level, int brushSize);

}  // namespace ovk

/*
 * Recolours a picture through a look-up image that is stored as a PNG in the module. The effect is
 * its own single transform: when Direct2D calls SetDrawInfo, the image for the current id is
 * loaded, decoded to a bitmap, reordered into texels and put into a resource texture beside the
 * shader. CPhotoEffectResourceSource supplies the images and also translates an effect's index
 * into an image id.
 */
#include "common/pimage/d2d/effects/effect_photo_effect.h"

#include <png.h>

#include "common/pimage/d2d/effects/effect_description.h"
#include "common/pimage/d2d/looks/look_images.h"
#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/rows.h"

namespace ovk {
namespace {

constexpr PixelShader kShader{{0x1BCD84D9, 0x7698, 0x42DC, {0xA1, 0xBF, 0xCA, 0x45, 0xA7, 0x13, 0x5B, 0xA2}},
                              "D2DEffectPhotoEffect.cso"};
// The effect's one input takes slot 0, so the table follows it.
constexpr UINT32 kTextureSlot = 1;

// The position is the effect's index, so the order matters although the ids are not sorted: index
// 0 gives 8852 and index 20 gives 8846.
constexpr WORD kImageIds[] = {8852, 8863, 8847, 8850, 8848, 8853, 8855, 8856, 8857, 8858, 8851,
                              8860, 8861, 8862, 8849, 8854, 8859, 8844, 8864, 8845, 8846};

// Red, green, blue and alpha, top row first; none unless the image has 24 or 32 bits.
std::vector<BYTE> ToTexels(const CDIB& image) {
    return WithLayout<layout::BGR24, layout::BGRA32>(image.GetFormat(), [&]<class Layout>(Layout) {
        const auto rows = ConstRows<Layout>(image).TopDown();
        std::vector<BYTE> texels;
        for (int y = 0; y < rows.Height(); ++y) {
            for (int x = 0; x < rows.Width(); ++x) {
                const BYTE* pixel = rows.Pixel(x, y);
                for (const int channel : {Layout::kRed, Layout::kGreen, Layout::kBlue})
                    texels.push_back(pixel[channel]);
                // A 24-bit image has no alpha, so its texels are made opaque; the texture needs
                // four channels either way.
                texels.push_back(Layout::kHasAlpha ? pixel[Layout::kAlpha] : Layout::kMax);
            }
        }
        return texels;
    });
}

CDIBPtr DecodePng(std::string_view file) {
    png_image png{.version = PNG_IMAGE_VERSION};
    // Releases libpng's state on every way out. The deleter frees only what the structure holds,
    // not the structure, which is on the stack; after a finished read there is nothing left to
    // free.
    const std::unique_ptr<png_image, void (*)(png_imagep)> cleanUp(&png, png_image_free);
    if (!png_image_begin_read_from_memory(&png, file.data(), file.size())) return {};

    const bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // After the header is read, format describes the file; writing it asks libpng to convert.
    // Palette, grey and 16-bit files thus also arrive as 8-bit BGR or BGRA, matching the bitmap
    // created below.
    png.format = hasAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    const CDIBPtr image = CreateDIB(platform::Saturate(png.width), platform::Saturate(png.height),
                                    hasAlpha ? PixelFormat::BGRA32 : PixelFormat::BGR24);
    // A negative stride asks for the bottom row first.
    return image && png_image_finish_read(&png, nullptr, image->GetBits(), -image->GetStride(), nullptr) ? image
                                                                                                         : CDIBPtr();
}

}  // namespace

HRESULT CD2DEffectPhotoEffect::Register(ID2D1Factory1& factory) {
    using Self = CD2DEffectPhotoEffect;
    const EffectDescription effect{
        .displayName = L"Color Filter",
        .description = L"Changes the look and feel of a photograph by applying a color filter",
        .properties = {{Bind<&Self::m_imageId>(L"ColorLUTID"), L"uint32", L"Color LUT ID"}}};
    return Traced(RegisterEffect(factory, kClassId, CreateEffect<Self>, effect), "CD2DEffectPhotoEffect::Register");
}

CD2DEffectPhotoEffect::CD2DEffectPhotoEffect()
    : CD2DTransformBase(1), m_resources(std::make_shared<CPhotoEffectResourceSource>()) {}

HRESULT CD2DEffectPhotoEffect::Initialize(const ComPtr<ID2D1EffectContext>& context,
                                          const ComPtr<ID2D1TransformGraph>& graph) {
    Traced(LoadPixelShaderFromCustomEffectsFolder(*context, kShader), "CD2DEffectPhotoEffect::Initialize");
    return CD2DEffectBase::Initialize(context, graph);
}

HRESULT CD2DEffectPhotoEffect::SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) {
    // Each step runs only if the one before succeeded, and the texture must be filled before it is
    // bound. The image id is read during this call, so a new id reaches the texture only when it
    // runs again.
    HRESULT result = drawInfo->SetPixelShader(kShader.id);
    if (SUCCEEDED(result)) result = UpdateLUTResourceTexture();
    if (SUCCEEDED(result)) result = drawInfo->SetResourceTexture(kTextureSlot, m_texture);
    return Traced(result, "CD2DEffectPhotoEffect::SetDrawInfo");
}

HRESULT CD2DEffectPhotoEffect::UpdateLUTResourceTexture() {
    // Saturating keeps a large id from wrapping round to a valid one: 74388 becomes 65535, not
    // 8852. An id without an image, or an image of another format, ends in E_FAIL below.
    const CDIBPtr image = m_resources->LoadLUT(platform::Saturate<WORD>(m_imageId));
    const std::vector<BYTE> texels = image ? ToTexels(*image) : std::vector<BYTE>();
    if (texels.empty()) return E_FAIL;
    return Traced(CreateOrUpdateResourceTextureLUT2D4(*m_context, m_texture, texels, ToSizeU(image->GetSize()),
                                                      D2D1_BUFFER_PRECISION_8BPC_UNORM),
                  "CD2DEffectPhotoEffect::UpdateLUTResourceTexture");
}

std::optional<WORD> CPhotoEffectResourceSource::GetImageID(int effectIndex) {
    if (effectIndex < 0 || effectIndex >= std::ssize(kImageIds)) return std::nullopt;
    return kImageIds[effectIndex];
}

CDIBPtr CPhotoEffectResourceSource::LoadLUT(WORD id) {
    // An id below the first one gives a negative index, which the range check turns into an empty
    // result.
    const int index = id - looks::kFirstImageId;
    return index >= 0 && index < looks::kImageCount ? DecodePng(looks::kImages[index]) : CDIBPtr();
}

}  // namespace ovk

#pragma once

#include <memory>

#include "common/pimage/d2d/effects/effect_base.h"
#include "common/pimage/image/dib_ptr.h"

namespace ovk {

// Maps the source through a look-up image: a cube of 64 levels as 8 x 8 tiles, with red along a tile's rows, green
// down its columns, and one tile for each blue.
class CD2DEffectPhotoEffect final : public CD2DEffectBase, public CD2DTransformBase {
public:
    static constexpr GUID kClassId{0x5DABBA1E, 0x2702, 0x4B76, {0x94, 0x04, 0x1D, 0xE8, 0x48, 0x37, 0xF2, 0xB1}};
    enum Property : UINT32 { kColorLUTID };

    class IResourceSource {
    public:
        virtual ~IResourceSource() = default;
        // Empty if there is no such image.
        virtual CDIBPtr LoadLUT(WORD id) = 0;
    };

    static HRESULT Register(ID2D1Factory1& factory);

    CD2DEffectPhotoEffect();

    // Succeeds even without the shader; drawing then fails.
    HRESULT Initialize(const ComPtr<ID2D1EffectContext>& context, const ComPtr<ID2D1TransformGraph>& graph) override;
    HRESULT SetGraph(ID2D1TransformGraph& graph) override { return graph.SetSingleTransformNode(this); }
    HRESULT SetDrawInfo(const ComPtr<ID2D1DrawInfo>& drawInfo) override;

private:
    HRESULT UpdateLUTResourceTexture();

    std::shared_ptr<IResourceSource> m_resources;
    UINT32 m_imageId = 0;
    ComPtr<ID2D1ResourceTexture> m_texture;
};

// The look-up images that are compiled into the module.
class CPhotoEffectResourceSource final : public CD2DEffectPhotoEffect::IResourceSource {
public:
    // The image of a photo effect; nothing unless the index is 0 to 20.
    static std::optional<WORD> GetImageID(int effectIndex);

    CDIBPtr LoadLUT(WORD id) override;
};

}  // namespace ovk

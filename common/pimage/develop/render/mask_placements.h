#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "common/pimage/develop/core/render_context.h"
#include "common/pimage/develop/settings/develop_params.h"

namespace ovk {

// The recipe's masks as PlaceGroupMasks lays them, kept from one recipe to the next. A group is placed again only when
// its masks or switches change, and every group when the recipe's geometry or what the placement reads of the context
// does. A mask is known by its handle: one that is painted on must come in a new handle. One thread at a time.
class MaskPlacements {
public:
    // Lays the masks of `params`' groups, or of `family`'s alone, as PlaceGroupMasks would for `context`.
    void PlaceInto(CDevelopParams& params, const CDevelopRenderContext& context,
                   std::optional<AdjustmentFamily> family = std::nullopt);
    void Clear();

private:
    // The sections of the recipe and the members of the context that move a mask.
    struct Geometry {
        CDevelopRotationParams rotation;
        CDevelopLensDistortionParams lens;
        CDevelopPerspectiveParams perspective;
        CDevelopCropParams crop;
        bool isRaw = false;
        int fileRotation = 0;
        bool fileMirror = false;
        int fillColor = 0;

        Geometry(const CDevelopParams& params, const CDevelopRenderContext& context);
        bool operator==(const Geometry&) const = default;
    };

    // What a group's placement reads of the group itself: its switches, and each adjustment's mask and switches.
    struct Drawn {
        struct Use {
            CDIBPtr mask;
            int enabled = 0;
            int active = 0;
            bool operator==(const Use&) const = default;
        };
        bool active = false;
        MaskGeometry projection = MaskGeometry::Source;
        std::vector<Use> uses;

        explicit Drawn(const CSelectiveAdjustmentGroup& group);
        bool operator==(const Drawn&) const = default;
    };
    struct Group {
        Drawn drawn;
        std::vector<CDIBPtr> placed;  // One for each adjustment.
    };
    using Groups = decltype(std::declval<CDevelopParams&>().GetSelectiveAdjustmentGroups());

    std::optional<Geometry> m_geometry;
    std::array<std::optional<Group>, std::tuple_size_v<Groups>> m_groups;
};

}  // namespace ovk

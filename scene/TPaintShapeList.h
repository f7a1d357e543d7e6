// scene/TPaintShapeList.h - the shading element of masters and bounded nodes: painted shapes
// over a base shader, and how they are mapped onto the surface.
// FIXME: least form until 3D paint is built: a mapping kind and an empty token block; the
// shapes, the base shader, their tokens and the shading operations come with 3D paint.
#pragma once

#include "foundation/TTokenObject.h"
#include "scene/TAnimatableComponent.h"

#include <cstdint>

class TPaintShapeList : public TTokenObject, public TAnimatableComponent {
public:
    /// Default settings: the default base shader, no shapes, mapping kind unset (-1).
    TPaintShapeList() = default;
    TPaintShapeList(const TPaintShapeList&) = delete;
    TPaintShapeList& operator=(const TPaintShapeList&) = delete;
    ~TPaintShapeList() override = default;

    /// A new list with the same settings, for a new owner, in copy mode `mode`.
    TPaintShapeList* Clone(int16_t mode);
    /// Makes `target`'s settings equal to this list's.
    void CopySettingsTo(TPaintShapeList* target);

    /// -1 unset, 0 none, 1 to 3 painted mappings.
    int16_t GetMappingKind() const { return fMappingKind; }
    void SetMappingKind(int16_t kind) { fMappingKind = kind; }

    void DeletingDestructor(uint32_t flags) override;

private:
    int16_t fMappingKind = -1;
};

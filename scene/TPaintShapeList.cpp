// scene/TPaintShapeList.cpp
#include "scene/TPaintShapeList.h"

// FIXME: least form until 3D paint is built.
TPaintShapeList* TPaintShapeList::Clone(int16_t mode) {
    auto* copy = new TPaintShapeList;
    CopyAnimationTo(mode, copy);
    CopySettingsTo(copy);
    return copy;
}

void TPaintShapeList::CopySettingsTo(TPaintShapeList* target) {
    target->fMappingKind = fMappingKind;
}

void TPaintShapeList::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TPaintShapeList();
}

// scene/TPaintShapeList.cpp
#include "scene/TPaintShapeList.h"

// FIXME: least form until 3D paint is built.
TPaintShapeList::~TPaintShapeList() {
    // AddShape drops null, so every entry can be released untested. Indices are 1-based.
    for (int32_t i = 1; i <= fShapes.Count(); ++i) GetShape(i)->Release();
}

TPaintShapeList* TPaintShapeList::Clone(int16_t mode) {
    auto* copy = new TPaintShapeList;
    CopyAnimationTo(mode, copy);
    CopySettingsTo(copy);
    return copy;
}

void TPaintShapeList::CopySettingsTo(TPaintShapeList* target) {
    target->fMappingKind = fMappingKind;
    target->fFaceMask = fFaceMask;
    target->fMappingMatrix = fMappingMatrix;
    target->fInverseMapping = fInverseMapping;
    target->fMappingAxes[0] = fMappingAxes[0];
    target->fMappingAxes[1] = fMappingAxes[1];
}

void TPaintShapeList::SetMappingMatrix(const Matrix3& matrix) {
    fMappingMatrix = matrix;
    for (int row = 0; row < 3; ++row) {
        // Each row is one axis and is scaled in place: (0, 3, 4) has length 5 and becomes (0, 0.6,
        // 0.8).
        float* axis = &fMappingMatrix.m[3 * row];
        const float length = Vector3{axis[0], axis[1], axis[2]}.Length();
        if (length > 0)
            for (int i = 0; i < 3; ++i) axis[i] /= length;
    }
    // Inverted after the rows are scaled, so that the inverse belongs to the stored matrix and not
    // to the argument.
    fMappingMatrix.Inverse(fInverseMapping);
}

void TPaintShapeList::AddShape(TAnimatableComponent* shape) {
    if (shape) fShapes.Append(shape);
}

void TPaintShapeList::DeletingDestructor(uint32_t flags) {
    // Bit 0 also frees the memory; without it only the destructor runs.
    if (flags & 1)
        delete this;
    else
        this->~TPaintShapeList();
}

// scene/TDeformerComponent.cpp - deformers (least form, see the header).
#include "scene/TDeformerComponent.h"

TDeformerComponent::TDeformerComponent() {
    SetSharedParameters(true);
}

void TDeformerComponent::SetDeformerBox(const BBox3& box) {
    // FIXME: least form until deformers are built (the plug-in is not told).
    fBox = box;
}

TPluginDataComponent* TDeformerComponent::CloneWithMode(int16_t mode) {
    auto* copy = new TDeformerComponent;
    // FIXME: least form until deformers are built: only a deformer with a plug-in object has values.
    if (TExternalObject::GetPlugInObject()) CopyParameters(this, mode, copy);
    copy->fBox = fBox;
    return copy;
}

void TDeformerComponent::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TDeformerComponent();
}

TPluginDataComponent* TAffineDeformer::CloneWithMode(int16_t) {
    auto* copy = new TAffineDeformer(fAffine);
    copy->fBox = fBox;
    return copy;
}

void TAffineDeformer::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TAffineDeformer();
}

TAffineDeformer* NewAffineDeformer(const Matrix3& matrix, Vector3 translation) {
    return new TAffineDeformer(AffineMatrix{matrix, translation});
}

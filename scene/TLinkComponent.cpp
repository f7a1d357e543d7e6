// scene/TLinkComponent.cpp - links (least form, see the header).
#include "scene/TLinkComponent.h"

TLinkComponent::TLinkComponent() {
    SetSharedParameters(true);
}

int16_t TLinkComponent::GetNbrFreedom() {
    // FIXME: least form until links are built.
    return 0;
}

void TLinkComponent::GetTransform(Matrix3& rotation, Vector3& offset) {
    // FIXME: least form until links are built.
    rotation.SetIdentity();
    offset = {0, 0, 0};
}

TPluginDataComponent* TLinkComponent::CloneWithMode(int16_t mode) {
    auto* copy = new TLinkComponent;
    // FIXME: least form until links are built: only a link with a plug-in object has values.
    if (TExternalObject::GetPlugInObject()) CopyParameters(this, mode, copy);
    return copy;
}

void TLinkComponent::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TLinkComponent();
}

void SolveInverseKinematics(TSceneNode*, TLinkComponent*, const Matrix3&, Vector3, int32_t) {
    // FIXME: least form until inverse kinematics is built: the chain stays where it is.
}

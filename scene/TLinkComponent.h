// scene/TLinkComponent.h - links: components of family 'link' that constrain how a scene node
// moves relative to its parent, and the inverse kinematics that solves a linked chain.
//
// FIXME: least form until links are built: the operations are not yet bound to the plug-in
// object (a link without one has no freedom and the identity transform), and they are virtual so
// that a link can be given its answers before the plug-in binding exists.
#pragma once

#include "foundation/Matrix.h"
#include "scene/TPluginDataComponent.h"

class TSceneNode;

constexpr OSType kLinkFamily = 'link';

class TLinkComponent : public TPluginDataComponent {
public:
    TLinkComponent();

    /// The number of degrees of freedom; 0 without plug-in object.
    virtual int16_t GetNbrFreedom();
    /// The link's current rotation (3x3) and offset; identity and 0 without plug-in object.
    virtual void GetTransform(Matrix3& rotation, Vector3& offset);

    /// A new link of the same class copied from this one in copy mode `mode`.
    TPluginDataComponent* CloneWithMode(int16_t mode) override;
    void DeletingDestructor(uint32_t flags) override;
};

/// Moves the freedoms of `node`'s linked chain so that the node's global axes and origin come
/// near `axes` and `origin`; mode 2 asks for position and orientation, others for position only.
void SolveInverseKinematics(TSceneNode* node, TLinkComponent* link, const Matrix3& axes, Vector3 origin,
                            int32_t mode);

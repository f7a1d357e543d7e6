// scene/TBoxNode.h - a plain node holding a fixed box (the working box of the 3D scene window).
#pragma once

#include "scene/TSceneNode.h"

/// Half the side of a new box node: 375 mm in inches.
constexpr float kBoxNodeHalfSide = 375 / 25.4f;

class TBoxNode final : public TSceneNode {
public:
    TBoxNode() = default;

    TTreeItem* Clone(int32_t mode, TMasterMap* masters) override;
    using TSceneNode::Clone;
    void Dispose(TPointerList* masters) override;
    /// The node's copy, then the box.
    void CopyFrom(int16_t mode, TSceneNode* target) override;
    using TSceneNode::CopyFrom;
    int32_t GetKind() override { return kBoxNodeKind; }
    int32_t GetIconId() override { return 0; }
    OSType GetEditorKind() override { return 0; }
    bool IsOpen() override { return false; }
    bool IsClosedUnit() override { return true; }
    void GetBoundingBox(BBox3& box, int32_t flags) override;
    /// String 6 of string list 8001.
    void GetName(TString& name) override;
    bool HasOwnGeometry() override { return false; }
    bool CanScaleAxes() override { return false; }
    /// Box nodes are never animated: switches the animation off.
    void DeclareParameters() override;
    void DeletingDestructor(uint32_t flags) override;

    void SetBox(const BBox3& box) { fBox = box; }

private:
    BBox3 fBox{{-kBoxNodeHalfSide, -kBoxNodeHalfSide, -kBoxNodeHalfSide},
               {kBoxNodeHalfSide, kBoxNodeHalfSide, kBoxNodeHalfSide}};
};

/// A new box node.
TBoxNode* NewBoxNode();

// scene/TOwnPrimitiveNode.h - the base of cameras and lights: an object node that owns a private
// plug-in primitive, used only as its icon in the scene window.
//
// FIXME: least form until camera nodes are built: the owned primitive made and replaced by type;
// no registry check of the type, no copy, and the box without the icon.
#pragma once

#include "scene/TObjectNode.h"

class TPluginPrimitive;

/// The primitive type of a node drawn without icon.
constexpr OSType kNoIconPrimitive = 'noth';

class TOwnPrimitiveNode : public TObjectNode {
public:
    /// Owns a new primitive of type 'noth', attached as the node's master.
    TOwnPrimitiveNode();
    /// Detaches and releases the owned primitive.
    ~TOwnPrimitiveNode() override;

    /// The owned primitive's type is not 'noth'.
    bool HasVisiblePrimitive();
    /// A new owned primitive of `type` replaces the old one ('noth' for 0).
    void SetPrimitiveType(OSType type);
    /// The owned primitive (the node's master).
    TPluginPrimitive* GetOwnedPrimitive() const { return fPrimitive; }

    /// The empty box with any flag; otherwise (-1, -1, -2)..(1, 1, 2).
    void GetBoundingBox(BBox3& box, int32_t flags) override;
    bool HasMasterShading() override { return false; }

private:
    TPluginPrimitive* fPrimitive = nullptr;
};

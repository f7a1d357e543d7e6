// scene/TOwnPrimitiveNode.h - the base of cameras and lights: an object node that owns a private
// plug-in primitive, used only as its icon in the scene window.
#pragma once

#include "scene/TObjectNode.h"

class TPluginPrimitive;

/// The primitive type of a node drawn without icon.
constexpr OSType kNoIconPrimitive = 'noth';
/// The family whose components draw the icons.
constexpr OSType kIconPrimitiveFamily = 'prim';

/// Whether cameras and lights are drawn with their icons (a document-manager preference, on
/// until the preferences say otherwise): while off, their boxes are the fixed placeholder box.
/// Main thread.
void SetCameraAndLightIconsDrawn(bool drawn);
bool AreCameraAndLightIconsDrawn();

class TOwnPrimitiveNode : public TObjectNode {
public:
    /// Owns a new primitive of type 'noth', attached as the node's master.
    TOwnPrimitiveNode();
    /// Detaches and releases the owned primitive.
    ~TOwnPrimitiveNode() override;
    /// Deletes the node; the owned primitive goes with it, never to `masters` (the list of shared
    /// masters the disposal releases), so it is released once.
    void Dispose(TPointerList* masters) override;

    /// The owned primitive's type is not 'noth'.
    bool HasVisiblePrimitive();
    /// A new owned primitive of `type` replaces the old one; a type that is 0 or not registered
    /// in family 'prim' becomes 'noth'.
    void SetPrimitiveType(OSType type);
    /// The owned primitive (the node's master).
    TPluginPrimitive* GetOwnedPrimitive() const { return fPrimitive; }
    /// The object node's copy into `target` (without its master), then `target` owns a clone of
    /// this node's primitive; its previous primitive is released when no other node uses it.
    void CopyOwnedPrimitive(int16_t mode, TSceneNode* target, TMasterMap* masters);

    /// With any flag the empty box; the icon primitive's box when it is visible and icons are
    /// drawn; otherwise (-1, -1, -2)..(1, 1, 2).
    void GetBoundingBox(BBox3& box, int32_t flags) override;
    bool HasMasterShading() override { return false; }

private:
    /// Attaches `primitive` (taking over the caller's reference) in place of the owned one.
    void ReplacePrimitive(TPluginPrimitive* primitive);

    TPluginPrimitive* fPrimitive = nullptr;
};

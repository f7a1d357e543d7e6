// scene/NativeInterfaces.h - how scene objects make and destroy the interface objects they offer
// to extensions.
//
// Nodes, masters, scenes and plug-in components each make their extension interface object on
// first request, keep it and destroy it with themselves; the interface objects count on their
// native object, so the native never releases them. The objects are built by the extension
// interfaces (a library above the scene), which install the makers here at start-up. Without
// makers every getter answers null.
//
// A specific interface aggregates the less specific one of the same native: each maker receives
// that inner interface (already made) and links the two.
#pragma once

#include "platform/com/ComTypes.h"

class TCameraNode;
class TGroupNode;
class TLightNode;
class TMaster;
class TObjectNode;
class TPluginDataComponent;
class TScene;
class TSceneNode;

struct TNativeInterfaceMakers {
    /// The node's `ISceneNode` object.
    IUnknown* (*sceneNode)(TSceneNode* node) = nullptr;
    /// The group's `IGroupNode` object over `inner`, the node's scene-node object.
    IUnknown* (*groupNode)(TGroupNode* node, IUnknown* inner) = nullptr;
    /// The node's `IObjectNode` object over its scene-node object.
    IUnknown* (*objectNode)(TObjectNode* node, IUnknown* inner) = nullptr;
    /// The light's `ILightNode` object over its object-node object.
    IUnknown* (*lightNode)(TLightNode* node, IUnknown* inner) = nullptr;
    /// The camera's `ICameraNode` object over its object-node object.
    IUnknown* (*cameraNode)(TCameraNode* node, IUnknown* inner) = nullptr;
    /// The master's `IMaster` object.
    IUnknown* (*master)(TMaster* master) = nullptr;
    /// The scene's `IScene` object over `inner`, the scene's master object.
    IUnknown* (*scene)(TScene* scene, IUnknown* inner) = nullptr;
    /// The object of a component of a family that has one (null for the others).
    IUnknown* (*component)(TPluginDataComponent* component) = nullptr;
    /// Destroys an object one of the makers made, whatever its count.
    void (*destroy)(IUnknown* object) = nullptr;
};

/// Installs the makers (an empty set removes them); answers the previous ones. At start-up, or
/// while no scene object holds an interface object.
TNativeInterfaceMakers SetNativeInterfaceMakers(const TNativeInterfaceMakers& makers) noexcept;
const TNativeInterfaceMakers& GetNativeInterfaceMakers() noexcept;

/// Destroys `object` through the installed makers; nothing for null.
void DestroyNativeInterface(IUnknown* object);

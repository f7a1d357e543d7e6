// extension_api/LiveSceneNodes.h: which native pointers are scene nodes that still live, for the
// operations that take a node as `IID_NativeObject` answers it. A node hands its native pointer
// out only through its wrappers, the innermost of which is its scene-node wrapper; that wrapper
// lives as long as the node, so the nodes that have one are the ones an extension may name.
#pragma once

class TSceneNode;

/// Called by the scene-node wrapper when it is made and when it is deleted.
void RememberLiveSceneNode(TSceneNode* node);
void ForgetLiveSceneNode(TSceneNode* node);
/// The node whose native pointer is `native` while its scene-node wrapper lives; null otherwise
/// (the pointer is only compared, never read).
TSceneNode* FindLiveSceneNode(const void* native);

// extension_api/NodeClassFactory.cpp
#include "extension_api/NodeClassFactory.h"

#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"

namespace {

/// A new node of a class, and its most specific interface object.
struct MadeNode {
    TSceneNode* node = nullptr;
    IUnknown* object = nullptr;
};

// A null node gives an empty pair, so the caller finds a null `object` and has nothing to release.
template <class Node>
MadeNode Made(Node* node) {
    if (!node) return {};
    return {node, node->GetExtensionInterface()};
}

struct NodeClass {
    const CLSID* classId;
    MadeNode (*make)();
};

// The captureless lambdas convert to the plain function pointers of `make`. Both the membership
// test and the creation read this table, so a class added here is known to both. The space that
// ends 'iso ' is part of the four-character type.
const NodeClass kNodeClasses[] = {
    {&CLSID_GroupNode, [] { return Made(NewGroupNode()); }},
    {&CLSID_PrimitiveInstance, [] { return Made(static_cast<TObjectNode*>(NewPrimitiveInstance())); }},
    {&CLSID_ConicCamera, [] { return Made(NewCameraNode('coni')); }},
    {&CLSID_IsometricCamera, [] { return Made(NewCameraNode('iso ')); }},
    {&CLSID_SpotLight, [] { return Made(NewLightNode('spot')); }},
    {&CLSID_BulbLight, [] { return Made(NewLightNode('bulb')); }},
    {&CLSID_DistantLight, [] { return Made(NewLightNode('dist')); }},
};

const NodeClass* FindNodeClass(const CLSID& classId) {
    for (const NodeClass& entry : kNodeClasses)
        if (IsEqualGUID(*entry.classId, classId)) return &entry;
    return nullptr;
}

} // namespace

bool IsHostNodeClass(const CLSID& classId) {
    return FindNodeClass(classId) != nullptr;
}

HRESULT NewHostNodeByClassId(const CLSID& classId, IUnknown* outer, uint32_t context, const IID& iid,
                             void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Only bit 0 of `context` counts: 1 and 5 pass, 4 is refused. An `outer` passes only together
    // with `IID_IUnknown`.
    if ((outer && !IsEqualGUID(iid, IID_IUnknown)) || !(context & 1)) return E_NOINTERFACE;
    const NodeClass* nodeClass = FindNodeClass(classId);
    if (!nodeClass) return E_NOINTERFACE;
    const MadeNode made = nodeClass->make();
    const HRESULT result = made.object ? made.object->QueryInterface(iid, object) : E_NOINTERFACE;
    // A node without an interface object ends here too, with E_NOINTERFACE. The test is against
    // S_OK itself, so another success code also releases the node.
    if (result != S_OK && made.node) made.node->Release();
    return result;
}

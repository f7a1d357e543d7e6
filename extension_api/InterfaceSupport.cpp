// extension_api/InterfaceSupport.cpp
#include "extension_api/InterfaceSupport.h"

#include "foundation/TStream.h"
#include "interfaces/IMaster.h"
#include "interfaces/IScene.h"
#include "interfaces/ISceneNode.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "scene/TMaster.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"

#include <cstring>

// Every node wrapper keeps its node as a pointer to the node's own class; the node classes derive
// from `TSceneNode` along their first bases, so each of those pointers is the node's `TSceneNode`
// address too.

ISceneNode* HandOutNode(TSceneNode* node) {
    // The reference comes from the QueryInterface call inside HandOut, and the caller has to
    // release it.
    return node ? HandOut<ISceneNode>(node->GetExtensionInterface(), IID_ISceneNode) : nullptr;
}

IMaster* HandOutMaster(TMaster* master) {
    return master ? HandOut<IMaster>(master->GetExtensionInterfaceLocked(), IID_IMaster) : nullptr;
}

IScene* HandOutScene(TScene* scene) {
    return scene ? HandOut<IScene>(scene->GetExtensionInterface(), IID_IScene) : nullptr;
}

IUnknown* ComponentInterfaceOf(TPluginDataComponent* component) {
    return component ? component->GetExtensionInterface() : nullptr;
}

// The cast checks nothing: the interface passed in must be one whose native object is a scene
// node, or none.
TSceneNode* NodeBehind(IUnknown* node) {
    return static_cast<TSceneNode*>(QueryNativeObject(node));
}

TMaster* MasterBehind(IUnknown* master) {
    return static_cast<TMaster*>(QueryNativeObject(master));
}

// The identity is compared before GetNative is used, because the untyped native pointer may be
// cast only once the kind is known. An exact match is needed; a related kind gives null.
TPluginDataComponent* HostComponentBehind(IUnknown* component, const IID& kind) {
    TInterfaceWrapper* wrapper = AsHostWrapper(component);
    if (!wrapper || !wrapper->GetIdentity() || !IsEqualGUID(*wrapper->GetIdentity(), kind)) return nullptr;
    return static_cast<TPluginDataComponent*>(wrapper->GetNative());
}

TSceneNode* HostNodeBehind(IUnknown* node) {
    // A new kind of node interface has to be added to this table, or HostNodeBehind answers null
    // for it.
    static const IID* const kNodeKinds[] = {&IID_ISceneNode, &IID_IGroupNode, &IID_IObjectNode,
                                            &IID_ILightNode, &IID_ICameraNode};
    TInterfaceWrapper* wrapper = AsHostWrapper(node);
    if (!wrapper || !wrapper->GetIdentity()) return nullptr;
    for (const IID* kind : kNodeKinds)
        if (IsEqualGUID(*wrapper->GetIdentity(), *kind))
            return static_cast<TSceneNode*>(wrapper->GetNative());
    return nullptr;
}

TStream* HostStreamBehind(IUnknown* stream) {
    void* answer = nullptr;
    if (!stream || stream->QueryInterface(IID_HostStream, &answer) != S_OK || !answer) return nullptr;
    auto* host = static_cast<TStream*>(answer);
    // Gives back the reference the query took, so the caller gets a borrowed pointer and must not
    // release it.
    host->Release();
    return host;
}

void AddPaintShapeTo(TPaintShapeList* element, void* shape, int32_t value) {
    if (!shape || !element) return;
    auto* paintShape = static_cast<TPaintShape*>(shape);
    // Changes the shape itself, not a copy, so other holders of the same shape see the new value
    // too.
    paintShape->SetUVSpace(value);
    // Taken for the list; the caller's own reference stays with the caller.
    paintShape->AddRef();
    element->AddShape(paintShape);
}

TString31 NameFromText(const char* text) {
    TString31 name;
    // strnlen looks at no more than 31 bytes, so a longer text is cut and a buffer of 31 bytes
    // needs no NUL.
    if (text) name.SetBytes(text, static_cast<int32_t>(strnlen(text, 31)));
    return name;
}

void CopyToBuffer(const TString& text, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return;
    // One byte is kept for the NUL. With size 8, a text of 10 bytes gives 7 bytes and a NUL at
    // index 7, and one of 3 bytes gives 3 and a NUL at index 3; size 1 writes just the NUL.
    const int32_t length = text.GetByteLength() < size - 1 ? text.GetByteLength() : size - 1;
    std::memcpy(buffer, text.GetText(), static_cast<size_t>(length));
    buffer[length] = 0;
}

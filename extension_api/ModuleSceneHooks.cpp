// extension_api/ModuleSceneHooks.cpp
#include "extension_api/ModuleSceneHooks.h"

#include "components/ModuleHost.h"
#include "scene/CopyMasters.h"
#include "scene/TMaster.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"

namespace {

TScene* UseObject(TSceneNode* node) {
    node->AddRef();
    TScene* scene = node->GetScene();
    if (scene) scene->AddRef();
    return scene;
}

void ReleaseObject(TSceneNode* node, TScene* scene) {
    // A copy whose maker has gone hands its master to its last keeper: it goes after the copy.
    TMaster* adopted = TakeAdoptedMaster(node);
    // The node first: the scene's last reference takes its tree, and the node with it.
    node->Release();
    if (adopted) adopted->Release();
    if (scene) scene->Release();
}

IUnknown* NodeInterface(TSceneNode* node) {
    return node->GetExtensionInterface();
}

IUnknown* SceneInterface(TScene* scene) {
    return scene->GetExtensionInterface();
}

} // namespace

void InstallModuleSceneHooks() {
    TModuleHostHooks hooks = GetModuleHostHooks();
    hooks.useObject = &UseObject;
    hooks.releaseObject = &ReleaseObject;
    hooks.nodeInterface = &NodeInterface;
    hooks.sceneInterface = &SceneInterface;
    SetModuleHostHooks(hooks);
}

void RemoveModuleSceneHooks() {
    TModuleHostHooks hooks = GetModuleHostHooks();
    if (hooks.useObject == &UseObject) hooks.useObject = nullptr;
    if (hooks.releaseObject == &ReleaseObject) hooks.releaseObject = nullptr;
    if (hooks.nodeInterface == &NodeInterface) hooks.nodeInterface = nullptr;
    if (hooks.sceneInterface == &SceneInterface) hooks.sceneInterface = nullptr;
    SetModuleHostHooks(hooks);
}

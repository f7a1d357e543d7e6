// extension_api/InterfaceSupport.h - the small steps the scene, node and component interfaces
// share: handing out an interface of a native with a reference, reaching the native behind an
// interface an extension passes in, texts in fixed buffers, new components by family and id.
#pragma once

#include "extension_api/TInterfaceWrapper.h"
#include "foundation/TString.h"
#include "platform/com/ComTypes.h"
#include "scene/TPluginDataComponent.h"

#include <cstdint>
#include <cstring>

class IMaster;
class IScene;
class ISceneNode;
class TMaster;
class TScene;
class TSceneNode;
class TStream;

/// `wrapper` asked for `iid`, as `Interface` with the reference the answer took; null for a null
/// wrapper or one that does not answer.
template <class Interface>
Interface* HandOut(IUnknown* wrapper, const IID& iid) {
    void* answer = nullptr;
    if (!wrapper || wrapper->QueryInterface(iid, &answer) != S_OK) return nullptr;
    return static_cast<Interface*>(answer);
}

/// The `ISceneNode` of `node` with a reference; null for null.
ISceneNode* HandOutNode(TSceneNode* node);
/// The `IMaster` of `master` with a reference; null for null.
IMaster* HandOutMaster(TMaster* master);
/// The `IScene` of `scene` with a reference; null for null.
IScene* HandOutScene(TScene* scene);
/// The interface object of `component` (not counted); null for null.
IUnknown* ComponentInterfaceOf(TPluginDataComponent* component);
/// `component`'s interface object asked for `iid`, with the reference the answer took.
template <class Interface>
Interface* HandOutComponent(TPluginDataComponent* component, const IID& iid) {
    return HandOut<Interface>(ComponentInterfaceOf(component), iid);
}

/// The node behind any interface that answers `IID_NativeObject` with a scene node (the node
/// interfaces); null otherwise.
TSceneNode* NodeBehind(IUnknown* node);
/// The master behind an interface answering a master (master, primitive and scene interfaces).
TMaster* MasterBehind(IUnknown* master);
/// The component behind a host-made interface of identity `kind` (a tear-off, behaviour or
/// deformer interface); null for null, for an object an extension made, and for another kind.
/// Only its table is read before the kind is known.
TPluginDataComponent* HostComponentBehind(IUnknown* component, const IID& kind);
/// The node behind a host-made node interface (any of the five node kinds); null otherwise.
TSceneNode* HostNodeBehind(IUnknown* node);
/// The host stream behind `stream` (what it answers for `IID_HostStream`, the reference given
/// back); null when it answers nothing.
TStream* HostStreamBehind(IUnknown* stream);

/// `NewPluginDataComponent`, when the component is a `Component` (any other is released).
template <class Component>
Component* NewFamilyComponentOf(uint32_t family, uint32_t id) {
    TPluginDataComponent* made = NewPluginDataComponent(family, id);
    auto* component = dynamic_cast<Component*>(made);
    if (made && !component) made->Release();
    return component;
}

/// How the setter of a node's or scene's component treats the component it is given: it takes
/// over the caller's reference, or keeps a reference (or a copy) of its own.
enum class SetterTakes { Reference, Own };

/// Attach operations: sets the `Component` behind a host-made interface of identity `kind`, or
/// none for null; anything else (an object an extension made, another kind) sets nothing.
template <class Component = TPluginDataComponent, class Setter>
void SetHostComponent(IUnknown* object, const IID& kind, SetterTakes takes, Setter set) {
    if (!object) return set(nullptr);
    auto* component = dynamic_cast<Component*>(HostComponentBehind(object, kind));
    if (!component) return;
    if (takes == SetterTakes::Reference) component->AddRef();
    set(component);
}

/// Attach operations by id: sets a new `Component` of `family` and `id`; E_FAIL when none can be
/// made.
template <class Component = TPluginDataComponent, class Setter>
HRESULT SetNewComponent(uint32_t family, uint32_t id, SetterTakes takes, Setter set) {
    Component* component = NewFamilyComponentOf<Component>(family, id);
    if (!component) return E_FAIL;
    struct Release {
        Component* component;
        ~Release() {
            if (component) component->Release();
        }
    } release{takes == SetterTakes::Own ? component : nullptr};
    set(component);
    return S_OK;
}

class TPaintShapeList;
/// Gives the painted shape `shape` (a `TPaintShape`) `value` and adds it to `element`, which keeps
/// a reference of its own; nothing for a null shape or element.
void AddPaintShapeTo(TPaintShapeList* element, void* shape, int32_t value);

/// `text` cut to 31 bytes (null: empty).
TString31 NameFromText(const char* text);
/// `text` cut to the capacity of `Fixed` (null: empty).
template <class Fixed>
Fixed TextCutTo(const char* text) {
    Fixed cut;
    if (text) cut.SetBytes(text, static_cast<int32_t>(strnlen(text, cut.GetCapacity())));
    return cut;
}
/// Copies `text` and a NUL into `buffer` of `size` bytes, cut to `size` - 1 bytes.
void CopyToBuffer(const TString& text, char* buffer, int32_t size);

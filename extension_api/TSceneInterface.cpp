// extension_api/TSceneInterface.cpp
#include "extension_api/TSceneInterface.h"

#include "extension_api/ComponentListEdits.h"
#include "extension_api/HostDocumentHooks.h"
#include "extension_api/InterfaceSupport.h"
#include "extension_api/TComponentInterfaces.h"
#include "extension_api/TSceneNodeInterface.h"
#include "foundation/TColor.h"
#include "foundation/TStream.h"
#include "imaging/TTiledImage.h"
#include "interfaces/AmbientInterface.h"
#include "interfaces/ICameraNode.h"
#include "interfaces/IComponentTearOffs.h"
#include "interfaces/IImage.h"
#include "interfaces/ILightNode.h"
#include "interfaces/IObjectNode.h"
#include "interfaces/ISceneNode.h"
#include "paint/shapes/TPaintShapeList.h"
#include "rendering/TRenderList.h"
#include "rendering/TRenderSession.h"
#include "scene/ChangeQueue.h"
#include "scene/Collision.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TOwningComponentList.h"
#include "scene/TPrimitive.h"
#include "scene/TRenderingEffects.h"
#include "scene/TScene.h"
#include "scene/TTimeSettings.h"

#include <cstring>

namespace {

// Gives extensions their view of a scene, its file operations and its masters by translating calls
// between interface objects and native ones. An interface pointer coming in is turned into the
// native object behind it, the scene or master does the work, and a native result goes out as an
// interface, mostly with a reference the caller must release. Many setters ignore an object with
// no native behind it and still answer S_OK. Components are replaced through shared helpers that
// get the scene's setter as a callback, and the post filter and effect data lists are edited
// through targets that can also make and install a list. The file operations sit in a separate
// face linked between the scene's object and its master's.
constexpr uint32_t kMasterGeometryChanged = 0x80000016;
/// The time-change flags `SetTime` broadcasts with.
constexpr uint32_t kBroadcastTimeFlags = 7;
/// The size of the caller's buffer of `GetDocumentPath`.
constexpr int32_t kDocumentPathBytes = 1024;

/// The object interface `iid` of an object node of the scene's lists, with a reference.
template <class Interface, class Node>
Interface* HandOutObject(Node* node, const IID& iid) {
    // A null node gives null, so the callers can pass on a failed lookup or a failed cast without
    // testing it.
    return node ? HandOut<Interface>(node->GetExtensionInterface(), iid) : nullptr;
}

// The cast filters by type: a node that is not a camera, like a null one, comes out as null.
ICameraNode* HandOutCamera(TObjectNode* node) {
    return HandOutObject<ICameraNode>(dynamic_cast<TCameraNode*>(node), IID_ICameraNode);
}

/// The session an extension names (null: the scene's own).
TRenderSession* SessionOf(TScene* scene, void* session) {
    // The extension's pointer is untyped and taken at its word, so it must be a `TRenderSession*`.
    // The scene's own session can be null, which is why callers test the result.
    return session ? static_cast<TRenderSession*>(session) : scene->GetRenderSession();
}

/// The ambient light of the scene's ambient component, as its plug-in answers it; black when
/// there is none.
TColor AmbientLightOf(TScene* scene) {
    // FIXME: `TScene::GetAmbientLight` answers this once the scene asks its ambient for the light.
    TColor light;
    TPluginDataComponent* ambient = scene->GetAmbient();
    // Two things can be absent, the ambient component and its main interface. Either way `light`
    // keeps its initial value.
    if (auto* main = ambient ? static_cast<IAmbientMain*>(ambient->GetMainInterface()) : nullptr)
        main->GetAmbientLight(&light);
    return light;
}

// The scene's effect lists --------------------------------------------------------------------

TOwningComponentList* NewEffectPostFilterList() {
    // Paired with `InstallPostFilters`: one makes a list of the type that the other casts to and
    // attaches. Changing the type in one of them alone would make that cast wrong.
    return new TPostFilterList;
}

TOwningComponentList* NewEffectDataList() {
    return new TDataComponentList;
}

// The owner comes back untyped from the list editor; `PostFiltersOf` put the effects object there,
// which makes the cast right.
void InstallPostFilters(void* owner, TOwningComponentList* list) {
    static_cast<TRenderingEffects*>(owner)->SetPostFilters(static_cast<TPostFilterList*>(list));
}

void InstallEffectDataComponents(void* owner, TOwningComponentList* list) {
    static_cast<TRenderingEffects*>(owner)->SetDataComponents(static_cast<TDataComponentList*>(list));
}

// Bundles what an edit needs: the present list, which may be null, the means to make and attach
// one, and the owner. The list is read at this moment, so build a new target for each edit.
TListEditTarget PostFiltersOf(TRenderingEffects* effects) {
    return {effects->GetPostFilters(), &NewEffectPostFilterList, &InstallPostFilters, effects};
}

// The same bundle for the effects' data components, with its own maker and installer; the two sets
// must not be mixed.
TListEditTarget EffectDataComponentsOf(TRenderingEffects* effects) {
    return {effects->GetDataComponents(), &NewEffectDataList, &InstallEffectDataComponents, effects};
}

} // namespace

// TSceneInterface -----------------------------------------------------------------------------

TSceneInterface::TSceneInterface(TScene* scene)
    : TInterfaceWrapperOf(scene, scene, &IID_IScene), fFile(scene) {}

void TSceneInterface::LinkMasterInterface(IUnknown* master) {
    // Builds a chain: the master's object goes inside the file face, and the file face inside this
    // object. If `master` is not one of the host's own wrappers, the file face is linked without
    // an inner object.
    if (TInterfaceWrapper* inner = AsHostWrapper(master)) fFile.SetInner(inner);
    SetInner(&fFile);
}

int32_t TSceneInterface::GetMasterCount() {
    return RunForModule([&] { return Scene()->GetMasterCount(); });
}

IMaster* TSceneInterface::GetMaster(int32_t position) {
    return RunForModule([&] { return HandOutMaster(Scene()->GetMaster(position)); });
}

// The text is converted to the host's string type before the search; a name that is not found
// comes back as whatever `HandOutMaster` makes of the lookup's result.
IMaster* TSceneInterface::FindMaster(const char* name) {
    return RunForModule([&] { return HandOutMaster(Scene()->FindMaster(NameFromText(name))); });
}

HRESULT TSceneInterface::AddMaster(IMaster* master) {
    return RunForModule([&] {
        // An object with no native master behind it adds nothing, yet the answer is S_OK.
        if (TMaster* native = MasterBehind(master)) {
            native->AddRef(); // the master list holds its own reference
            Scene()->AddMaster(native);
        }
        return S_OK;
    });
}

HRESULT TSceneInterface::RemoveMaster(IMaster* master) {
    return RunForModule([&] {
        TMaster* native = MasterBehind(master);
        if (!native) return S_OK;
        // The count is taken before and after because the removal itself does not say whether the
        // master was in the list. If 5 becomes 4, the list's reference is given back; if it stays
        // 5, the list held none, and releasing would take away someone else's.
        const int32_t before = Scene()->GetMasterCount();
        Scene()->RemoveMaster(native);
        if (Scene()->GetMasterCount() < before) native->Release(); // the list's reference
        return S_OK;
    });
}

HRESULT TSceneInterface::NotifyInstances(IMaster* master) {
    return RunForModule([&] {
        // For extensions that changed a master's geometry themselves and need its instances to
        // hear of it.
        if (TMaster* native = MasterBehind(master)) Scene()->NotifyInstances(kMasterGeometryChanged, native);
        return S_OK;
    });
}

IGroupNode* TSceneInterface::GetTreeRoot() {
    return RunForModule([&] {
        // A tree whose root is not a group node answers null, just as a scene without a tree does.
        return HandOutObject<IGroupNode>(dynamic_cast<TGroupNode*>(Scene()->GetTreeRoot()), IID_IGroupNode);
    });
}

HRESULT TSceneInterface::SetTreeRoot(ISceneNode* root) {
    return RunForModule([&] {
        // Null is ignored, so the tree cannot be removed through this call.
        if (TSceneNode* node = NodeBehind(root)) Scene()->SetTreeRoot(node);
        return S_OK;
    });
}

HRESULT TSceneInterface::CreateTreeRoot() {
    return RunForModule([&] {
        // An existing root is kept, so calling this twice is harmless and the second call creates
        // nothing.
        if (Scene()->GetTreeRoot()) return S_OK;
        TGroupNode* root = NewGroupNode();
        // The node gets its scene and its name before it becomes the root, so the scene receives
        // it complete.
        root->SetSceneInSubtree(Scene());
        TString255 name;
        TScene::GetDefaultSceneName(name);
        root->SetName(name);
        Scene()->SetTreeRoot(root);
        return S_OK;
    });
}

ISceneNode* TSceneInterface::FindNode(const char* name) {
    return RunForModule([&] { return HandOutNode(Scene()->FindNodeByName(NameFromText(name))); });
}

int32_t TSceneInterface::GetObjectCount() {
    return RunForModule([&] { return Scene()->GetObjectCount(); });
}

IObjectNode* TSceneInterface::GetObject(int32_t position) {
    // The list already yields object nodes, so no cast is needed here, unlike for lights and
    // cameras.
    return RunForModule(
        [&] { return HandOutObject<IObjectNode>(Scene()->GetObject(position), IID_IObjectNode); });
}

int32_t TSceneInterface::GetLightCount() {
    return RunForModule([&] { return Scene()->GetLightCount(); });
}

ILightNode* TSceneInterface::GetLight(int32_t position) {
    return RunForModule([&] {
        // The scene's list is typed more generally than `TLightNode`; an entry of another type
        // would come out as null.
        return HandOutObject<ILightNode>(dynamic_cast<TLightNode*>(Scene()->GetLight(position)),
                                         IID_ILightNode);
    });
}

int32_t TSceneInterface::GetCameraCount() {
    return RunForModule([&] { return Scene()->GetCameraCount(); });
}

ICameraNode* TSceneInterface::GetCamera(int32_t position) {
    return RunForModule([&] { return HandOutCamera(Scene()->GetCamera(position)); });
}

HRESULT TSceneInterface::SetImageSize(int32_t width, int32_t height, int32_t resolution) {
    return RunForModule([&] {
        // Sizes arrive as whole numbers but the scene keeps them as floats, which is why
        // `GetImageSize` has to convert back.
        Scene()->SetImageAspect(static_cast<float>(width), static_cast<float>(height), true);
        Scene()->SetResolution(static_cast<float>(resolution));
        return S_OK;
    });
}

// All three addresses are required; they are written without a test.
HRESULT TSceneInterface::GetImageSize(int32_t* width, int32_t* height, float* resolution) {
    return RunForModule([&] {
        // Width and height are cut to whole numbers on the way out, not rounded: 639.9 is reported
        // as 639.
        float w = 0, h = 0;
        Scene()->GetImageSize(w, h);
        *width = static_cast<int32_t>(w);
        *height = static_cast<int32_t>(h);
        *resolution = Scene()->GetResolution();
        return S_OK;
    });
}

HRESULT TSceneInterface::CreateDefaultCamera(uint32_t cameraType, uint8_t light) {
    return RunForModule([&] {
        // The scene takes the two arguments in the opposite order from the interface.
        Scene()->CreateDefaultCamera(light != 0, cameraType);
        return S_OK;
    });
}

ICameraNode* TSceneInterface::GetRenderCamera() {
    // No session named means the scene's own one, or the default camera if the scene has no
    // session.
    return RunForModule([&] { return GetSessionCamera(nullptr); });
}

HRESULT TSceneInterface::SetDefaultCamera(ICameraNode* camera) {
    return RunForModule([&] {
        // A node that is not a camera is ignored with S_OK, and so is null, so the default camera
        // cannot be cleared here.
        if (auto* node = dynamic_cast<TCameraNode*>(NodeBehind(camera))) Scene()->SetDefaultCamera(node);
        return S_OK;
    });
}

int32_t TSceneInterface::GetTime(float* seconds) {
    return RunForModule([&] {
        const int32_t ticks = Scene()->GetTime();
        // A second has 1800 ticks: 900 ticks are 0.5 seconds and 4500 are 2.5. The seconds are
        // optional; the ticks are returned in any case.
        if (seconds) *seconds = static_cast<float>(ticks) * (1.0f / 1800.0f);
        return ticks;
    });
}

HRESULT TSceneInterface::GetCameraFrame(void* frame, float* resolution) {
    // The same query with no session named, so the scene's own session answers it.
    return GetSessionFrame(frame, resolution, nullptr);
}

HRESULT TSceneInterface::GetDocumentPath(char* path) {
    return RunForModule([&] {
        if (!path) return S_OK;
        // Emptied first, so the caller finds an empty string when no hook is installed or the hook
        // has no path to give.
        path[0] = 0;
        TString1023 file;
        if (const auto find = GetHostDocumentHooks().documentPath; find && find(Scene(), file))
            CopyToBuffer(file, path, kDocumentPathBytes);
        return S_OK;
    });
}

ISceneNode* TSceneInterface::FindNodeByPath(const char* path) {
    return RunForModule([&]() -> ISceneNode* {
        // The result is borrowed, in contrast to `FindNode`: a caller that releases it takes away
        // a reference it was not given.
        TSceneNode* node = FindNodeByPathName(Scene()->GetTreeRoot(), path);
        // No reference added: the node's own object, as the node keeps it.
        return node ? static_cast<ISceneNode*>(node->GetExtensionInterface()) : nullptr;
    });
}

HRESULT TSceneInterface::GetAmbientLight(void* record) {
    return RunForModule([&] {
        *static_cast<TColor*>(record) = AmbientLightOf(Scene());
        return S_OK;
    });
}

HRESULT TSceneInterface::GetSessionFrame(void* frame, float* resolution, void* session) {
    return RunForModule([&] {
        // Without a session, frame and resolution keep the caller's values although the answer is
        // S_OK, so callers should preset them. `frame` must point to a `BBox2`.
        if (TRenderSession* used = SessionOf(Scene(), session))
            used->GetCameraFrame(*static_cast<BBox2*>(frame), *resolution);
        return S_OK;
    });
}

ICameraNode* TSceneInterface::GetSessionCamera(void* session) {
    return RunForModule([&] {
        TRenderSession* used = SessionOf(Scene(), session);
        // A session's camera comes first; the default camera is used only when there is no session
        // at all, not when a session has no camera.
        return HandOutCamera(used ? used->GetCamera() : Scene()->GetDefaultCamera());
    });
}

HRESULT TSceneInterface::SetTime(int32_t ticks, uint8_t broadcast) {
    return RunForModule([&] {
        TChangeNotificationQueue& queue = GetChangeNotificationQueue();
        // Notifications raised while the time changes are held back, so that they can be delivered
        // or dropped together at the end.
        queue.Hold();
        // The destructor ends the hold on every way out, including an exception from
        // `Scene()->SetTime`; otherwise the queue would stay held for later changes.
        struct Release {
            TChangeNotificationQueue& queue;
            bool broadcast;
            ~Release() {
                // With a broadcast the held notifications go out; without one they are discarded,
                // so the time changes quietly.
                if (broadcast)
                    queue.Release();
                else
                    queue.ReleaseDiscarding();
            }
        } release{queue, broadcast != 0};
        // The flags follow the same choice as the queue: 7 with a broadcast, 0 without.
        const TTimeOptions options{broadcast ? kBroadcastTimeFlags : 0};
        Scene()->SetTime(ticks, &options);
        return S_OK;
    });
}

HRESULT TSceneInterface::GetFrameRate(int16_t* rate) {
    return RunForModule([&] {
        // A scene without a session reports a rate of 0, so callers must test it before dividing
        // by it.
        TRenderSession* session = Scene()->GetRenderSession();
        *rate = session ? session->GetFrameRate() : 0;
        return S_OK;
    });
}

HRESULT TSceneInterface::GetStatistics(void* statistics) {
    return RunForModule([&] {
        // The buffer is taken as an array of 32-bit numbers, and the scene decides how many it
        // fills.
        Scene()->GetStatistics(static_cast<int32_t*>(statistics));
        return S_OK;
    });
}

uint8_t TSceneInterface::TestCollision(ISceneNode* a, ISceneNode* b, CollisionResult* result,
                                       int16_t precision, uint8_t allContacts, float velocityAX,
                                       float velocityAY, float velocityAZ, float velocityBX, float velocityBY,
                                       float velocityBZ) {
    return RunForModule([&] {
        // The velocities are passed on as six separate numbers, three for `a` and then three for
        // `b`; keep that order, as the compiler would not notice a swap.
        return TestCollisionPair(a, b, result, precision, allContacts, velocityAX, velocityAY, velocityAZ,
                                 velocityBX, velocityBY, velocityBZ);
    });
}

uint8_t TSceneInterface::TestCollisionWithScene(ISceneNode* object, CollisionResult* result,
                                                int16_t precision, uint8_t allContacts, float velocityAX,
                                                float velocityAY, float velocityAZ, float velocityBX,
                                                float velocityBY, float velocityBZ) {
    return RunForModule([&] {
        // The leading `::` is needed: inside the class the method of the same name hides the free
        // function.
        return ::TestCollisionWithScene(this, object, result, precision, allContacts, velocityAX, velocityAY,
                                        velocityAZ, velocityBX, velocityBY, velocityBZ);
    });
}

HRESULT TSceneInterface::GetTimeRange(int32_t* start, int32_t* end, int32_t* framesPerSecond) {
    return RunForModule([&] {
        TRenderSession* session = Scene()->GetRenderSession();
        // Times and rate come from different places: a session without time settings gives 0 for
        // start and end but its real rate, and no session gives 0 for all three.
        TTimeSettings* settings = session ? session->GetTimeSettings() : nullptr;
        *start = settings ? settings->GetStartTime() : 0;
        *end = settings ? settings->GetEndTime() : 0;
        *framesPerSecond = session ? session->GetFrameRate() : 0;
        return S_OK;
    });
}

HRESULT TSceneInterface::GetComment(char* comment) {
    return RunForModule([&] {
        TString255 text;
        Scene()->GetComment(text);
        // 256 bytes hold the longest comment of 255 characters and its terminating zero, so the
        // caller's buffer must be that large.
        CopyToBuffer(text, comment, 256);
        return S_OK;
    });
}

HRESULT TSceneInterface::SetComment(const char* comment) {
    return RunForModule([&] {
        TString255 text;
        // Reads at most 255 bytes, the most `text` can hold: a comment of 300 characters is cut to
        // its first 255. The bound also keeps the scan from running on in a text without a
        // terminator. A null comment leaves `text` empty, which clears the scene's comment.
        if (comment) text.SetBytes(comment, static_cast<int32_t>(strnlen(comment, 255)));
        Scene()->SetComment(text);
        return S_OK;
    });
}

int32_t TSceneInterface::GetDataComponentCount() {
    return RunForModule([&] {
        TDataComponentList* list = Scene()->GetDataComponents();
        // A scene that has no list counts as having no components.
        return list ? list->Count() : 0;
    });
}

IUnknown* TSceneInterface::GetDataComponent(int32_t position) {
    return RunForModule([&]() -> IUnknown* {
        TDataComponentList* list = Scene()->GetDataComponents();
        TPluginDataComponent* component = list ? list->ItemAt(position) : nullptr;
        // This is the plug-in's own object, handed over as the component returns it, without the
        // `HandOut` step that other getters use.
        return component ? component->GetPlugInObject() : nullptr;
    });
}

void* TSceneInterface::NewRenderList() {
    // As with the collision test, `::` selects the free function that this method would otherwise
    // hide.
    return RunForModule([&]() -> void* { return ::NewRenderList(Scene()); });
}

void TSceneInterface::CopyAmbientLight(void* record) {
    RunForModule([&] {
        const TColor light = AmbientLightOf(Scene());
        // Extensions pass a plain 20-byte record. If `TColor` grew, the copy below would write
        // past its end, so the build has to stop first.
        static_assert(sizeof light == 20, "the 20-byte colour record");
        std::memcpy(record, &light, sizeof light);
    });
}

IBackground* TSceneInterface::GetBackground() {
    return RunForModule(
        [&] { return HandOutComponent<IBackground>(Scene()->GetBackground(), IID_IBackground); });
}

HRESULT TSceneInterface::SetBackground(IBackground* background) {
    return RunForModule([&] {
        // The helper finds the component behind the interface and gives it to the callback.
        // `SetterTakes::Reference` describes how the scene's setter treats the reference it
        // receives and must stay true to that setter, or references would leak or be dropped
        // twice.
        SetHostComponent(background, IID_IBackground, SetterTakes::Reference,
                         [&](TPluginDataComponent* c) { Scene()->SetBackground(c); });
        return S_OK;
    });
}

HRESULT TSceneInterface::SetBackgroundById(uint32_t componentId) {
    return RunForModule([&] {
        // The family code and the id together name the component to make. The helper's own result
        // is returned, so a failure there reaches the extension, whereas `SetBackground` answers
        // S_OK regardless.
        return SetNewComponent('back', componentId, SetterTakes::Reference,
                               [&](TPluginDataComponent* c) { Scene()->SetBackground(c); });
    });
}

IBackdrop* TSceneInterface::GetBackdrop() {
    return RunForModule([&] { return HandOutComponent<IBackdrop>(Scene()->GetBackdrop(), IID_IBackdrop); });
}

HRESULT TSceneInterface::SetBackdrop(IBackdrop* backdrop) {
    return RunForModule([&] {
        SetHostComponent(backdrop, IID_IBackdrop, SetterTakes::Reference,
                         [&](TPluginDataComponent* c) { Scene()->SetBackdrop(c); });
        return S_OK;
    });
}

HRESULT TSceneInterface::SetBackdropById(uint32_t componentId) {
    return RunForModule([&] {
        // Differs from `SetBackgroundById` only in the family code and the setter; the two have to
        // match, since the callback accepts any component.
        return SetNewComponent('drop', componentId, SetterTakes::Reference,
                               [&](TPluginDataComponent* c) { Scene()->SetBackdrop(c); });
    });
}

IAtmosphere* TSceneInterface::GetAtmosphere() {
    return RunForModule(
        [&] { return HandOutComponent<IAtmosphere>(Scene()->GetAtmosphere(), IID_IAtmosphere); });
}

HRESULT TSceneInterface::SetAtmosphere(IAtmosphere* atmosphere) {
    return RunForModule([&] {
        // The identity passed here must be the one of the setter's own kind, since it selects what
        // the helper accepts.
        SetHostComponent(atmosphere, IID_IAtmosphere, SetterTakes::Reference,
                         [&](TPluginDataComponent* c) { Scene()->SetAtmosphere(c); });
        return S_OK;
    });
}

HRESULT TSceneInterface::SetAtmosphereById(uint32_t componentId) {
    return RunForModule([&] {
        return SetNewComponent('atmo', componentId, SetterTakes::Reference,
                               [&](TPluginDataComponent* c) { Scene()->SetAtmosphere(c); });
    });
}

IAmbient* TSceneInterface::GetAmbient() {
    // Hands out the component itself; for the light it produces, extensions call `GetAmbientLight`
    // or `CopyAmbientLight`.
    return RunForModule([&] { return HandOutComponent<IAmbient>(Scene()->GetAmbient(), IID_IAmbient); });
}

HRESULT TSceneInterface::SetAmbient(IAmbient* ambient) {
    return RunForModule([&] {
        SetHostComponent(ambient, IID_IAmbient, SetterTakes::Reference,
                         [&](TPluginDataComponent* c) { Scene()->SetAmbient(c); });
        return S_OK;
    });
}

HRESULT TSceneInterface::SetAmbientById(uint32_t componentId) {
    return RunForModule([&] {
        return SetNewComponent(kAmbientFamily, componentId, SetterTakes::Reference,
                               [&](TPluginDataComponent* c) { Scene()->SetAmbient(c); });
    });
}

int32_t TSceneInterface::GetPostFilterCount() {
    return RunForModule([&]() -> int32_t {
        TRenderingEffects* effects = Scene()->GetEffects();
        // The error code is returned in place of a count. It is negative as a 32-bit number, so
        // callers should test for that before they loop up to the result.
        if (!effects) return E_FAIL;
        TPostFilterList* list = effects->GetPostFilters();
        // Effects without a list are an ordinary empty case and give 0, in contrast to missing
        // effects.
        return list ? list->Count() : 0;
    });
}

HRESULT TSceneInterface::InsertPostFilter(IPostFilter* filter, int32_t position) {
    return RunForModule([&] {
        TRenderingEffects* effects = Scene()->GetEffects();
        // Positions count from 1. This test precedes the one for effects, so position 0 answers
        // E_INVALIDARG even in a scene that has no effects.
        if (position < 1) return E_INVALIDARG;
        if (!effects) return E_FAIL;
        TPluginDataComponent* native = HostComponentBehind(filter, IID_IPostFilter);
        // A copy goes into the list, so the extension keeps its own filter and the two can change
        // separately. If there is no host component behind `filter`, null is passed and the list
        // editor's answer is returned.
        return InsertIntoList(PostFiltersOf(effects), native ? native->CloneWithMode(1) : nullptr, position);
    });
}

HRESULT TSceneInterface::InsertPostFilterById(uint32_t componentId, int32_t position) {
    return RunForModule([&] {
        TRenderingEffects* effects = Scene()->GetEffects();
        if (position < 1) return E_INVALIDARG;
        if (!effects) return E_FAIL;
        // The component is newly made for this list, so it goes in directly and no copy is needed.
        return InsertIntoList(PostFiltersOf(effects), NewPluginDataComponent('post', componentId), position);
    });
}

HRESULT TSceneInterface::RemovePostFilter(int32_t position) {
    return RunForModule([&] {
        TRenderingEffects* effects = Scene()->GetEffects();
        if (position < 1) return E_INVALIDARG;
        if (!effects) return E_FAIL;
        // Only the lower bound is tested here; the list editor receives the position and its
        // answer goes back to the caller.
        return RemoveFromList(PostFiltersOf(effects), position);
    });
}

HRESULT TSceneInterface::InsertDataComponent(IDataComponent* component, int32_t position) {
    return RunForModule([&] {
        TRenderingEffects* effects = Scene()->GetEffects();
        if (position < 1) return E_INVALIDARG;
        if (!effects) return E_FAIL;
        TPluginDataComponent* native = HostComponentBehind(component, IID_IDataComponent);
        // Copies the component as `InsertPostFilter` does, but into the effects' data list.
        return InsertIntoList(EffectDataComponentsOf(effects), native ? native->CloneWithMode(1) : nullptr,
                              position);
    });
}

HRESULT TSceneInterface::InsertDataComponentById(uint32_t componentId, int32_t position) {
    return RunForModule([&] {
        TRenderingEffects* effects = Scene()->GetEffects();
        if (position < 1) return E_INVALIDARG;
        if (!effects) return E_FAIL;
        // The 'data' family has to match the list type behind `EffectDataComponentsOf`.
        return InsertIntoList(EffectDataComponentsOf(effects), NewPluginDataComponent('data', componentId),
                              position);
    });
}

HRESULT TSceneInterface::RemoveDataComponent(int32_t position) {
    return RunForModule([&] {
        TRenderingEffects* effects = Scene()->GetEffects();
        if (position < 1) return E_INVALIDARG;
        if (!effects) return E_FAIL;
        return RemoveFromList(EffectDataComponentsOf(effects), position);
    });
}

// The file face ---------------------------------------------------------------------------------

namespace {

// The token object a preview stands for: an image (what the exporters are handed) is written
// when it is a stored image, which is a token object too; any other image is none. Another
// object (a master or another token object) is the token object its native is.
TTokenObject* PreviewBehind(IUnknown* second) {
    // A preview is optional; without one the scene is written with a null preview.
    if (!second) return nullptr;
    void* image = nullptr;
    if (second->QueryInterface(IID_IImage, &image) == S_OK && image) {
        // The query only serves to learn whether this is an image. Its reference is given back at
        // once, and the caller's own reference keeps the object alive.
        static_cast<IUnknown*>(image)->Release();
        // An untyped address cannot be cast dynamically, so it is first named as the tiled image
        // it is. The dynamic cast then looks for a token object in the same object and gives null
        // when there is none.
        return dynamic_cast<TTokenObject*>(static_cast<TTiledImage*>(QueryNativeObject(second)));
    }
    return static_cast<TTokenObject*>(QueryNativeObject(second));
}

} // namespace

TSceneInterface::TFileFace::TFileFace(TScene* scene) : TInterfaceWrapperOf(scene, scene, &IID_ISceneFile) {}

HRESULT TSceneInterface::TFileFace::WriteFile(IUnknown* first, IUnknown* stream, IUnknown* second,
                                              uint8_t writeCounters, const char* passName, int16_t version,
                                              int32_t optionA, float optionB, int32_t) {
    return RunForModule([&] {
        TStream* host = HostStreamBehind(stream);
        // The stream is the one argument that is checked, since it is dereferenced below.
        if (!host) return E_INVALIDARG;
        TTokenObject* preview = PreviewBehind(second);
        // The last number of the interface call has no name and is not passed on.
        Scene()->WriteFile(NodeBehind(first), *host, preview, writeCounters != 0, passName, version, optionA,
                           optionB);
        return S_OK;
    });
}

HRESULT TSceneInterface::TFileFace::ReadFile(IUnknown* stream, const char* passName) {
    return RunForModule([&] {
        TStream* host = HostStreamBehind(stream);
        // Only streams with a host stream behind them can be read; any other object is refused
        // before the scene is touched.
        if (!host) return E_INVALIDARG;
        Scene()->ReadFromStream(*host, passName);
        return S_OK;
    });
}

HRESULT TSceneInterface::TFileFace::ComputeFileSize(int32_t* size) {
    return RunForModule([&] {
        *size = 0;
        // Starts from the 0 just stored, so an old value in the caller's variable cannot enter the
        // result.
        Scene()->ComputeFileSize(*size);
        return S_OK;
    });
}

// TMasterInterface ------------------------------------------------------------------------------

TMasterInterface::TMasterInterface(TMaster* master) : TInterfaceWrapperOf(master, master, &IID_IMaster) {
    // A master without a data component gets no component info.
    if (TPluginDataComponent* component = master->GetDataComponent())
        SetComponentInfo(NewComponentInfo(component, ComponentInfoHold::Reference));
}

HRESULT TMasterInterface::SetName(const char* name) {
    return RunForModule([&] {
        Master()->SetName(NameFromText(name));
        return S_OK;
    });
}

HRESULT TMasterInterface::GetName(char* name) {
    return RunForModule([&] {
        TString255 own;
        Master()->GetName(own);
        // The caller's buffer is taken to be 32 bytes, while the master's own name can be up to
        // 255 characters, so longer names are shortened here.
        CopyToBuffer(own, name, 32);
        return S_OK;
    });
}

namespace {

/// The plain values of a simple shader as extensions give them: the colour as 0x00RRGGBB, the
/// four values as 16.16 fixed-point numbers.
void SetSimpleShaderFromValues(TPaintShapeList& shading, int32_t colour, int32_t transparency, int32_t reflection,
                               int32_t specular, int32_t diffuse) {
    TColor rgb;
    // Shifting and masking takes out one byte per channel and scales it to 0 to 1: 0x00FF8000
    // gives red 1, green 128 / 255 or about 0.502, and blue 0. The top byte is ignored.
    rgb.SetRGB(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f);
    // In 16.16 form 65536 stands for 1, so 32768 becomes 0.5. The divisor is a float, which keeps
    // the fraction that whole-number division would lose.
    constexpr float kFixedOne = 65536.0f;
    shading.SetSimpleShader(rgb, transparency / kFixedOne, reflection / kFixedOne, specular / kFixedOne,
                            diffuse / kFixedOne);
}

} // namespace

// The arguments come in an order of their own: `a` is the colour, `b` specular, `c` diffuse, `d`
// reflection and `e` transparency. The call below rearranges them for the helper; all five are
// plain numbers, so a mix-up would compile.
HRESULT TMasterInterface::SetSimpleShading(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
    return RunForModule([&] {
        // Comes first so that a master without shading can have one to fill. If the shading is not
        // a paint shape list, the values are dropped and the answer is still S_OK.
        Master()->CreateDefaultShading();
        if (auto* shading = dynamic_cast<TPaintShapeList*>(Master()->GetShading()))
            SetSimpleShaderFromValues(*shading, a, e, d, b, c);
        return S_OK;
    });
}

HRESULT TMasterInterface::Reserved6(int32_t) {
    return S_OK;
}

int16_t TMasterInterface::GetUVSpaceCount() {
    return RunForModule([&]() -> int16_t {
        // UV spaces belong to primitives; any other kind of master reports 0.
        auto* primitive = dynamic_cast<TPrimitive*>(Master());
        return primitive ? static_cast<int16_t>(primitive->GetNbrUVSpace()) : 0;
    });
}

HRESULT TMasterInterface::GetUVSpace(int32_t index, UVSpaceRecord* space) {
    return RunForModule([&] {
        if (auto* primitive = dynamic_cast<TPrimitive*>(Master())) {
            primitive->GetUVSpace(index, *space);
        } else {
            *space = UVSpaceRecord{};
            // A master that is not a primitive gets a default record with its maximum at (1, 1),
            // so callers have a range to work with although `GetUVSpaceCount` says 0.
            space->maximum = {1, 1};
        }
        return S_OK;
    });
}

HRESULT TMasterInterface::AddPaintShape(void* shape, int32_t value) {
    return RunForModule([&] {
        // Uses the shading the master has at present; `CreateDefaultShading` is not called first,
        // as it is in `SetSimpleShading`. The cast gives null for any other kind of shading, and
        // the helper is called with that null.
        AddPaintShapeTo(dynamic_cast<TPaintShapeList*>(Master()->GetShading()), shape, value);
        return S_OK;
    });
}

IScene* TMasterInterface::GetScene() {
    return RunForModule([&] { return HandOutScene(Master()->GetScene()); });
}

uint8_t TMasterInterface::IsEditable() {
    // Reduced to exactly 1 or 0 for callers that compare the byte.
    return RunForModule([&]() -> uint8_t { return Master()->CanEdit() ? 1 : 0; });
}

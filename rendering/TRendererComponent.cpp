// rendering/TRendererComponent.cpp
#include "rendering/TRendererComponent.h"

#include "components/TComponentRegistry.h"
#include "foundation/Failure.h"
#include "foundation/TPointerList.h"
#include "platform/com/ComHeld.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TSceneNode.h"

namespace {

// Passes rendering calls on to a plug-in's COM interfaces and translates on the way: references
// become pointers, nodes become their extension interfaces, and several result codes become a bool
// or null. SetPlugInObject has to come first, as it also fetches the optional interactive
// interface. Frame rendering goes through Renderer() and interactive drawing through
// Interactive(); these raise -1 and 1023 rather than hand out a null interface. The interactive
// pointer is a reference held by the component and released when the object is replaced or
// destroyed.
constexpr int16_t kNoInteractiveInterface = 1023;

} // namespace

// Making and copying --------------------------------------------------------------------------

TRendererComponent::~TRendererComponent() {
    if (fInteractive) fInteractive->Release();
    fInteractive = nullptr;
}

void TRendererComponent::SetPlugInObject(IUnknown* object) {
    TExternalComponent::SetPlugInObject(object);
    IRendererInteractive* old = fInteractive;
    // The field is cleared before the old interface is released, so it never points to a released
    // object, even when the check below fails.
    fInteractive = nullptr;
    if (old) old->Release();
    if (!GetRendererInterface()) Failure(-1);
    // May come out null for a plug-in without this interface. That is no failure here; it shows
    // when an interactive call is made.
    fInteractive = static_cast<IRendererInteractive*>(QueryRenderer(IID_IRendererInteractive));
}

TExternalObject* TRendererComponent::Clone() {
    auto* copy = new TRendererComponent;
    try {
        // If copying fails, the half-made copy is released and the same exception goes on,
        // whatever its type.
        CopyComponentTo(copy, true);
    } catch (...) {
        copy->Release();
        throw;
    }
    return copy;
}

IRendererMain& TRendererComponent::Renderer() const {
    IRendererMain* renderer = GetRendererInterface();
    if (!renderer) Failure(-1);
    return *renderer;
}

IRendererInteractive& TRendererComponent::Interactive() const {
    if (!fInteractive) Failure(kNoInteractiveInterface);
    return *fInteractive;
}

void* TRendererComponent::QueryRenderer(const IID& iid) const {
    // Returns an untyped pointer, so each caller must cast to exactly the interface that its id
    // names. The request does not pass through Renderer() and its check.
    return QueryComInterface<IUnknown>(GetRendererInterface(), iid);
}

// Rendering -----------------------------------------------------------------------------------

void TRendererComponent::SetScene(TSceneNode* root) {
    // A null root is allowed and reaches the plug-in as a null scene.
    Renderer().SetScene(root ? root->GetExtensionInterface() : nullptr);
}

void TRendererComponent::SetCamera(TCameraNode* camera) {
    // The renderer is fetched before fCamera is set, so a missing plug-in leaves the old camera in
    // place. No reference to the camera is taken here.
    IRendererMain& renderer = Renderer();
    fCamera = camera;
    renderer.SetCamera(camera ? camera->GetExtensionInterface() : nullptr);
}

void TRendererComponent::SetRenderList(IRenderList* list) {
    Renderer().SetRenderList(list);
}

void TRendererComponent::SetAmbientLight(const TColor& light) {
    Renderer().SetAmbientLight(&light);
}

void TRendererComponent::Reset(int32_t value) {
    Renderer().Reset(value);
}

uint32_t TRendererComponent::GetIdleTicks() {
    return Renderer().GetIdleTicks();
}

void TRendererComponent::SetOutput(IUnknown* pixels) {
    Renderer().SetOutput(pixels);
}

void TRendererComponent::SetOptions(bool fields, int16_t fieldSelector) {
    Renderer().SetOptions(fields ? 1 : 0, fieldSelector);
}

IUnknown* TRendererComponent::GetJobInterface() {
    return Renderer().GetJobInterface();
}

void TRendererComponent::PrepareRender(const Rect16& frame, Vector2 origin, float scale,
                                       RenderProgressProc progress, void* context) {
    // The addresses of `frame` and the by-value `origin` are valid only during this call; `origin`
    // ends with it.
    Renderer().PrepareRender(&frame, &origin, scale, progress, context);
}

void TRendererComponent::RenderRect(int16_t mode, const Rect16& rect) {
    Renderer().RenderRect(mode, &rect);
}

bool TRendererComponent::SupportsThreads() {
    return Renderer().SupportsThreads() != 0;
}

bool TRendererComponent::GetTileSize(const Rect16& frame, int16_t& width, int16_t& height) {
    // The plug-in works on copies, so a refusal leaves the caller's sizes as they were. Only S_OK
    // counts as an answer; other success codes give false as well.
    int16_t w = width, h = height;
    if (Renderer().GetTileSize(&frame, &w, &h) != S_OK) return false;
    width = w;
    height = h;
    return true;
}

void TRendererComponent::EndRender() {
    Renderer().EndRender();
}

// Further interfaces --------------------------------------------------------------------------

IRendererGBuffers* TRendererComponent::GetGBufferInterface() {
    return static_cast<IRendererGBuffers*>(QueryRenderer(IID_IRendererGBuffers));
}

IRendererLock* TRendererComponent::GetLockInterface() {
    return static_cast<IRendererLock*>(QueryRenderer(IID_IRendererLock));
}

IRendererSceneSettings* TRendererComponent::GetSceneSettingsInterface() {
    return static_cast<IRendererSceneSettings*>(QueryRenderer(IID_IRendererSceneSettings));
}

// Interactive drawing -------------------------------------------------------------------------

void TRendererComponent::LightAdded(TLightNode* light) {
    // The light is dereferenced unchecked and must not be null; the same holds for the other light
    // and node notices below.
    Interactive().LightAdded(light->GetExtensionInterface());
}

void TRendererComponent::LightRemoved(TLightNode* light) {
    Interactive().LightRemoved(light->GetExtensionInterface());
}

void TRendererComponent::LightChanged(TLightNode* light) {
    Interactive().LightChanged(light->GetExtensionInterface());
}

void TRendererComponent::NodeAdded(TObjectNode* node) {
    Interactive().NodeAdded(node->GetExtensionInterface());
}

void TRendererComponent::NodeRemoved(TObjectNode* node) {
    Interactive().NodeRemoved(node->GetExtensionInterface());
}

void TRendererComponent::ObjectChanged(TSceneNode* node, int16_t flags) {
    IRendererInteractive& interactive = Interactive();
    // Nodes of other kinds give a null `object`, which leads to the single notice for the node
    // itself.
    auto* object = node->GetKind() == kObjectNodeKind ? dynamic_cast<TObjectNode*>(node) : nullptr;
    TMaster* master = object ? object->GetMaster() : nullptr;
    if (!master) {
        IUnknown* face = object ? object->GetExtensionInterface() : node->GetExtensionInterface();
        interactive.ObjectChanged(face, &node->GetGlobalMatrix(), flags);
        return;
    }
    // Every node that shows the master changes with it.
    const TPointerList& instances = master->GetInstances();
    // The list counts from 1. Each instance is reported with its own matrix but the same flags, so
    // a master shown three times causes three calls.
    for (int32_t i = 1; i <= instances.Count(); ++i) {
        auto* instance = static_cast<TObjectNode*>(instances.At(i));
        interactive.ObjectChanged(instance->GetExtensionInterface(), &instance->GetGlobalMatrix(), flags);
    }
}

void TRendererComponent::SetLightsChanged(int32_t value) {
    Interactive().SetLightsChanged(value);
}

void TRendererComponent::BeginDraw(void* port, const Rect16& area, Point16 offset, int16_t mode) {
    IRendererInteractive& interactive = Interactive();
    // The default record is sent before every BeginDraw, so one passed earlier through
    // SetDisplayRecord is followed by this one; a different record has to be set after BeginDraw.
    interactive.SetDisplayRecord(&kDisplayRecord);
    interactive.BeginDraw(port, &area, offset, mode);
}

void TRendererComponent::DrawInstances(int32_t count, const TInstanceEntry* entries) {
    Interactive().DrawInstances(count, entries);
}

void TRendererComponent::EndDraw() {
    Interactive().EndDraw();
}

HRESULT TRendererComponent::CopyImage(void* port, const Rect16& area) {
    // The result code is handed back as it is and raises no failure, so the caller has to check
    // it.
    return Interactive().CopyImage(port, &area);
}

void* TRendererComponent::GetOverlayTarget() {
    void* target = nullptr;
    // A failing code gives null even if the plug-in wrote to `target`. A target obtained here goes
    // back through ReleaseOverlayTarget.
    if (FAILED(Interactive().GetOverlayTarget(&target))) return nullptr;
    return target;
}

void TRendererComponent::ReleaseOverlayTarget(void* target) {
    Interactive().ReleaseOverlayTarget(target);
}

void* TRendererComponent::GetLineDrawer(const void* placement) {
    void* drawer = nullptr;
    // Same pattern as the overlay target: null on failure, otherwise to be given back through
    // ReleaseLineDrawer.
    if (FAILED(Interactive().GetLineDrawer(placement, &drawer))) return nullptr;
    return drawer;
}

void TRendererComponent::ReleaseLineDrawer(void* drawer) {
    Interactive().ReleaseLineDrawer(drawer);
}

void TRendererComponent::SetDisplayRecord(const TDisplayRecord& display) {
    Interactive().SetDisplayRecord(&display);
}

// Making by id --------------------------------------------------------------------------------

TRendererComponent* NewZBufferRenderer(OSType id) {
    TComponentRegistry* registry = GetComponentRegistry();
    // A missing registry, an unknown id and a component of another class all end in failure -1, so
    // callers never get null.
    TExternalComponent* made = registry ? registry->NewComponent(kRendererFamily, id) : nullptr;
    auto* renderer = dynamic_cast<TRendererComponent*>(made);
    if (!renderer) {
        // A component of the wrong class is released first, because Failure does not return and
        // the reference would be lost.
        if (made) made->Release();
        Failure(-1);
    }
    return renderer;
}

TExternalComponent* NewRendererComponentInstance() {
    return new TRendererComponent;
}

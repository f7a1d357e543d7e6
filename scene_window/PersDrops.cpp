// scene_window/PersDrops.cpp - what the perspective module does with drops: which place of the
// 3D window takes a drag, shaders applied to the surface under the mouse, scene items landing
// on the current working-box plane, post-render filters added to the scene's effects, and the
// module-level drop of scene items ('scn ', 'scnd') with its grey drop frame.
#include "scene_window/PersModule.h"

#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "controls/SmallControls.h"
#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KPort.h"
#include "organizer/hierarchy/HierModule.h"
#include "organizer/hierarchy/HierNodeCommands.h"
#include "rendering/TChangeRenderEffectsCommand.h"
#include "scene/TCameraNode.h"
#include "scene/TObjectNode.h"
#include "scene/TOwningComponentList.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TRenderingEffects.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene/TTreeItem.h"
#include "scene_view/EVView.h"
#include "scene_view/PickContext.h"
#include "scene_window/PersDropTargets.h"
#include "scene_window/TPersObjectDropTarget.h"
#include "shading/TShaderNode.h"

#include <memory>

namespace {

/// The module-level drag kinds of scene items, and the change the handler hears after a drop.
constexpr OSType kSceneItemsKind = 'scn ', kSceneItemsKind2 = 'scnd';
constexpr int32_t kSceneItemsDroppedChange = 9498;
/// The shader editor's apply mode that merges into the default paint shader.
/// The drop frame: half-intensity grey, 3 pixels wide.
constexpr uint16_t kDropFrameGrey = 0x8000;
constexpr int16_t kDropFrameWidth = 3;

/// The last point of a module-level drag over a 3D view (view coordinates), kept from
/// `FindDropTarget` for `DropItems`; one for the program, as only one drag runs at a time.
int16_t gDropPointH = 0, gDropPointV = 0;

/// Gives up the reference on a component list.
struct TListRelease {
    void operator()(TComponentList* list) const { list->Release(); }
};

/// 'BAcc' to `module` now and 'EAcc' on every way out, so that the hierarchy never holds its
/// updates back for good.
class TChangesBracket {
public:
    explicit TChangesBracket(ModuleBase* module) : fModule(module) {
        if (fModule) fModule->HandleMessage(kBeginChangesMessage, 0);
    }
    ~TChangesBracket() {
        if (fModule) fModule->HandleMessage(kEndChangesMessage, 0);
    }
    TChangesBracket(const TChangesBracket&) = delete;
    TChangesBracket& operator=(const TChangesBracket&) = delete;

private:
    ModuleBase* fModule;
};

/// Takes `node` out of its tree and frees it with its subtree.
void DisposeNode(TSceneNode* node) {
    if (node->Parent()) TTreeItem::Remove(node);
    TTreeItem::DisposeSubtree(node, nullptr);
}

/// Whether the master of a single dropped primitive instance asks for an interactive set-up
/// step before it is kept: a plug-in primitive whose component brings an editor view of its own
/// (the master's cached "view tested, has own view" pair) asks for one.
bool AsksForInteractiveSetUp(TObjectNode* node) {
    auto* primitive = dynamic_cast<TPluginPrimitive*>(node->GetMaster());
    return primitive && primitive->HasOwnEditorView();
}

} // namespace

bool RunInteractiveSetUp(TSceneNode*) {
    return false;
}

// Targets ------------------------------------------------------------------------------------------

KObject* PersModule::MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) {
    EVView* view = GetView();
    if (!view) return nullptr;
    // Each candidate stays only when it takes one of the offered flavours.
    const auto keep = [&](std::unique_ptr<KDropTarget> target) -> KObject* {
        OSType chosen = 0;
        if (!target->ChooseFlavor(flavors, chosen)) return nullptr;
        out = chosen;
        return target.release();
    };
    // 1. The painted surface under the point takes shaders first.
    if (const PaintDropTarget* surface = PickObjectAt(point, nullptr); surface && surface->node)
        if (KObject* target = keep(std::make_unique<TPersShaderDropTarget>(view, surface->node, this)))
            return target;
    // 2. The object under the point.
    if (view->GetDrawingPort()) {
        PickContext pick = NewPick(point);
        if (TSceneNode* picked = PickObject(pick, true))
            if (KObject* target = keep(std::make_unique<TPersObjectDropTarget>(view, picked, this)))
                return target;
    }
    // 3. The scene shown.
    if (fShownRoot)
        if (KObject* target = keep(std::make_unique<TPersSceneDropTarget>(view, fShownRoot, this)))
            return target;
    return nullptr;
}

KView* PersModule::FindDropTarget(OSType kind, Point32 point, OSType& accepted) {
    if (auto* document = dynamic_cast<TSceneDocument*>(GetDocument()))
        if (document->IsRendering()) return nullptr;
    if (kind != kSceneItemsKind && kind != kSceneItemsKind2)
        return PaintViewModule::FindDropTarget(kind, point, accepted);
    EVView* view = GetView();
    KView* answer = nullptr;
    if (view) {
        KTargetViewSaver saver(GetWindow());
        if (view->Focus(true, nullptr)) {
            const Point32 local = view->PortToViewPoint({int16_t(point.h), int16_t(point.v)});
            const Rect32 frame = view->GetExtent();
            if (local.h >= frame.left && local.h <= frame.right && local.v >= frame.top &&
                local.v <= frame.bottom) {
                gDropPointH = int16_t(local.h);
                gDropPointV = int16_t(local.v);
                accepted = kind;
                answer = view;
            }
        }
    }
    ShowDropFrame(answer != nullptr);
    return answer;
}

void PersModule::ShowDropFrame(bool show) {
    if (show == IsDropFrameShown()) return;
    EVView* view = GetView();
    if (!view) return;
    KTargetViewSaver saver(GetWindow());
    if (!view->Focus(true, nullptr)) return;
    fDropFrameShown = show ? 1 : 0;
    if (!show) {
        // Redrawn without the frame.
        view->InvalidateAll();
        return;
    }
    KPort* port = view->GetPort();
    if (!port) return;
    port->SetPen(kPenModeCopy, kPenSolid, kDropFrameWidth, kDropFrameGrey, kDropFrameGrey, kDropFrameGrey);
    port->FrameRect(view->GetExtent().ToRect16());
    port->SetPenNormal();
}

// Shader drop --------------------------------------------------------------------------------------

// Scene drop ---------------------------------------------------------------------------------------

Vector3 PersModule::GetLandingPoint(Point32 point) {
    EVView* view = GetView();
    if (!view || !view->GetDrawingPort()) return {};
    KTargetViewSaver saver(GetWindow());
    if (!view->Focus(true, nullptr)) return {};
    return NewPick(point).GetPlane1Point();
}

void PersModule::PlaceDroppedNode(TSceneNode* node, Vector3 offset) {
    node->TranslateGlobal(offset);
    // The global z axis seen in the node's present orientation.
    TTransform turn;
    turn.SetMatrix(node->GetLinkedTransform()->GetMatrix());
    const Vector3 u = turn.InverseTransformPoint({0, 0, 1});
    TTransform transform(*node->GetLinkedTransform());
    transform.MultiplyMatrix(GetPlane(fCurrentPlane).GetPlacement().GetMatrix());
    node->SetTransform(transform);
    // Set down: the lowest point of the box onto the plane.
    const Vector3 h = transform.GetHotPoint();
    BBox3 box;
    node->GetBoundingBox(box, 0);
    const Vector3 b = box.minimum;
    node->TranslateGlobal(
        transform.TransformVector({(h.x - b.x) * u.x, (h.y - b.y) * u.y, (h.z - b.z) * u.z}));
}

void PersModule::DropOnScene(OSType flavor, void* data, Point32 point) {
    TPointerList nodes;
    if (flavor == kNewObjectFlavor) {
        // One new node of a creation tool, named here when it is a light or a camera.
        auto* node = static_cast<TSceneNode*>(data);
        if (TScene* scene = GetScene()) {
            auto* object = dynamic_cast<TObjectNode*>(node);
            const int32_t subtype = object ? object->GetSubtype() : 0;
            TString255 name;
            if (subtype == kLightSubtype || subtype == kCameraSubtype) {
                subtype == kLightSubtype ? scene->NextLightName(name) : scene->NextCameraName(name);
                node->SetName(name);
            }
        }
        nodes.Append(node);
    } else if (flavor == kPersPostFilterFlavor) {
        std::unique_ptr<TPointerList> dropped(static_cast<TPointerList*>(data));
        auto* partner = fSelection ? dynamic_cast<HierModule*>(fSelection->GetPartner(this)) : nullptr;
        TRenderingEffects* effects = partner ? partner->GetSceneEffects() : nullptr;
        if (!effects) {
            for (int32_t i = 1; i <= dropped->Count(); ++i)
                static_cast<TPluginDataComponent*>(dropped->At(i))->Release();
            return Failure(-5);
        }
        TRenderingEffects* before = effects->Clone(1);
        // The existing filters (cloned) and then the dropped ones, each with a number of its
        // own so that the list takes it as new.
        // The new list holds one reference on each filter and gives them up with itself.
        std::unique_ptr<TPostFilterList, TListRelease> filters(new TPostFilterList);
        if (TPostFilterList* existing = effects->GetPostFilters())
            for (int32_t i = 1; i <= existing->Count(); ++i)
                if (TPluginDataComponent* filter = existing->ItemAt(i))
                    filters->Append(filter->CloneWithMode(1));
        for (int32_t i = 1; i <= dropped->Count(); ++i) {
            auto* filter = static_cast<TPluginDataComponent*>(dropped->At(i));
            filter->RenewSerialNumber();
            filters->Append(filter);
        }
        effects->SetPostFilters(filters.get());
        auto* command = new TChangeRenderEffectsCommand(GetCommandHandler(), before, effects);
        if (KApplication* application = GetApplication())
            application->PostCommand(command);
        else
            delete command;
        return;
    } else {
        // 'obj ', 'scn ', 'camd', 'litd': a list of nodes.
        std::unique_ptr<TPointerList> dropped(static_cast<TPointerList*>(data));
        for (int32_t i = 1; i <= dropped->Count(); ++i) nodes.Append(dropped->At(i));
    }
    if (nodes.Count() == 0) return;
    const Vector3 offset =
        SubtractVector3(GetLandingPoint(point), static_cast<TSceneNode*>(nodes.At(1))->GetPosition());
    for (int32_t i = 1; i <= nodes.Count(); ++i)
        PlaceDroppedNode(static_cast<TSceneNode*>(nodes.At(i)), offset);
    auto* partner = fSelection ? dynamic_cast<HierModule*>(fSelection->GetPartner(this)) : nullptr;
    if (!partner) {
        // Nothing takes them in: they go.
        for (int32_t i = 1; i <= nodes.Count(); ++i) DisposeNode(static_cast<TSceneNode*>(nodes.At(i)));
        return;
    }
    // The command owns the nodes from here.
    KCommand* command = new TInsertNodesCommand(*partner, nodes, fShownRoot, HierInsertPlace::LastChild);
    if (KApplication* application = GetApplication())
        application->PostCommand(command);
    else
        delete command;
}

// Module-level drop of scene items -----------------------------------------------------------------

void PersModule::DropItems(OSType kind, Point32 point, void* items) {
    if (kind != kSceneItemsKind && kind != kSceneItemsKind2)
        return PaintViewModule::DropItems(kind, point, items);
    if (!items) return ShowDropFrame(false);
    TPointerList& list = *static_cast<TPointerList*>(items);
    TSceneNode* target = fShownRoot;
    if (list.Count() == 0 || !target) return ShowDropFrame(false);
    // 1. Where the first item lands.
    const Vector3 offset = SubtractVector3(GetLandingPoint({gDropPointV, gDropPointH}),
                                           static_cast<TSceneNode*>(list.At(1))->GetPosition());
    // 2. The selection's centre, which dropped cameras look at.
    Vector3 centre;
    const bool hasCentre = fSelection && fSelection->GetCenter(centre, nullptr, nullptr);
    DeselectAll(true, true);
    // 3. Each item placed and inserted, between the partner's 'BAcc' and 'EAcc'.
    ModuleBase* partner = fSelection ? fSelection->GetPartner(this) : nullptr;
    TScene* shownScene = GetScene();
    for (int32_t i = 1; i <= list.Count(); ++i) {
        auto* node = static_cast<TSceneNode*>(list.At(i));
        PlaceDroppedNode(node, offset);
        TChangesBracket bracket(partner);
        auto* instance = dynamic_cast<TSceneInstance*>(node);
        if (instance && instance->GetInstancedScene() == shownScene) {
            // A scene cannot hold itself.
            TTreeItem::DisposeSubtree(node, nullptr);
            continue;
        }
        // Without a map the scene itself releases an arriving copy of one of its own masters
        // once nothing uses it: the masters of other scenes go.
        TTreeItem::InsertChild(target, node);
        SelectOnly(node, true);
        if (hasCentre && dynamic_cast<TCameraNode*>(node)) {
            TTransform global;
            node->GetGlobalTransform(global);
            global.AimAt(centre);
            node->SetGlobalTransform(global, 0);
        }
    }
    // 5. The handler hears of it; the frame goes.
    if (KCommandHandler* handler = GetCommandHandler()) handler->Changed(kSceneItemsDroppedChange, nullptr);
    ShowDropFrame(false);
    // 6. A single item is opened or shown in the palette; several are redrawn.
    if (list.Count() != 1) return RefreshView();
    auto* node = static_cast<TSceneNode*>(list.At(1));
    if (!node->Parent()) return;
    if (node->CanEditInPlace()) {
        OpenNode(node, true);
    } else if (IsLightOrCamera(node)) {
        bool shown = true;
        try {
            ShowPropertiesPalette(node, GetCommandHandler(), false, false);
        } catch (const TFailure&) { // a palette that cannot open does not keep the node
            shown = false;
        }
        if (!shown) {
            if (fSelection) fSelection->Deselect(node, true, false);
            DisposeNode(node);
        }
    } else if (auto* object = dynamic_cast<TObjectNode*>(node);
               object && object->GetSubtype() == kPrimitiveInstanceSubtype && AsksForInteractiveSetUp(object) &&
               !RunInteractiveSetUp(node)) {
        if (fSelection) fSelection->Deselect(node, true, false);
        DisposeNode(node);
    }
}

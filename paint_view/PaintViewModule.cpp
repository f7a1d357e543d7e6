// paint_view/PaintViewModule.cpp - the paint view module: its preferences, target, menus, keys,
// tools, messages, notices, drops and the shader editor's link; the registration of 3D paint.
#include "paint_view/PaintViewModule.h"

#include "app/ShaderEditorAccess.h"
#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "controls/KClipboardBehavior.h"
#include "controls/SmallControls.h"
#include "extension_api/ApplicationColors.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "foundation/Memory.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KPolygon.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "image_store/TSharedImage.h"
#include "interfaces/ShaderDragFlavors.h"
#include "paint/ActivePaintModule.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "paint/shapes/InitPaint.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "paint_view/PaintBrushKinds.h"
#include "paint_view/PaintEditCommands.h"
#include "paint_view/PaintTrackers.h"
#include "paint_view/TPaintMask.h"
#include "paint_view/TPaintShapeClipboard.h"
#include "paint_view/TPaintStroke.h"
#include "paint_view/TShBrushSetupView.h"
#include "paint_view/TShMappingViews.h"
#include "paint_view/TShadingInfoView.h"
#include "paint_view/TShapeOutlineProjector.h"
#include "scene/ChangeQueue.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene_view/EVView.h"
#include "scene_view/TViewDrawingPort.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shading/TShaderNode.h"

namespace {

/// The commands of the Edit menu the module takes while painted shapes are selected, and those
/// it disables while a paint tool is active.
constexpr int32_t kCutCommand = 103;
constexpr int32_t kCopyCommand = 104;
constexpr int32_t kClearCommand = 106;
constexpr int32_t kSelectAllShapesCommand = 110;
constexpr int32_t kDuplicateCommand = 1060;
constexpr int32_t kCommand9304 = 9304;
/// The shown paint modules; the shared brush window goes with the last.
int32_t gPaintModules = 0;
/// The shared brush window (a `KWindow`); cleared when the window is deleted.
KView* gBrushWindow = nullptr;

// The global is held as a KView pointer because AddWeakReference takes the address of one. The
// downcast holds since MakeBrushWindow stores nothing but the result of MakeWindow there. A null
// global stays null through the cast, so callers test gBrushWindow first.
KWindow* BrushWindow() {
    return static_cast<KWindow*>(gBrushWindow);
}
/// The colour of the outlines and of the brush outline.
constexpr int32_t kOutlineColorKind = 12;

// Both ends belong to the range, so the test relies on the paint tools having consecutive numbers.
// A tool added outside the two bounds would be treated as a plain tool by ToolChanged and
// SetupMenus.
bool IsPaintTool(int16_t tool) {
    return tool >= kFirstPaintTool && tool <= kLastPaintTool;
}

/// The preferences record of the 'shmn' descriptor; null without the descriptor or its record.
PaintPrefs* FindPaintPrefs() {
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return nullptr;
    auto* info = dynamic_cast<TModuleInfo*>(registry->FindComponent(kWindowModuleFamily, kPaintFamily));
    if (!info || !info->HasPreferences()) return nullptr;
    // The block is viewed in place as a PaintPrefs and its size is not checked here, so the struct
    // must keep the layout of the stored record.
    return reinterpret_cast<PaintPrefs*>(info->GetPreferences().GetParamBlock());
}

/// The answer of the paint library's `GetPaintMaskSize`: the preferences' size. The value comes
/// from the preferences file, so a size that could make no mask falls back to the default.
int32_t PreferredPaintMaskSize() {
    // The record is looked up again on every call instead of being cached, because this is a free
    // function without a module whose fPrefs it could use. A stored size of 0 or -8 gives the
    // default; 1 or more is returned as it stands.
    const PaintPrefs* prefs = FindPaintPrefs();
    return prefs && prefs->maskSize > 0 ? prefs->maskSize : kDefaultPaintMaskSize;
}

TExternalComponent* NewPaintModuleRefused(TComponentInfo*) {
    // The family's module is never made through the registry: the 3D windows derive from it.
    Failure(-1, 0);
    return nullptr;
}

// A dynamic_cast cannot start from a void pointer, so the value goes through TAnimatableComponent
// first. The caller must therefore pass a pointer that was of that type when it became void. Null,
// or shading of another kind, gives null, which callers take as "not painted".
TPaintShapeList* AsShapeList(void* shading) {
    return dynamic_cast<TPaintShapeList*>(static_cast<TAnimatableComponent*>(shading));
}

/// The first selected shape of `list`, else its base shape; null without either.
TPaintShapeBase* PreviewShapeOf(TPaintShapeList* list) {
    if (!list) return nullptr;
    if (TPaintShapeBase* shape = list->FirstSelected()) return shape;
    return list->GetBaseShape();
}

// Changes the flags and nothing else. Handles on screen and the shader editor are left to the
// caller, as AddShapeAndRefresh does around its call. A null list is accepted, so the result of
// AsShapeList can be passed straight in.
void DeselectShapes(TPaintShapeList* list) {
    if (list) list->ForEachShape([](TPaintShapeBase* shape, void*) { shape->SetSelected(false); }, nullptr);
}

} // namespace

// Construction --------------------------------------------------------------------------------------

PaintViewModule::PaintViewModule(int16_t number) : ViewModule(number), fBrush(new TSoftPaintBrush) {
    // Paired with the decrement in the destructor. With two modules alive, the first to go takes
    // the count from 2 to 1 and leaves the shared brush window; the second takes it to 0 and
    // closes it.
    ++gPaintModules;
    SetPaintMaskSizeSource(&PreferredPaintMaskSize);
}

PaintViewModule::~PaintViewModule() {
    // The threads stop before anything else goes, because a paint or refresh thread still running
    // could reach the stacks, brush or projectors released below.
    StopPaintThreads();
    FreeBlock(fPaintStack);
    FreeBlock(fRefreshStack);
    fPendingRefreshes.reset();
    fOutlineProjector.reset();
    fBrushProjector.reset();
    fBrush.reset();
    fBrushOutline.reset();
    // The brush window can outlive this module when others remain, so its setup view must let go
    // of the pointer to this one. If the view has already been given another module, that link is
    // left alone.
    if (gBrushWindow)
        if (auto* setup = dynamic_cast<TShBrushSetupView*>(gBrushWindow->FindSubView(kBrushWindowSubview)))
            if (setup->GetModule() == this) setup->SetModule(nullptr);
    if (GetActivePaintModule() == this) SetActivePaintModule(nullptr);
    if (--gPaintModules == 0 && gBrushWindow) {
        KWindow* window = BrushWindow();
        // The global is emptied before the close, so code reached while the window closes finds no
        // shared window instead of one on its way out.
        gBrushWindow = nullptr;
        window->Close();
        if (!window->IsFreedOnClose()) delete window;
    }
}

// Module slots ------------------------------------------------------------------------------------

void PaintViewModule::AttachObject(TSceneNode* object) {
    ViewModule::AttachObject(object);
    // Stands before the early return, so attaching the same object again still makes this the
    // active paint module, while its target, mode and projectors stay as they were.
    SetActivePaintModule(this);
    if (object == fPaintObject) return;
    fPaintObject = object;
    fModelerView = IsModelerView() ? 1 : 0;
    fTarget.Reset();
    fDocument = GetCommandHandler();
    // Both projectors drop the old object's target. The brush projector is also created here if a
    // view exists; the outline projector is not, which is why so much code tests it for null.
    if (fOutlineProjector) fOutlineProjector->SetTarget(nullptr, 0, false);
    if (fBrushProjector)
        fBrushProjector->SetTarget(nullptr, 0, false);
    else if (EVView* view = GetView())
        fBrushProjector = std::make_unique<TShapeOutlineProjector>(*view, view->GetDrawingPort());
    // A modeler view starts in mode 1 and targets the attached object itself, through its master.
    // Other views start in mode 0 and let the target follow the selection, so no node is set here.
    const bool modeler = fModelerView != 0;
    fTarget.SetFollowsSelection(!modeler);
    fPaintMode = modeler ? 1 : 0;
    if (modeler) fTarget.SetNode(object, 0, true);
    // Comes last so that a brush projector made just above also receives the subdivision limit
    // from the preferences.
    RefreshPaintPreferences();
}

void PaintViewModule::DetachFromWindow() {
    // The test matters when another module has become active in the meantime: its claim must not
    // be cleared by this one leaving its window.
    if (GetActivePaintModule() == this) SetActivePaintModule(nullptr);
    HideBrushWindow();
    ViewModule::DetachFromWindow();
}

void PaintViewModule::InstallViews(KView* clientView) {
    ViewModule::InstallViews(clientView);
    if (clientView)
        if (KCommandHandler* document = clientView->GetCommandHandler()) fDocument = document;
}

void PaintViewModule::SetupMenus() {
    ViewModule::SetupMenus();
    const bool selected = fTarget.HasSelectedShapes();
    const TPaintShapeList* list = fTarget.GetShapeList();
    // Changing the order needs at least two shapes. A list of one selected shape leaves both order
    // commands disabled.
    const bool many = list && list->CountShapes() > 1;
    EnableCommand(kOpenShaderEditorCommand, FindShaderEditorModule() != nullptr);
    EnableCommand(kShapesToTopCommand, selected && many);
    EnableCommand(kShapesToBottomCommand, selected && many);
    EnableCommand(kShapeCommand9833, selected);
    const bool painting = IsPaintToolActive();
    // Outside the paint tools and without selected shapes, the answer of the base class for these
    // three commands stands. With a paint tool and no selected shape they are switched off; with a
    // selected shape they are switched on under either kind of tool.
    for (int32_t command : {kClearCommand, kCutCommand, kCopyCommand})
        if (painting || selected) EnableCommand(command, selected);
    if (painting) {
        EnableCommand(kDuplicateCommand, false);
        EnableCommand(kCommand9304, false);
    }
    if (KClipboardBehavior* clipboard = GetClipboardBehavior())
        clipboard->EnablePaste(kPaintShapeClipboardKind, true);
    EnableCommand(kTargetCommand9837, !fTarget.HasNoTarget());
    EnableCommand(kPaintCommand9841, true);
    EnableCommand(kPaintOptionsCommand, true);
    const bool modeler = IsModelerView();
    // The second argument enables and the third sets the check mark. The first two commands
    // exclude each other through the kind of view, and the third stays disabled though it can
    // still show a check mark in mode 2.
    EnableCheckCommand(kMasterPaintModeCommand, modeler, fPaintMode == 1);
    EnableCheckCommand(kInstancePaintModeCommand, !modeler, fPaintMode == 0);
    EnableCheckCommand(kThirdPaintModeCommand, false, fPaintMode == 2);
}

bool PaintViewModule::DoKeyEvent(KEvent* event) {
    // 8 and 127 are the ASCII backspace and delete characters. The key counts as handled even when
    // no shape is selected; DoCommand then does nothing with it.
    if (event && (event->fCharacter == 8 || event->fCharacter == 127)) {
        DoCommand(kClearCommand);
        return true;
    }
    return ViewModule::DoKeyEvent(event);
}

bool PaintViewModule::DoCommand(int32_t command) {
    if (KApplication* application = GetApplication()) application->SetupMenusNow();
    const bool selected = fTarget.HasSelectedShapes();
    switch (command) {
    case kOpenShaderEditorCommand:
        OpenShaderEditor();
        return true;
    // Cut, Copy, Clear and the two order commands answer true even when no shape is selected, so
    // they do not fall through to the base class.
    case kCutCommand:
        if (selected) PostPaintCommand(new TCutShapesCommand(this));
        return true;
    case kCopyCommand:
        if (selected) PostPaintCommand(new TCopyShapesCommand(this));
        return true;
    // Paste is taken here just when the clipboard holds painted shapes. Without a clipboard,
    // without contents or with another kind of contents, the base class handles it.
    case kPasteCommand: {
        KClipboardBehavior* clipboard = GetClipboardBehavior();
        KClipboardData* contents = clipboard ? clipboard->GetContents() : nullptr;
        if (!contents || !contents->HasKind(kPaintShapeClipboardKind)) return ViewModule::DoCommand(command);
        PostPaintCommand(new TPasteShapesCommand(this));
        return true;
    }
    // Clear is given to PerformCommand, unlike its neighbours, which go through PostPaintCommand.
    // It therefore has to repeat that helper's ownership rule: without a handler nobody takes the
    // command, and it is deleted here.
    case kClearCommand:
        if (selected) {
            KCommandHandler* handler = GetCommandHandler();
            auto* clear = new TClearShapesCommand(this);
            if (handler)
                handler->PerformCommand(clear);
            else
                delete clear;
        }
        return true;
    case kSelectAllShapesCommand:
        if (TPaintShapeList* list = fTarget.GetShapeList()) {
            // The handles are taken down while the old selection is still in force and put up
            // again for the new one. The editor is refreshed last because its preview looks for
            // the first selected shape.
            ShowHandles(false);
            list->ForEachShape([](TPaintShapeBase* shape, void*) { shape->SetSelected(true); }, nullptr);
            ShowHandles(true);
            RefreshShaderEditor();
        }
        return true;
    case kShapesToTopCommand:
        if (selected) PostPaintCommand(new TShapesToFrontCommand(this));
        return true;
    case kShapesToBottomCommand:
        if (selected) PostPaintCommand(new TShapesToBackCommand(this));
        return true;
    case kShapeCommand9833:
        return true;
    case kMasterPaintModeCommand:
        SetPaintMode(1);
        return true;
    case kInstancePaintModeCommand:
        SetPaintMode(0);
        return true;
    case kThirdPaintModeCommand:
        SetPaintMode(2);
        return true;
    case kPaintOptionsCommand:
        PoseOptionsWindow();
        return true;
    default:
        return ViewModule::DoCommand(command);
    }
}

// Leaving the brush tool hides the shared window before the new tool is looked at. A tool outside
// the paint range brings the object highlight back and removes the shape handles; a paint tool
// sets its cursor, and the brush tool also needs its window made and shown.
void PaintViewModule::ToolChanged(int16_t oldTool, int16_t newTool) {
    if (oldTool == newTool) return;
    if (oldTool == kBrushTool) HideBrushWindow();
    if (!IsPaintTool(newTool)) {
        SetSelectionHighlight(true);
        ShowHandles(false);
    } else {
        if (newTool == kBrushTool) {
            MakeBrushWindow();
            if (gBrushWindow && !gBrushWindow->IsVisible()) ShowBrushWindow();
        }
        if (EVView* view = GetView()) view->SetCursor(newTool);
    }
    // The call names ModuleBase, where overrides such as SetupMenus name ViewModule, so a
    // ViewModule version of this step would be bypassed. ShowToolbar does the same.
    ModuleBase::ToolChanged(oldTool, newTool);
}

void PaintViewModule::ShowToolbar() {
    ModuleBase::ShowToolbar();
}

bool PaintViewModule::Activate(bool active) {
    const bool answer = ViewModule::Activate(active);
    KApplication* application = GetApplication();
    // While a modal dialog is up, neither losing nor gaining activation hides the brush window, so
    // a dialog passing in front does not make it disappear.
    const bool modal = application && application->InModalState();
    if (active) {
        // The projectors draw through a port they were handed earlier, so on activation they are
        // given the view's current one again.
        if (EVView* view = GetView()) {
            if (fOutlineProjector) fOutlineProjector->SetPort(view->GetDrawingPort());
            if (fBrushProjector) fBrushProjector->SetPort(view->GetDrawingPort());
        }
        RefreshPaintPreferences();
        if (GetCurrentTool() == kBrushTool) {
            MakeBrushWindow();
            ShowBrushWindow();
        } else if (!modal) {
            HideBrushWindow();
        }
        SetActivePaintModule(this);
    } else if (!modal) {
        HideBrushWindow();
    }
    return answer;
}

// Turns scene changes into redraws, stopped threads and dropped targets, then hands the notice to
// the base class in every case. The cases that drop projector targets matter most for safety of
// pointers: a projector must not go on referring to a node that has left or whose master geometry
// has changed.
void PaintViewModule::Notify(TScene* scene, int32_t notice, intptr_t data) {
    // The cast is made before the kind of notice is known. The value is treated as a node in the
    // shading, prepared-record and node-left cases and must not be followed in the others.
    auto* node = reinterpret_cast<TSceneNode*>(data);
    EVView* view = GetView();
    const int32_t renderMode = view ? view->GetRenderMode() : 0;
    switch (static_cast<uint32_t>(notice)) {
    case ChangeMessage::kShadingAssignmentChanged:
        // The object's records are invalidated whatever scene it belongs to; the redraw on the
        // next line is limited to nodes in this view's branch.
        if (auto* object = dynamic_cast<TObjectNode*>(node)) object->InvalidateRecords(-1, true);
        if (IsAttachedScene(scene) && IsNodeInBranch(node)) InvalidateRenderFor(node);
        break;
    case ChangeMessage::kMasterShadingAssignmentChanged:
        if (IsAttachedScene(scene) && node) NotifyMasterShadingChanged(scene, node, renderMode);
        break;
    case ChangeMessage::kPreparedRecordFinished:
        // Matters in render mode 4 alone. A node outside the branch still causes a redraw if it is
        // the one named by the 'ChIn' answer for the attached object. Because node is known to be
        // non-null here, an answer of 0 cannot match.
        if (renderMode == 4 && IsAttachedScene(scene) && node) {
            if (IsNodeInBranch(node))
                InvalidateRenderFor(node);
            else if (reinterpret_cast<TSceneNode*>(
                         HandleMessage('ChIn', reinterpret_cast<intptr_t>(fPaintObject))) == node)
                InvalidateRenderFor(node);
        }
        break;
    case ChangeMessage::kNodeEntered:
        if (fOutlineProjector) fOutlineProjector->SetTarget(nullptr, 0, false);
        break;
    case ChangeMessage::kNodeLeft:
        // The threads stop before the projectors let go. Casting a node that is not a bounded node
        // gives null, which equals the target of an idle projector; that merely sets null over
        // null.
        StopPaintThreads();
        for (TShapeOutlineProjector* projector : {fOutlineProjector.get(), fBrushProjector.get()})
            if (projector && node && projector->GetTarget() == dynamic_cast<TBoundedNode*>(node))
                projector->SetTarget(nullptr, 0, false);
        break;
    // The empty case keeps this notice away from the default branch, which would refresh the
    // outline's UV space.
    case ChangeMessage::kNodeGeometryChanged:
        break;
    case ChangeMessage::kMasterGeometryChanged:
        // Threads may be painting on the old geometry, so they stop first. The node stays the
        // target but its index goes back to 0, and the shader editor is deliberately not
        // refreshed.
        StopPaintThreads();
        SetPaintTarget(fTarget.GetNode(), 0, false);
        for (TShapeOutlineProjector* projector : {fOutlineProjector.get(), fBrushProjector.get()})
            if (projector) projector->SetTarget(nullptr, 0, false);
        break;
    case ChangeMessage::kCameraChanged:
        if (view) {
            GetOutlineProjector();
            StopPaintThreads();
        }
        break;
    case ChangeMessage::kSceneTimeChanged:
        // The preview is left alone during playback, when the time changes continually. Otherwise
        // it is rebuilt if the editor serves this module and has a window.
        if (!IsScenePlaying(fPaintObject, false))
            if (auto* editor = dynamic_cast<ShaderEditorModule*>(FindShaderEditorModule()))
                if (editor->GetDestination() == this && editor->GetWindow())
                    UpdateShaderEditorPreview(editor);
        break;
    default:
        if (fOutlineProjector) fOutlineProjector->RefreshUVSpace();
        break;
    }
    ViewModule::Notify(scene, notice, data);
}

intptr_t PaintViewModule::HandleMessage(OSType message, intptr_t data) {
    switch (message) {
    case 'DOCU':
        // The answer travels as an integer, so the pointer is converted to KObject first. With
        // multiple inheritance the address of a base part can differ, and the receiver can safely
        // cast back just to the type the number was made from.
        return reinterpret_cast<intptr_t>(static_cast<KObject*>(GetDocument()));
    case 'DelI':
        fTarget.Reset();
        return 1;
    case 'DsSh':
        // Shapes can sit in the object's own shading and in that of its master, so both lists are
        // deselected. Afterwards the target is cleared and the object highlight returns, whatever
        // node was passed, null included.
        if (auto* node = reinterpret_cast<TSceneNode*>(data)) {
            if (auto* bounded = dynamic_cast<TBoundedNode*>(node)) {
                DeselectShapes(AsShapeList(bounded->GetShading()));
                if (auto* object = dynamic_cast<TObjectNode*>(node))
                    if (TMaster* master = object->GetMaster())
                        DeselectShapes(AsShapeList(master->GetShading()));
            }
        }
        SetPaintTarget(nullptr, 0, true);
        SetSelectionHighlight(true);
        return 1;
    case 'ESCh':
        ApplyEditedShader(reinterpret_cast<TShaderNode*>(data));
        return 1;
    case 'DRSR':
        return 1;
    case 'GSTA':
        // The base class fills in the status first and this module can then raise it, not lower
        // it. A base answer of 2 stays 2 when idle and becomes 4 while a paint or refresh thread
        // exists; an answer of 0 becomes 1.
        ViewModule::HandleMessage(message, data);
        if (data) {
            auto* status = reinterpret_cast<int16_t*>(data);
            const int16_t least = fPaintThread || fRefreshThread ? 4 : 1;
            if (*status < least) *status = least;
        }
        return 1;
    case 'KILL':
    case 'kill':
        StopPaintThreads();
        return 0;
    case 'AUTO':
        return 0;
    case 'PRIM': {
        // Answers 1 when there is a target but no selected shape in its list. A target without a
        // shape list also gives 1; no target gives 0.
        const TPaintShapeList* list = fTarget.GetShapeList();
        return !fTarget.HasNoTarget() && !(list && list->FirstSelected()) ? 1 : 0;
    }
    case 'PrCh':
        RefreshPaintPreferences();
        return ViewModule::HandleMessage(message, data);
    case 'SGSS':
        UpdateShaderEditorPreview(dynamic_cast<ShaderEditorModule*>(FindShaderEditorModule()));
        return 1;
    default:
        return ViewModule::HandleMessage(message, data);
    }
}

// Stores the pointer and leaves the paint target as it was. The target catches up when
// SelectionChanged or OpenShaderEditor calls FollowSelection.
void PaintViewModule::SetSelection(TSelection* selection) {
    fSelection = selection;
}

TSelection* PaintViewModule::GetSelection() {
    return fSelection;
}

void PaintViewModule::SelectionChanged() {
    fTarget.FollowSelection(fSelection);
}

// First half of a shader drop. Other flavours go to the base class, and a document that is
// rendering refuses them as well, since that test comes first.
KView* PaintViewModule::FindDropTarget(OSType kind, Point32 point, OSType& accepted) {
    if (auto* document = dynamic_cast<TSceneDocument*>(GetDocument()))
        if (document->IsRendering()) return nullptr;
    if (kind != kShaderFlavor && kind != kShaderBlockFlavor)
        return ViewModule::FindDropTarget(kind, point, accepted);
    EVView* view = GetView();
    if (!view) return nullptr;
    KTargetViewSaver saver(GetWindow());
    if (!view->Focus(true, nullptr)) return nullptr;
    // The pick is made for its side effect too: on success it leaves the node and shape in the
    // record of GetDropTarget, where DropItems reads them. Accepting a point without this pick
    // would make the drop act on an older record.
    if (!PickObjectAt(view->WindowToLocal(point), nullptr)) return nullptr;
    accepted = kind;
    return view;
}

void PaintViewModule::DropItems(OSType kind, Point32 point, void* items) {
    if (kind != kShaderFlavor && kind != kShaderBlockFlavor) {
        ViewModule::DropItems(kind, point, items);
        return;
    }
    EVView* view = GetView();
    if (!view) return;
    KTargetViewSaver saver(GetWindow());
    // The point is not picked again; the record left by FindDropTarget decides what receives the
    // shader. The two calls must therefore come in that order, with no other pick between them.
    const PaintDropTarget& target = GetDropTarget();
    if (!view->Focus(true, nullptr) || !target.node) return;
    PostApplyShaderCommand(target, static_cast<TShaderNode*>(items));
    if (kind == kShaderBlockFlavor)
        if (auto* editor = dynamic_cast<ShaderEditorModule*>(FindShaderEditorModule()))
            editor->FollowShader(nullptr);
}

bool PaintViewModule::IsModelerView() {
    // With this answer AttachObject starts in mode 0 and follows the selection, and SetupMenus
    // offers the instance mode instead of the master mode.
    return false;
}

// Operations ----------------------------------------------------------------------------------------

bool PaintViewModule::IsPaintToolActive() {
    return IsPaintTool(GetCurrentTool());
}

void PaintViewModule::SetPaintMode(int32_t mode) {
    if (mode == fPaintMode) return;
    fPaintMode = mode;
    // The same node and UV space are set again because the mode decides which shading is the
    // target. Mode 1 means the master's shading; modes 0 and 2 both pass false. Methods that read
    // shading for a pick or a command use the same comparison.
    fTarget.SetNode(fTarget.GetNode(), fTarget.GetUVSpaceIndex(), mode == 1);
}

bool PaintViewModule::SetPaintTarget(TSceneNode* node, int32_t index, bool refresh) {
    // The result tells whether the target really changed. A refresh is asked for by the caller but
    // skipped when nothing changed, which spares the editor a needless new preview.
    const bool changed = fTarget.SetNode(node, index, fPaintMode == 1);
    if (changed && refresh) RefreshShaderEditor();
    return changed;
}

// Adds a shape at a picked place and makes it the one selected shape, or leaves none selected. The
// handles go before the old selection is cleared, and the editor is refreshed after the new flag
// is set, because its preview prefers the first selected shape and falls back to the base shape.
void PaintViewModule::AddShapeAndRefresh(const TPickRecord& pick, TPaintShapeList* shapeList,
                                         TPaintShapeBase* shape, bool select) {
    if (!shapeList || !shape) return;
    shapeList->AddShape(shape);
    SetPaintTarget(pick.node, pick.part, false);
    ShowHandles(false);
    DeselectShapes(shapeList);
    if (select) {
        shape->SetSelected(true);
        RefreshShaderEditor();
        SetSelectionHighlight(false);
        ShowHandles(true);
    } else {
        RefreshShaderEditor();
    }
}

void PaintViewModule::SetSelectionHighlight(bool on) {
    if (fSelection) fSelection->SetHighlight(on);
}

// Picks at a point in view coordinates and fills the shared drop record. A null node accepts
// whatever is hit; otherwise the hit must be that node. A miss returns null and leaves the record
// untouched. The coordinates are narrowed to 16 bits for the pick.
PaintDropTarget* PaintViewModule::PickObjectAt(Point32 point, TSceneNode* node) {
    TPickRecord pick;
    PickPaintSurface(static_cast<int16_t>(point.h), static_cast<int16_t>(point.v), pick);
    if (!pick.node || (node && pick.node != node)) return nullptr;
    PaintDropTarget& target = GetDropTarget();
    target.node = pick.node;
    // Cleared first, since the record still holds the shape of an earlier pick and the new surface
    // may have no shape list or no shape at this point.
    target.shape = nullptr;
    if (auto* bounded = dynamic_cast<TBoundedNode*>(pick.node))
        if (TPaintShapeList* list = AsShapeList(bounded->GetShading(fPaintMode == 1))) {
            UVSpaceRecord record{};
            bounded->GetUVSpace(pick.part, &record);
            target.shape = list->FindShapeAt({pick.u, pick.v}, pick.part, record);
        }
    return &target;
}

void PaintViewModule::PickPaintSurface(int16_t h, int16_t v, TPickRecord& pick) {
    EVView* view = GetView();
    if (!view) return;
    view->PickAt(h, v, pick, nullptr);
    auto* object = dynamic_cast<TObjectNode*>(pick.node);
    if (object && object->GetEditorKind() == 'pers') {
        // An instance of a whole scene cannot be painted.
        pick.node = nullptr;
        return;
    }
    auto* bounded = dynamic_cast<TBoundedNode*>(pick.node);
    if (!bounded) return;
    // The view's pick gives the surface's own UV coordinates, which suit an unpainted surface or a
    // list that uses that mapping. For another mapping kind the coordinates are worked out again
    // below, so that shapes are looked up in the space they were placed in.
    TPaintShapeList* list = AsShapeList(bounded->GetShading(fPaintMode == 1));
    if (!list || list->GetMappingKind() == kOwnUVMapping) return;
    const AffineMatrix& global = bounded->GetGlobalMatrix();
    SurfacePoint point;
    // The mapping is fed global coordinates, so position and normal are brought out of the node's
    // space. The normal is transformed as a vector because a translation must not change a
    // direction.
    point.position = global.TransformPoint(pick.position);
    point.normal = global.TransformVector(pick.normal);
    if (object) object->GetDeformedMaster();
    UVSpaceRecord range{};
    list->GetMapping().MapPoint(point, range, false);
    pick.u = point.u;
    pick.v = point.v;
    // The mapped coordinates replace the surface's own, so its part number no longer applies. A
    // hit on part 3 leaves with part 0 and the u and v of the mapping.
    pick.part = 0;
}

// Chooses between two commands: a shape under the drop receives the shader alone, otherwise the
// whole object does. Nodes that are not objects, cameras, lights and a null shader are ignored.
// The shader is not released here; that stays with the caller.
void PaintViewModule::PostApplyShaderCommand(const PaintDropTarget& target, TShaderNode* shader) {
    auto* object = dynamic_cast<TObjectNode*>(target.node);
    if (!object || !shader) return;
    const int32_t subtype = object->GetSubtype();
    if (subtype == kCameraSubtype || subtype == kLightSubtype) return;
    if (target.shape) {
        PostPaintCommand(
            new TApplyShaderToShapesCommand(this, object, fPaintMode == 1, shader, target.shape));
    } else {
        // No paint target is passed, and the node is set by hand, because the object dropped on
        // need not be the current target. ApplyEditedShader uses the same command with the target
        // instead.
        auto* command = new TApplyShaderToObjectsCommand(this, nullptr, fPaintMode == 1, shader);
        command->SetNode(object);
        PostPaintCommand(command);
    }
}

// Uses up the caller's reference to the shader, on success as well as on failure. The caller must
// not release it again.
void PaintViewModule::DropShader(TSceneNode* node, TShaderNode* shader) {
    constexpr intptr_t kApplyMergedMode = 2; // the shader editor's apply mode ('APLM')
    if (!shader) return;
    TFailureFrame frame;
    try {
        ModuleBase* editor = GetShaderEditorModule();
        TShaderNode* primary = GetDefaultPaintShader();
        if (editor && primary && editor->HandleMessage('APLM', 0) == kApplyMergedMode) {
            // The clone of the default paint shader takes the dropped one over and goes instead.
            TShaderNode* merged = primary->Duplicate(kCopyForNewOwner);
            if (TShaderNode* replacement = merged->MergeFrom(shader)) {
                merged->Release();
                merged = replacement;
            }
            // From here the variable stands for the merged shader, so the dropped one is released
            // first. The single release after posting, or the one in the handler, then settles
            // whichever shader is current.
            shader->Release();
            shader = merged;
        }
        PaintDropTarget target;
        target.node = node;
        PostApplyShaderCommand(target, shader);
        shader->Release();
        frame.Remove();
    } catch (const TFailure& failure) { // the shader handed over goes with the failure
        shader->Release();
        Failure(failure.Number(), failure.Message());
    }
}

void PaintViewModule::OpenShapeShader(TShaderNode* shader) {
    auto* editor = dynamic_cast<ShaderEditorModule*>(GetShaderEditorModule());
    if (!editor || !shader) return;
    if (editor->GetDestination() != this) editor->SetDestination(nullptr);
    KWindow* window = editor->GetWindow();
    if (!window) return;
    // The editor is given a copy, so that edits there do not change the shape's shader directly.
    // This function's reference to the copy ends right after ShowFor.
    TShaderNode* copy = shader->Duplicate(kCopyValues);
    TFailureFrame frame;
    try {
        editor->ShowFor(nullptr, copy, fTarget.GetNode());
        frame.Remove();
    } catch (const TFailure& failure) { // the copy goes either way
        copy->Release();
        Failure(failure.Number(), failure.Message());
    }
    copy->Release();
    window->Open();
    window->Select();
}

void PaintViewModule::OpenShaderEditor() {
    auto* editor = dynamic_cast<ShaderEditorModule*>(GetShaderEditorModule());
    KWindow* window = editor ? editor->GetWindow() : nullptr;
    if (!window) return;
    // Asked for by the user: the editor serves this window whether or not it follows.
    fTarget.FollowSelection(fSelection);
    // Later scene time changes update the preview just for the module that is the destination, so
    // this link is needed for more than the first display.
    editor->SetDestination(this);
    UpdateShaderEditorPreview(editor);
    window->Open();
    window->Select();
}

TShaderNode* PaintViewModule::GetCurrentPaintShader() {
    if (auto* editor = dynamic_cast<ShaderEditorModule*>(GetShaderEditorModule()))
        if (TShaderNode* edited = editor->GetEditedShader(false)) return edited;
    TShaderNode* shader = GetNewShapeShader();
    // Failure has to leave by exception here, since the next line uses the pointer without a
    // further test.
    if (!shader) Failure(-5, 0);
    return shader->Duplicate(kCopyValues);
}

void PaintViewModule::RefreshShaderEditor() {
    // With the brush tool chosen the editor does not follow the target at all, so selecting or
    // adding shapes leaves it as it is.
    if (GetCurrentTool() == kBrushTool) return;
    auto* editor = dynamic_cast<ShaderEditorModule*>(FindShaderEditorModule());
    if (!editor || !editor->GetWindow()) return;
    KTargetViewSaver saver(GetWindow());
    TFailureFrame frame;
    try {
        editor->FollowShader(this);
        UpdateShaderEditorPreview(editor);
        frame.Remove();
    } catch (const TFailure& failure) { // passed on once the target view is back
        saver.Restore();
        Failure(failure.Number(), failure.Message());
    }
}

void PaintViewModule::UpdateShaderEditorPreview(ShaderEditorModule* editor) {
    if (!editor) return;
    TBoundedNode* node = fTarget.GetNode();
    if (!node) return;
    // The order of search is: the node's own shading first, then the master's, and within each the
    // first selected shape before the base shape. A base shape in the node's own list therefore
    // wins over a selected shape in the master's list.
    TPaintShapeBase* shape = PreviewShapeOf(AsShapeList(node->GetShading(false)));
    if (!shape) shape = PreviewShapeOf(AsShapeList(node->GetShading(true)));
    TShaderNode* shader = shape ? shape->GetShader() : nullptr;
    if (!shader) return;
    TShaderNode* copy = shader->Duplicate(kCopyValues);
    TFailureFrame frame;
    try {
        if (!copy->GetImage()) {
            TSharedImage* image = shader->GetImage();
            if (!image) {
                image = new TSharedImage;
                image->SetTileStore(GetPreviewTileStore(true));
                image->Allocate(kPreviewImageSide, kPreviewImageSide, 32);
            }
            copy->SetImage(image);
            // The image goes to the original shader as well as to the copy. A later call then
            // finds it there and need not allocate another for the same shader.
            shader->SetImage(image);
        }
        editor->SetPreviewObject(this, copy, node);
        frame.Remove();
    } catch (const TFailure& failure) { // the copy goes either way
        copy->Release();
        Failure(failure.Number(), failure.Message());
    }
    copy->Release();
}

// Takes ownership of the brush and frees the one held before. Passing null leaves the module
// without a brush.
void PaintViewModule::SetBrush(TPaintBrush* brush) {
    fBrush.reset(brush);
}

// The whole view is invalidated; the node is not used to narrow the area. It serves as a
// condition, so a null node causes no redraw.
void PaintViewModule::InvalidateRenderFor(TSceneNode* node, bool on) {
    if (node && on)
        if (EVView* view = GetView()) view->InvalidateRender();
}

void PaintViewModule::UpdateDragArea(int32_t phase) {
    EVView* view = GetView();
    if (!view) return;
    // Mode 5 and above redraw the whole extent at once; mode 4 and below let the view track the
    // drag for the given phase.
    if (view->GetRenderMode() > 4)
        view->DrawAreaNow(view->GetExtent());
    else
        view->TrackObjectDrag(static_cast<int16_t>(phase), this);
}

void PaintViewModule::BeginRegionImport(TImageRegionTracker* tracker) {
    KApplication* application = GetApplication();
    if (!application || !tracker) return;
    TPointerList files;
    OSType type = 0;
    if (!application->DoOpenDialog(kImageFileKind, files, type, nullptr, nullptr, 0)) return;
    auto* event = new TMaskImageOpenEvent(this, tracker, files, static_cast<int32_t>(type));
    // The handler takes the event over. Without one it has no owner and must be deleted here.
    if (KCommandHandler* handler = GetCommandHandler())
        handler->PerformCommand(event);
    else
        delete event;
}

RGBColor16 PaintViewModule::GetOutlineColor() const {
    // Black is the fallback both without a preferences record and without a colour setting of this
    // kind. RefreshPaintPreferences therefore has to set fPrefs before it asks for the colour.
    const TColorSetting* setting = fPrefs ? GetApplicationColorSetting(kOutlineColorKind) : nullptr;
    if (!setting) return kBlackRGB;
    RGBColor16 color;
    setting->color.GetRGB16(color.red, color.green, color.blue);
    return color;
}

KCommandHandler* PaintViewModule::GetDocument() {
    // The window's document is preferred and remembered on the way. Without a window, or with a
    // window that has no document, the last known handler is returned, which may be null.
    if (KWindow* window = GetWindow())
        if (KContentHandler* document = window->GetDocument()) fDocument = document;
    return fDocument;
}

void PaintViewModule::RefreshPaintPreferences() {
    fPrefs = FindPaintPrefs();
    // Without a record the projectors keep the colour and subdivision limit they already have.
    if (!fPrefs) return;
    if (fOutlineProjector) fOutlineProjector->SetColor(GetOutlineColor());
    for (TShapeOutlineProjector* projector : {fOutlineProjector.get(), fBrushProjector.get()})
        if (projector) projector->SetSubdivisionLimit(fPrefs->subdivisionLimit);
}

KView* PaintViewModule::GetBrushWindow() const {
    // The module's own pointer is not cleared when the shared window is deleted, but the global
    // is. Comparing the two keeps a stale pointer from being returned.
    return fBrushWindow && fBrushWindow == gBrushWindow ? fBrushWindow : nullptr;
}

KView* PaintViewModule::GetSharedBrushWindow() {
    return gBrushWindow;
}

PaintDropTarget& PaintViewModule::GetDropTarget() {
    // One record serves every module, so a successful pick in one window replaces what another
    // window left. Use the result before another pick can happen.
    static PaintDropTarget target;
    return target;
}

// Helpers -------------------------------------------------------------------------------------------

void PaintViewModule::PostPaintCommand(KCommand* command) {
    // The command changes hands in both branches: the handler takes it, or it is deleted. Callers
    // can therefore pass a new command directly and must not touch it afterwards.
    if (KCommandHandler* handler = GetCommandHandler())
        handler->PostCommand(command);
    else
        delete command;
}

void PaintViewModule::ApplyEditedShader(TShaderNode* shader) {
    // The editor keeps its reference to the shader: a command takes one of its own, and without
    // a target nothing is kept.
    if (!shader || fTarget.HasNoTarget()) return;
    auto* editor = dynamic_cast<ShaderEditorModule*>(FindShaderEditorModule());
    if (editor && editor->GetDestination() != this) editor->FollowShader(nullptr);
    // With selected shapes the last argument is null, so no single shape is named, unlike a drop
    // onto a shape. Without selected shapes the shader goes to the target as a whole.
    if (fTarget.HasSelectedShapes())
        PostPaintCommand(
            new TApplyShaderToShapesCommand(this, fTarget.GetNode(), fTarget.UsesMaster(), shader, nullptr));
    else
        PostPaintCommand(new TApplyShaderToObjectsCommand(this, &fTarget, fTarget.UsesMaster(), shader));
}

void PaintViewModule::PoseOptionsWindow() {
    KWindow* window =
        GetViewServer().MakeWindow(kPaintOptionsView, dynamic_cast<KContentHandler*>(GetDocument()));
    if (!window) return;
    // The weak reference sets this pointer to null if the window is deleted while it is posed. The
    // code after the modal run tests it instead of the window pointer, which would not show the
    // deletion.
    KView* left = window;
    window->AddWeakReference(&left);
    TFailureFrame frame;
    try {
        window->PoseModally();
        frame.Remove();
    } catch (const TFailure& failure) { // the window goes either way
        if (left) {
            window->Close();
            if (!window->IsFreedOnClose()) delete window;
        }
        Failure(failure.Number(), failure.Message());
    }
    if (left) {
        window->Close();
        if (!window->IsFreedOnClose()) delete window;
    }
}

void PaintViewModule::MakeBrushWindow() {
    if (!gBrushWindow) {
        // The window is made without a document because modules of different windows share it.
        gBrushWindow = GetViewServer().MakeWindow(kBrushWindowView, nullptr);
        // Deleting the window clears the global, so the next call makes a new window instead of
        // using a dead one.
        if (gBrushWindow) gBrushWindow->AddWeakReference(&gBrushWindow);
    }
    fBrushWindow = gBrushWindow;
}

void PaintViewModule::ShowBrushWindow() {
    if (!gBrushWindow) return;
    fBrushWindow = gBrushWindow;
    // The shared window works for the module that showed it last. The link is made before the
    // window opens, so the setup view does not appear serving another module.
    if (auto* setup = dynamic_cast<TShBrushSetupView*>(gBrushWindow->FindSubView(kBrushWindowSubview)))
        setup->SetModule(this);
    BrushWindow()->Open();
}

void PaintViewModule::HideBrushWindow() {
    // Hides the window and does not close it, so MakeBrushWindow finds it again later. The
    // destructor of the last module closes it.
    if (gBrushWindow && gBrushWindow->IsVisible()) BrushWindow()->SetShown(false, true);
}

TPaintShapeList* PaintViewModule::GetTargetShapeList(bool useMaster) const {
    TBoundedNode* node = fTarget.GetNode();
    return node ? AsShapeList(node->GetShading(useMaster)) : nullptr;
}

bool PaintViewModule::IsAttachedScene(TScene* scene) {
    if (!fPaintObject || !scene) return false;
    // Two scenes count: the one that holds the attached object and, if that object is a scene
    // instance, the scene it shows. Changes in either can alter what the view displays.
    if (scene == fPaintObject->GetScene()) return true;
    auto* instance = dynamic_cast<TSceneInstance*>(fPaintObject);
    return instance && instance->GetInstancedScene() == scene;
}

bool PaintViewModule::IsNodeInBranch(TSceneNode* node) {
    if (!node || !fPaintObject) return false;
    // For a scene instance the walk must end at the root of the scene it shows, since nodes inside
    // that scene are not children of the instance. The starting node itself counts as in the
    // branch.
    TTreeItem* root = fPaintObject;
    if (auto* instance = dynamic_cast<TSceneInstance*>(fPaintObject))
        if (TScene* scene = instance->GetInstancedScene()) root = scene->GetTreeRoot();
    for (TTreeItem* item = node; item; item = item->Parent())
        if (item == root) return true;
    return false;
}

bool PaintViewModule::IsOnOrBelowAttached(TSceneNode* node) {
    // Here the attached object is not exchanged for the root of an instanced scene, so an instance
    // matches itself, which IsNodeInBranch would miss. With no attached object the walk ends in
    // false.
    for (TTreeItem* item = node; item; item = item->Parent())
        if (item == fPaintObject) return true;
    return false;
}

void PaintViewModule::RefreshNodeRender(TSceneNode* node, bool queued) {
    // Records go before the view is invalidated, so the redraw does not use outdated ones. A node
    // that is not an object has no such step and just causes the redraw.
    if (auto* object = dynamic_cast<TObjectNode*>(node)) object->InvalidateRecords(-1, queued);
    InvalidateRenderFor(node);
}

// Finds out which nodes on view share the changed master. If the attached object uses it, the node
// named by 'ChIn' is refreshed. Otherwise the scene's instances of the master are collected and
// filtered by branch. A node without a master is refreshed if it lies in the branch itself.
void PaintViewModule::NotifyMasterShadingChanged(TScene* scene, TSceneNode* node, int32_t renderMode) {
    auto* object = dynamic_cast<TObjectNode*>(node);
    auto* attached = dynamic_cast<TObjectNode*>(fPaintObject);
    TMaster* master = object ? object->GetMaster() : nullptr;
    const bool queued = renderMode == 4;
    if (master && attached && attached->GetMaster() == master) {
        auto* named =
            reinterpret_cast<TSceneNode*>(HandleMessage('ChIn', reinterpret_cast<intptr_t>(fPaintObject)));
        if (named) RefreshNodeRender(named, queued);
    } else if (master) {
        TPointerList instances;
        scene->CollectInstances(master, instances, true);
        // The list counts from 1: three instances are read at 1, 2 and 3.
        for (int32_t i = 1; i <= instances.Count(); ++i) {
            auto* instance = static_cast<TSceneNode*>(instances.At(i));
            if (IsNodeInBranch(instance) || IsOnOrBelowAttached(instance))
                RefreshNodeRender(instance, queued);
        }
    } else if (IsNodeInBranch(node)) {
        RefreshNodeRender(node, queued);
    }
}

// Registration --------------------------------------------------------------------------------------

void RegisterShadingEditor() {
    RegisterBrushPanelClasses();
    RegisterShadingInfoClasses();
    RegisterMappingKindClass();
    // The constructor sets the same source. Setting it here too lets the paint library ask for the
    // preferred size before a paint module exists.
    SetPaintMaskSizeSource(&PreferredPaintMaskSize);
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return;
    registry->RegisterFamily(" Shading Editor", kPaintFamily, nullptr, nullptr, 'void', nullptr, 1);
    // The record is entered although its maker refuses to build a module, because the descriptor
    // is needed in its own right: it is handed to the document manager when there is one.
    if (TModuleInfo* info = registry->AddModule(&NewPaintModuleRefused, kPaintModuleRecord))
        if (TDocumentManager* manager = GetDocumentManager()) manager->AddModuleFamily(info);
    if (KApplication* application = GetApplication()) application->AddPopupMenu(kPaintPopupMenu);
}

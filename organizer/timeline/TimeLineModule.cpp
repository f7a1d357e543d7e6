// organizer/timeline/TimeLineModule.cpp - the time line module: its component calls, panes,
// time changes, notices, messages and commands.
#include "organizer/timeline/TimeLineModule.h"

#include "app/TDocumentManager.h"
#include "app/TSceneDocument.h"
#include "components/TResourceGuard.h"
#include "controls/AlertWithSkip.h"
#include "controls/KEditTime.h"
#include "controls/KScrollView.h"
#include "controls/Toolbars.h"
#include "extension_api/TPortInterface.h"
#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KDocument.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "interfaces/TimeLineInterface.h"
#include "organizer/hierarchy/HierNodeData.h"
#include "organizer/hierarchy/HierPrefs.h"
#include "organizer/timeline/TTimeControllerWindow.h"
#include "organizer/timeline/TimeLineBakeKeys.h"
#include "organizer/timeline/TimeLineCallbacks.h"
#include "organizer/timeline/TimeLineViews.h"
#include "rendering/TRenderSession.h"
#include "scene/ChangeQueue.h"
#include "scene/TAnimatableComponent.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTimeManager.h"
#include "scene_view/TViewPane.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int16_t kTimeLineMinWidth = 275, kTimeLineMinHeight = 120;

/// Scrolls `view`'s scroller horizontally by `dx`.
void ScrollHorizontally(KView* view, int32_t dx) {
    if (!view || dx == 0) return;
    // A view whose scroller is of another class, or which has none, stays where it is. The
    // vertical distance comes first in the pair.
    if (auto* scroller = dynamic_cast<KScrollView*>(view->GetScroller(true)))
        scroller->ScrollBy({0, dx}, true, false);
}

/// The time message with `record`, through the scene's broadcast (the document manager's modules
/// hear it).
void BroadcastTimeChange(TScene* scene, const TTimeOptions& record) {
    // The broadcast takes a pointer that is not const. The record may be a local of the caller, so
    // a listener may use it only during the call.
    BroadcastMessage(scene, uint32_t(kTimeChangedNotice), const_cast<TTimeOptions*>(&record),
                     WindowRefresh::No);
}

TRenderSession* SessionOf(TScene* scene) {
    return scene ? scene->GetRenderSession() : nullptr;
}

} // namespace

TimeLineModule::TimeLineModule() {
    // Mode 3 marks the time line; the tree commands in DoCommand do nothing in another mode.
    SetDisplayMode(3);
}

TimeLineModule::~TimeLineModule() {
    // The component is released with the wrapper after this body; it let go of the table when
    // its plug-in object went, or holds the last reference the table answers for itself.
    if (ITimeLineComponent* component = GetComponent()) component->SetCallbacks(nullptr);
    // Freed only after the component was given null above, so that it holds no pointer to a
    // deleted table.
    DeleteTimeLineCallbacks(std::exchange(fCallbacks, nullptr));
}

// The component ---------------------------------------------------------------------------------

void TimeLineModule::SetPlugInObject(IUnknown* object) {
    // First the hierarchy takes the object, so that GetComponent answers for the new one when the
    // table is handed over.
    HierModule::SetPlugInObject(object);
    if (ITimeLineComponent* component = GetComponent()) component->SetCallbacks(GetCallbacks());
}

void* TimeLineModule::GetHostObject() {
    return GetCallbacks();
}

TimeLineCallbacks* TimeLineModule::GetCallbacks() {
    // Made at the first request, from either SetPlugInObject or GetHostObject, and then kept, so
    // both hand out the same table.
    if (!fCallbacks) fCallbacks = NewTimeLineCallbacks(*this);
    return fCallbacks;
}

ITimeLineComponent* TimeLineModule::GetComponent() const {
    // The cast is unchecked: the plug-in's main interface must be a time line component. Null
    // stays null, and the callers test for it.
    return static_cast<ITimeLineComponent*>(GetMainInterface());
}

// Attaching and the panes ---------------------------------------------------------------------------

void TimeLineModule::AttachObject(TSceneNode* object) {
    HierModule::AttachObject(object);
    // Option 1 has neither bit 0x2 nor 0x4, so the notice brings the time field and the controller
    // up to date without asking for a redraw of the panes.
    const TTimeOptions attach{1};
    Notify(GetScene(), kTimeChangedNotice, reinterpret_cast<intptr_t>(&attach));
    // The notice passes the frame mode on only when the time field's differs, so the ruler is
    // given it here in any case.
    if (auto* ruler = dynamic_cast<TTimeRulerView*>(fRuler))
        if (TRenderSession* session = SessionOf(GetScene()))
            ruler->SetFrameMode(session->GetFrameMode(), false);
}

void TimeLineModule::InstallViews(KView* clientView) {
    if (!clientView) return;
    KView* tree = GetViewServer().MakeViewTree(clientView->GetDocument(), clientView, GetWindowTemplateID(),
                                               {0, 0}, true);
    tree->SetSize(clientView->GetSize() + Point32{1, 1}, false);
    // The tree must be adopted before FindTimePanes, which searches the module's window view.
    AdoptViewTree(tree);
    TViewPane* pane = GetPartnerViewPane();
    // The partner pane's value picks the tab when it is 1 to 3; a value of 5, or no partner, gives
    // tab 1.
    const int32_t tab = pane && pane->GetValue() >= 1 && pane->GetValue() <= 3 ? pane->GetValue() : 1;
    if (KTabsView* tabs = GetTabView()) tabs->SelectTab(tab);
    FindTimePanes();
    // At least 275 x 120; the maximum stays.
    if (KWindow* window = GetWindow()) {
        // `right` and `bottom` carry the largest width and height here and go back unchanged.
        Rect16 limits;
        window->GetPlacement(limits);
        window->SetPlacement({.h = kTimeLineMinWidth, .v = kTimeLineMinHeight},
                             {.h = limits.right, .v = limits.bottom});
    }
}

void TimeLineModule::RemoveViews(KView* clientView) {
    HierModule::RemoveViews(clientView);
    // The views went with the call above; a time notice that comes later must find null, not the
    // old pointers.
    ForgetTimePanes();
}

void TimeLineModule::SaveViewState() {
    HierModule::SaveViewState();
    // From here until FindTimePanes runs again, time notices still update the controller but find
    // no pane or field.
    ForgetTimePanes();
}

void TimeLineModule::ForgetTimePanes() {
    // The view tree owns these views; the module only forgets them.
    fTrackArea = fRuler = nullptr;
    fTimeField = nullptr;
}

void TimeLineModule::FindTimePanes() {
    KView* tree = GetWindowView();
    // A view the template lacks, or a time field of another class, leaves its pointer null, and
    // the users of these fields allow for that.
    fTrackArea = tree ? tree->FindSubView(kTrackAreaId) : nullptr;
    fRuler = tree ? tree->FindSubView(kRulerId) : nullptr;
    fTimeField = tree ? dynamic_cast<KEditTime*>(tree->FindSubView(kTimeFieldId)) : nullptr;
    if (auto* ruler = dynamic_cast<TTimeRulerView*>(fRuler)) ruler->SetModule(this);
}

void TimeLineModule::RedrawTimePanes(bool trackArea, bool ruler) {
    // A pane not asked for goes into the list as null and is skipped, as is one that was not
    // found.
    for (KView* view : {trackArea ? fTrackArea : nullptr, ruler ? fRuler : nullptr})
        if (view) {
            view->AdjustFrames();
            view->InvalidateAll();
            // A pane that cannot draw now keeps its invalidation and is drawn later.
            if (view->CanDrawNow()) view->DrawNow();
        }
}

// Menus, commands, activation -------------------------------------------------------------------------

void TimeLineModule::SetupMenus() {
    if (ITimeLineComponent* component = GetComponent()) component->SetupMenus();
    // Enabled after the component's set-up, so that nothing done there leaves the three tools off.
    for (const int16_t tool : {int16_t(9400), int16_t(9401), int16_t(9402)}) EnableTool(tool, true);
}

bool TimeLineModule::DoCommand(int32_t command) {
    if (KApplication* application = GetApplication()) application->SetupMenusNow();
    TScene* scene = GetScene();
    switch (command) {
    case kOpenTimeControllerCommand:
    case kOpenTimeControllerCommand2:
        // Only shows a controller that exists; without one the command still counts as handled.
        if (TTimeControllerWindow* controller = GetTimeControllerWindow()) {
            controller->SetShown(true, true);
            controller->Select();
        }
        return true;
    case kTimeLineQuietCommand:
        return true;
    case kTreeDownCommand:
    case kTreeRightCommand: {
        if (GetDisplayMode() != 3) return true;
        // The hierarchy takes this window over.
        const int32_t mode = command == kTreeRightCommand ? 1 : 0;
        HierPrefs prefs;
        // Preferences that could not be read are not written back, since the record would hold
        // nothing but defaults and these two fields.
        if (ReadHierPrefs(prefs)) {
            prefs.displayMode = mode;
            prefs.timeLineFlag = 0;
            WriteHierPrefs(prefs);
        }
        ListWindowFamily = kHierarchyModule;
        TDocumentManager* manager = GetDocumentManager();
        KWindow* window = GetWindow();
        if (!manager || !window) return true;
        TModuleRequest request;
        request.window = window;
        request.family = kHierarchyModule;
        request.object = GetAttachedNode();
        // Taken before the window changes modules; it is what the hierarchy refreshes when it has
        // no root of its own.
        TSceneNode* object = GetAttachedNode();
        AddRef(); // this module leaves its window: keep it until the end of this command
        manager->OpenModule(request);
        // Looked up again through the window, which now belongs to another module than this one.
        auto* hierarchy = dynamic_cast<HierModule*>(manager->FindModuleOfWindow(window));
        if (auto* document = dynamic_cast<KDocument*>(window->GetDocument())) {
            TString255 name;
            document->GetName(name);
            window->SetTitleName(name);
        }
        const TTimeOptions shown{2};
        // `scene` was read at the start of the command, while this module still had its window.
        // Option 2 asks listeners to redraw their tracks.
        if (scene) BroadcastTimeChange(scene, shown);
        if (hierarchy) {
            hierarchy->SetDisplayMode(mode);
            hierarchy->Activate(true);
            hierarchy->Refresh(hierarchy->GetRootNode() ? hierarchy->GetRootNode() : object);
        }
        // Balances the AddRef above and may delete this module, so nothing of it is used
        // afterwards. No return may be put between the two calls.
        Release();
        return true;
    }
    case kBakeKeysCommand: {
        // Only a scene with a render session and exactly one selected node has a node to bake.
        TSelection* selection = GetSelection();
        // The same conditions as in the command's constructor, tested first so that the user is
        // not asked about a bake that would do nothing.
        if (!SessionOf(scene) || !selection || !selection->HasSingle()) return true;
        HierPrefs prefs;
        const bool hasPrefs = ReadHierPrefs(prefs);
        const bool confirmed = AlertWithSkip(kBakeKeysAlert, hasPrefs ? &prefs.skipAlert9323 : nullptr);
        // Written before the answer is looked at, so that a choice to skip the alert is kept even
        // when the bake is declined.
        if (hasPrefs) WriteHierPrefs(prefs);
        if (!confirmed) return true;
        if (KCommandHandler* handler = GetCommandHandler())
            handler->PostCommand(new TBakeKeysCommand(handler, scene, selection));
        return true;
    }
    case kDivisionsCommand:
        if (DivisionsDialog(*this)) Refresh(nullptr);
        return true;
    case kFrameModeCommand: {
        TRenderSession* session = SessionOf(scene);
        if (!session) return true;
        // Mode 0 becomes 1 and every other mode becomes 0.
        session->SetFrameMode(session->GetFrameMode() == 0 ? 1 : 0);
        if (KWindow* window = GetWindow())
            if (KContentHandler* document = window->GetDocument())
                document->Changed(kFrameModeCommand, nullptr);
        // 5 is 1 + 4: the ruler is redrawn and the current time shown, but the tracks are not
        // asked for. Notify finds the new mode by comparing the session's with the time field's,
        // so the session must be changed before this broadcast.
        const TTimeOptions changed{5};
        BroadcastTimeChange(scene, changed);
        return true;
    }
    default: {
        ITimeLineComponent* component = GetComponent();
        if (!component) return HierModule::DoCommand(command);
        KCommandHandler* handler = GetCommandHandler();
        // The component sees the commands not handled above, and can pass one on to the hierarchy
        // through the callback table. Its nonzero answer means handled.
        return CallInComponent(this, [&] { return component->DoCommand(handler, command) != 0; });
    }
    }
}

bool TimeLineModule::Activate(bool active) {
    const bool answer = HierModule::Activate(active);
    // The component hears only of activation, after the hierarchy has done its part; the answer is
    // the hierarchy's alone.
    if (ITimeLineComponent* component = active ? GetComponent() : nullptr)
        CallInComponent(this, [&] { component->Activated(); });
    return answer;
}

// Notices and messages ---------------------------------------------------------------------------------

void TimeLineModule::Notify(TScene* scene, int32_t notice, intptr_t data) {
    TScene* shown = GetScene();
    switch (static_cast<uint32_t>(notice)) {
    case 50:
    case 52:
    case 53:
    case 0x80000010:
    case 0x80000016:
    case 0x80000032:
    case 0x8000003c: {
        TRenderSession* session = SessionOf(shown);
        // While the session plays, or without one, these notices are dropped entirely, the reload
        // of the settings window included.
        if (!session || session->IsPlaying()) return;
        Refresh(nullptr);
        if (static_cast<uint32_t>(notice) == 0x8000003c)
            if (KWindow* window = GetWindow())
                if (auto* document = dynamic_cast<TSceneDocument*>(window->GetDocument()))
                    document->ReloadSceneSettingsWindow();
        return;
    }
    case 0x80000024: {
        // A notice without a scene is meant for everybody. One that names a scene must name the
        // shown one or the document's.
        if (!shown || (scene && scene != shown && scene != GetDocumentScene())) return;
        const auto* record = reinterpret_cast<const TTimeOptions*>(data);
        TRenderSession* session = SessionOf(shown);
        if (fTimeField) {
            if (session) {
                fTimeField->SetFramesPerSecond(session->GetFrameRate(), false);
                // The time field's mode stands for what is on screen: only a difference from the
                // session changes field and ruler and redraws the ruler.
                if (session->GetFrameMode() != fTimeField->GetFrameMode()) {
                    fTimeField->SetFrameMode(session->GetFrameMode(), true);
                    if (auto* ruler = dynamic_cast<TTimeRulerView*>(fRuler))
                        ruler->SetFrameMode(session->GetFrameMode(), true);
                    RedrawTimePanes(false, true);
                }
            }
            // Set only when different, so a time ChangeTime has already put into the field is not
            // set twice.
            if (fTimeField->GetTime() != shown->GetTime()) fTimeField->SetTime(shown->GetTime(), true);
        }
        if (TTimeControllerWindow* controller = GetTimeControllerWindow()) controller->Update();
        // A notice without a record counts as no flags: field and controller follow, but no redraw
        // is asked for. With flags 7 the tracks, the ruler and the current time are all handled.
        const uint32_t flags = record ? record->options : 0;
        if (flags & 0x2) {
            RedrawTimePanes(true, false);
            if (KWindow* window = GetWindow())
                if (auto* document = dynamic_cast<TSceneDocument*>(window->GetDocument()))
                    document->ReloadSceneSettingsWindow();
        }
        if (flags & 0x4) RedrawTimePanes(false, true);
        if (flags & 0x6) ShowCurrentTime();
        return;
    }
    default:
        HierModule::Notify(scene, notice, data);
    }
}

void TimeLineModule::ShowCurrentTime() {
    TScene* scene = GetScene();
    if (!scene || !fRuler) return;
    // Brings the current time into view. Inside the visible part a redraw of both panes is enough;
    // outside it they are scrolled.
    const int32_t x = TimeToPixel(scene->GetTime());
    const Rect32 visible = fRuler->GetVisibleRect();
    if (x >= visible.left && x <= visible.right) {
        RedrawTimePanes(true, true);
        return;
    }
    // Leaves the time 25 pixels inside the edge it came from the far side of. With 1000 to 1400
    // visible, x = 1600 gives 575, so the view starts at 1575; x = 800 gives -575, so it ends at
    // 825.
    const int32_t dx = x > visible.right ? x - visible.left - 25 : x - visible.right + 25;
    // Both panes move by the same distance, or the ruler would no longer match the tracks below
    // it.
    ScrollHorizontally(fRuler, dx);
    ScrollHorizontally(fTrackArea, dx);
    Refresh(GetRootNode());
}

intptr_t TimeLineModule::HandleMessage(OSType message, intptr_t data) {
    TSelection* selection = GetSelection();
    switch (message) {
    case HierMessage::kTreeContextMenu: {
        // The menu follows the number of selected nodes: none, one or several. A single node gets
        // the time line's own menu only when animation is available.
        const int32_t count = selection ? selection->Count() : 0;
        if (count == 0) return kTimeLineTreeMenu;
        if (count == 1) return IsAnimationAvailable() ? kTimeLineNodeMenu : kHierNodeMenu;
        return kHierNodesMenu;
    }
    case HierMessage::kMasterContextMenu:
        return selection && selection->FirstSelectedMaster() ? kHierMasterMenu : kHierEmptyMenu;
    default:
        return HierModule::HandleMessage(message, data);
    }
}

void TimeLineModule::SelectionChanged() {
    HierModule::SelectionChanged();
    if (KView* tree = GetTreeView()) tree->InvalidateAll();
}

// Refresh and the track hooks ----------------------------------------------------------------------------

void TimeLineModule::Refresh(TSceneNode* node) {
    // During a hold neither the extent nor the panes are touched; ChangeTime uses this to gather
    // the refreshes of one time change.
    if (GetRefreshHold() != 0) {
        HierModule::Refresh(node); // remembers the node
        return;
    }
    HierModule::Refresh(node);
    // Computed after the hierarchy's refresh, whose layout gives the height, and before the
    // redraw, which adjusts the frames. The width reaches 10 pixels past the last time.
    fTrackExtent = {GetContentHeight(), TimeToPixel(kTimeLineMaxTime) + 10};
    RedrawTimePanes(true, true);
}

void TimeLineModule::GetNodeRowExtent(TSceneNode* owner, Point32& size, int32_t& rows) {
    ITimeLineComponent* component = GetComponent();
    IAnimation* item = owner ? owner->GetAnimation() : nullptr;
    if (!component || !item) return HierModule::GetNodeRowExtent(owner, size, rows);
    const int32_t point[2] = {size.v, size.h};
    // Top, left, bottom, right, preset to one row of 16 pixels and no width, in case the component
    // leaves it alone.
    int32_t extent[4] = {size.v, size.h, size.v + 16, size.h};
    component->GetRowExtent(item, point, extent);
    // Whole rows only, and at least one: a height of 48 gives 3, 40 gives 2 and 0 gives 1. `size`
    // comes in as the position and leaves with its `h` as the width.
    rows = std::max((extent[2] - extent[0]) / 16, int32_t(1));
    size.h = extent[3] - extent[1];
}

void TimeLineModule::DrawNodeTracks(KPort* port, const Rect32& area, TSceneNode* owner, bool highlighted) {
    ITimeLineComponent* component = GetComponent();
    IAnimation* item = owner ? owner->GetAnimation() : nullptr;
    if (!component || !item) return HierModule::DrawNodeTracks(port, area, owner, highlighted);
    HierNodeData* record = GetNodeData(owner);
    if (!port || !record) return;
    // The node's own row; its value rows follow below it, from where the tracks hit test counts
    // them (18 pixels right of the record).
    const Point32 at = record->GetLocation();
    // Top, left, bottom, right. The right edge is kept from falling left of the start, so a narrow
    // area gives an empty row, not a negative width.
    const int32_t firstRow[4] = {at.v, at.h + 18, at.v + 16, std::max(area.right, at.h + 18)};
    // Lives only for this call; the component may draw through it but not keep it.
    TPortInterface drawing(*port);
    component->DrawItemTracks(item, &drawing, firstRow, highlighted ? 1 : 0);
}

bool TimeLineModule::AreNodeTracksOpen(TSceneNode* owner) {
    ITimeLineComponent* component = GetComponent();
    IAnimation* item = owner ? owner->GetAnimation() : nullptr;
    // As in the other track hooks, a node without animation, or a module without component, is
    // left to the hierarchy.
    if (!component || !item) return HierModule::AreNodeTracksOpen(owner);
    return component->AreTracksOpen(item) != 0;
}

void TimeLineModule::SetNodeTracksOpen(TSceneNode* owner, bool open) {
    ITimeLineComponent* component = GetComponent();
    IAnimation* item = owner ? owner->GetAnimation() : nullptr;
    if (!component || !item) return HierModule::SetNodeTracksOpen(owner, open);
    component->SetTracksOpen(item, open ? 1 : 0);
}

void TimeLineModule::ClickNodeTracks(TSceneNode* owner, Point32 point, KEvent& event, bool flag) {
    ITimeLineComponent* component = GetComponent();
    IAnimation* item = owner ? owner->GetAnimation() : nullptr;
    if (!component || !item) return HierModule::ClickNodeTracks(owner, point, event, flag);
    HierNodeData* data = GetNodeData(owner);
    KView* tree = GetTreeView();
    if (!data || !tree) return;
    const TimeLineEvent record = MakeTimeLineEvent(event);
    // From the top of the node's own row; the tree pane takes the drag the press may start.
    const int32_t at[2] = {point.v - data->GetLocation().v, point.h};
    component->ClickItemTracks(tree, item, at, &record, int16_t(event.fClickCount));
}

void TimeLineModule::DeselectAll(bool a, bool b, bool doIt) {
    HierModule::DeselectAll(a, b, doIt);
    // Told after the hierarchy has emptied the selection. The component's own EmptySelection
    // request comes through here too, so it hears these calls while still inside its request.
    if (ITimeLineComponent* component = GetComponent()) {
        component->SelectionEmptied(b ? 1 : 0);
        component->SelectionEmptiedAgain(b ? 1 : 0);
    }
}

void TimeLineModule::SelectNodeParameterOf(TSceneNode* node, int32_t parameter) {
    // Opens the hierarchy's parameter selection to the callback table.
    SelectNodeParameter(node, parameter);
}

void TimeLineModule::SelectMasterParameterOf(TMaster* master, int32_t parameter) {
    SelectMasterParameter(master, parameter);
}

// Time ----------------------------------------------------------------------------------------------------

void TimeLineModule::ChangeTime(int32_t time, const TTimeOptions* record) {
    TScene* scene = GetScene();
    if (!scene || !record) return;
    const uint32_t flags = record->options;
    const bool unchanged = time == scene->GetTime();
    // Bits 0x80 and 0x10 run the scene even at the same time. Flags 7 with an unchanged time only
    // redraw; 144 evaluates again.
    if ((flags & 0x90) != 0 || !unchanged) {
        {
            // The hold is released on every path.
            struct THold {
                explicit THold(HierModule& module) : fModule(module) { fModule.BeginRefreshHold(); }
                ~THold() { fModule.EndRefreshHold(); }
                HierModule& fModule;
            } hold(*this);
            // The field goes first, so that the scene's notice finds it already at the new time.
            SetControllerTime(time);
            scene->SetTime(time, record);
        }
        // Sent after the hold has ended, so listeners can refresh at once. Bit 0x80 is needed for
        // it; 0x10 alone runs the scene without this extra broadcast.
        if ((flags & 0x80) != 0 && unchanged) BroadcastTimeChange(scene, *record);
        return;
    }
    // Nothing to evaluate: bit 0x2 redraws the tracks and 0x4 the ruler.
    RedrawTimePanes((flags & 0x2) != 0, (flags & 0x4) != 0);
}

int32_t TimeLineModule::TimeToPixel(int32_t time) {
    ITimeLineComponent* component = GetComponent();
    // The component owns the scale; without one every time lies at pixel 0, and PixelToTime
    // answers 0 likewise.
    return component ? component->TimeToPixel(time) : 0;
}

int32_t TimeLineModule::PixelToTime(int32_t x, bool round) {
    ITimeLineComponent* component = GetComponent();
    return component ? component->PixelToTime(x, round ? 1 : 0) : 0;
}

void TimeLineModule::DrawTimeMarker(int32_t time, bool feedback) {
    const int32_t x = TimeToPixel(time);
    for (KView* view : {fTrackArea, fRuler}) {
        // A pane that is missing or cannot take the focus gets no line, and the other is still
        // drawn. The focus must come before the points are converted and drawn.
        KPort* port = view && view->Focus(true, nullptr) ? view->GetPort() : nullptr;
        if (!port) continue;
        // The line spans the pane's whole extent, not just the part in view, at the same x in both
        // panes.
        const Rect32 extent = view->GetExtent();
        port->SetPen(feedback ? 3 : 4, 0, 1, kTimeMarkerColour.red, kTimeMarkerColour.green,
                     kTimeMarkerColour.blue);
        const Point16 top = view->ViewToPortPoint({extent.top, x});
        const Point16 bottom = view->ViewToPortPoint({extent.bottom, x});
        port->MoveTo(top.h, top.v);
        port->LineTo(bottom.h, bottom.v);
    }
}

void TimeLineModule::ScrollToTime(int32_t pixel, int32_t time) {
    // Puts `time` where `pixel` is now: if it lies at 450 and `pixel` is 300, both panes scroll by
    // 150.
    const int32_t dx = TimeToPixel(time) - pixel;
    ScrollHorizontally(fRuler, dx);
    ScrollHorizontally(fTrackArea, dx);
}

void TimeLineModule::SetControllerTime(int32_t time) {
    // This is the module's own time field; the floating controller follows through Notify.
    if (fTimeField) fTimeField->SetTime(time, true);
}

// Registration -----------------------------------------------------------------------------------------

TExternalComponent* NewTimeLineModule() {
    return new TimeLineModule;
}

TimeLineModule* AsTimeLineModule(ModuleBase* module) {
    // Null for a module of another class and for null itself.
    return dynamic_cast<TimeLineModule*>(module);
}

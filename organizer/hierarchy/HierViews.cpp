// organizer/hierarchy/HierViews.cpp - the hierarchy window's views and the master pane's
// trackers.
#include "organizer/hierarchy/HierViews.h"

#include "app/TSceneDocument.h"
#include "app/TDocumentManager.h"
#include "controls/BusyCursor.h"
#include "controls/KStaticText.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KIconCache.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "organizer/hierarchy/HierDragDrop.h"
#include "organizer/hierarchy/HierModule.h"
#include "organizer/hierarchy/HierNodeData.h"
#include "scene/ParameterName.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene/TTimeManager.h"
#include "scene_view/TViewPane.h"

#include <algorithm>

namespace {

// Draws the hierarchy window's tree, master and effects panes and turns mouse input there into
// selection changes, drags and module calls. The panes look up a HierModule and take the display
// mode from it: below 2 they show icons or cells, from 2 up they show list rows. The master pane
// works from item points stored by its layout step, so drawing, hit testing and the rubber band
// agree on where a master lies. Its two trackers are posted to the module's command handler and
// work from there. The tab view tells the module which pane is on show. The registrations below
// let RegisterHierViewClasses make these classes known.
TRegisteredClass<THView> gTreeViewClass("THView");
TRegisteredClass<THCIconView> gMasterViewClass("THCIconView");
TRegisteredClass<THEView> gEffectsViewClass("THEView");
TRegisteredClass<HierWindow> gHierWindowClass("HierWindow");
TRegisteredClass<THierPrefsView> gPrefsViewClass("THierPrefsView");
TRegisteredClass<THierarchyTabView> gTabViewClass("THierarchyTabView");

constexpr int32_t kMasterIconSide = 28;
// Both the step from one master to the next in mode 1 and the widest a name is drawn under its
// icon, so names in neighbouring columns do not run into each other.
constexpr int32_t kMasterColumn = 55;
constexpr int32_t kListRow = 16;
constexpr int32_t kListNameWidth = 150;
constexpr int32_t kNameLine = 13;
/// The UI icon family's marks: tracks unfolded, folded, a list item.
constexpr int16_t kTracksOpenMark = 3, kTracksFoldedMark = 4, kListItemMark = 5;

int16_t UIIconBase() {
    return GetUIDefaults().value3;
}

// Points and rectangles list the vertical value first. A drag from {50, 10} up and right to {20,
// 90} gives top 20, left 10, bottom 50, right 90, whichever way the mouse went.
Rect32 Normalised(Point32 a, Point32 b) {
    return {std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}

// The comparisons are strict, so rectangles that only share an edge do not meet. A band of no
// width or height still meets a box when it lies inside the box's edges.
bool Meets(const Rect32& a, const Rect32& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The coordinates are narrowed to 16 bits for the port, so the rectangle must lie within -32768 to
// 32767.
void FrameWithDottedPen(KPort& port, const Rect32& r) {
    port.SetPenState(3, 1, 1, kBlackRGB);
    port.FrameRect(Rect16{int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)});
}

/// What turns a point of `view` into a screen point.
Point32 ScreenOffsetOf(KView& view) {
    // The view's own origin is taken to window coordinates first and the window's frame origin
    // added after that: {20, 5} in a window whose frame starts at top 100, left 200 gives {120,
    // 205}. Without a window the offset stays a window point.
    Point32 offset = view.ViewToWindowPoint({0, 0});
    if (KWindow* window = view.GetWindow()) {
        const Rect32 frame = window->GetFrame();
        offset = {offset.v + frame.top, offset.h + frame.left};
    }
    return offset;
}

TSelection* SelectionOf(HierModule* module) {
    return module ? module->GetSelection() : nullptr;
}

} // namespace

// The result is the sum of what the single registrations return.
int32_t RegisterHierViewClasses() {
    int32_t count = 0;
    for (KClassCreator* creator :
         std::initializer_list<KClassCreator*>{&gEffectsViewClass, &gMasterViewClass, &gTreeViewClass,
                                               &gPrefsViewClass, &gHierWindowClass, &gTabViewClass})
        count += RegisterClassCreator(creator);
    return count;
}

// Gives null at each step that fails: no view, a view in no window, a window that is not a shell
// window, or one whose owner is another kind of module. Callers have to test the result.
HierModule* FindOwningHierModule(KView* view) {
    auto* window = dynamic_cast<TShellWindow*>(view ? view->GetWindow() : nullptr);
    return window ? dynamic_cast<HierModule*>(TShellWindow::GetOwnerOf(window)) : nullptr;
}

int32_t GetMasterCellSize() {
    // Worked out on the first call and kept for the rest of the run, so a later change of the
    // dialog font does not alter it. Without dialog units it is 31 + 13 = 44.
    static const int32_t size = [] {
        int32_t unused = 0, line = kNameLine;
        if (UseDialogUnits()) ScaleToDialogFont(unused, line);
        return 31 + line;
    }();
    return size;
}

// The base ------------------------------------------------------------------------------------------

THierBaseView::THierBaseView() {
    fFontSpec.ReadTextStyle(kHierTextStyle);
}

HierModule* THierBaseView::GetModule() {
    return FindOwningHierModule(this);
}

// Sets the font as well as the colour, so it has to run before text is measured and not only
// before it is drawn; TextWidth depends on the port's font.
void THierBaseView::PrepareText(KPort& port) {
    port.SetFont(fFontSpec);
    port.SetTextColor(GetUIDefaults().buttonText);
}

// On false the frame is left as it was and the caller works out its own size. In list modes the
// content extent is already in pixels, and the frame fills at least the surrounding view: content
// 300 high in a view 200 high gives max(200, 325) = 325.
bool THierBaseView::CalcListFrame(HierModule& module, Rect32& frame) {
    if (module.GetDisplayMode() < 2) return false;
    const Rect32 extent = GetSuperView() ? GetSuperView()->GetExtent() : GetExtent();
    frame.right = frame.left + std::max(extent.right - extent.left, module.GetContentWidth() + 10);
    frame.bottom = frame.top + std::max(extent.bottom - extent.top, module.GetContentHeight() + 25);
    return true;
}

// The tree pane ---------------------------------------------------------------------------------------

void THView::Open() {
    KView::Open();
    if (HierModule* module = GetModule()) module->Refresh(module->GetRootNode());
}

// The pane claims every point for itself, so its mouse and drop methods get the whole area.
KView* THView::FindViewAt(OSType, Point32, void*) {
    return this;
}

int32_t THView::GetContextMenuID() {
    HierModule* module = GetModule();
    // A module that answers 0, or no module at all, leaves the choice of menu to the base class.
    const intptr_t menu = module ? module->HandleMessage(HierMessage::kTreeContextMenu, 0) : 0;
    return menu ? int32_t(menu) : KView::GetContextMenuID();
}

void THView::Draw(KPort& port, const Rect32& area) {
    PrepareText(port);
    if (HierModule* module = GetModule()) module->RedrawRect(reinterpret_cast<intptr_t>(&port), area);
}

bool THView::DoMouseDown(Point32 point, KEvent& event, void*) {
    if (HierModule* module = GetModule()) module->DoMouseDown(point, event);
    return true;
}

void THView::CalcFrame(Rect32& frame) {
    HierModule* module = GetModule();
    if (!module) return KView::CalcFrame(frame);
    if (CalcListFrame(*module, frame)) return;
    const Rect32 extent = GetSuperView() ? GetSuperView()->GetExtent() : GetExtent();
    // Outside the list modes the tree's content extent counts cells, so it is multiplied by the
    // cell size before the margin is added. A content width of 4 with cells 60 wide needs 4 * 60 +
    // 65 = 305.
    frame.right = frame.left + std::max(extent.right - extent.left,
                                        module->GetContentWidth() * module->GetCellWidth() + 65);
    frame.bottom = frame.top + std::max(extent.bottom - extent.top,
                                        module->GetContentHeight() * module->GetCellHeight() + 45);
}

void THView::SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) {
    KView::SuperViewResized(oldFrame, newFrame, invalidate);
    // The frame depends on the super view's extent, so it is worked out again after the base class
    // has handled the new size.
    AdjustFrames();
}

namespace {

/// `candidate` when it accepts one of `flavors` (its choice in `out`); else it is deleted.
KObject* KeepIfAccepted(KDropTarget* candidate, const TPointerList& flavors, OSType& out) {
    if (candidate && candidate->ChooseFlavor(flavors, out)) return candidate;
    delete candidate;
    return nullptr;
}

} // namespace

KObject* THView::MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) {
    return KeepIfAccepted(FindDropCandidate(point), flavors, out);
}

// Tries the nodes themselves first, then the gaps beside them, and ends with the root, so any
// point gives a candidate as long as there is a root. The caller owns the new object;
// MakeDropTarget passes it to KeepIfAccepted, which deletes a refused one.
KDropTarget* THView::FindDropCandidate(Point32 point) {
    HierModule* module = GetModule();
    TSceneNode* root = module ? module->GetRootNode() : nullptr;
    if (!root) return nullptr;
    if (TSceneNode* node = module->FindNodeAt(point, true))
        return new HierNodeDropTarget(this, node, *module, false, true, false);
    // The walk starts after the root, so the root's own gaps are not tested, and nodes without a
    // display record are passed over because they have no boxes to test.
    for (TSceneNode* node = module->NextShownNode(root); node; node = module->NextShownNode(node)) {
        HierNodeData* record = module->GetNodeData(node);
        if (!record) continue;
        // The after box counts only for a node with no next sibling, and the drop then goes to the
        // parent, which puts the item behind its last child. Between two siblings, the before box
        // of the second one serves.
        if (!node->NextSibling() && record->GetAfterBox().ContainsPoint(point))
            return new HierNodeDropTarget(this, node->GetParentNode(), *module, false, false, false);
        if (record->GetBeforeBox().ContainsPoint(point))
            return new HierNodeDropTarget(this, node, *module, true, false, false);
    }
    return new HierNodeDropTarget(this, root, *module, false, true, true);
}

// The master pane -----------------------------------------------------------------------------------

KView* THCIconView::FindViewAt(OSType, Point32, void*) {
    return this;
}

void THCIconView::SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) {
    KView::SuperViewResized(oldFrame, newFrame, invalidate);
    AdjustFrames();
}

void THCIconView::CalcFrame(Rect32& frame) {
    // The module given by SetScene comes first; the search through the window covers the time
    // before that call.
    HierModule* module = fModule ? fModule : GetModule();
    if (!module) return KView::CalcFrame(frame);
    if (CalcListFrame(*module, frame)) return;
    const Rect32 extent = GetSuperView() ? GetSuperView()->GetExtent() : GetExtent();
    frame.right =
        frame.left + std::max(extent.right - extent.left, module->GetContentWidth() + kMasterColumn);
    frame.bottom =
        frame.top + std::max(extent.bottom - extent.top, module->GetContentHeight() + GetMasterCellSize());
}

void THCIconView::SetScene(TScene* scene, HierModule* module) {
    fScene = scene;
    fModule = module;
    Layout();
}

// Rebuilds the item points and the drawn selection states from the scene. Both are snapshots, so
// this has to run again when masters are added or removed or the display mode changes. Without a
// module both stay empty and CountItems gives 0.
void THCIconView::Layout() {
    fPoints.clear();
    fDrawnSelected.clear();
    if (!fModule) return;
    const int32_t mode = fModule->GetDisplayMode();
    const int32_t cell = GetMasterCellSize();
    Point32 at = mode < 2 ? Point32{10, 25} : Point32{9, 22};
    const int32_t count = fScene ? fScene->GetMasterCount() : 0;
    for (int32_t i = 1; i <= count; ++i) {
        fPoints.push_back(at);
        TMaster* master = fScene->GetMaster(i);
        fDrawnSelected.push_back(master->IsSelected() ? 1 : 0);
        switch (mode) {
        case 0:
            at.v += cell;
            break;
        case 1:
            at.h += kMasterColumn;
            break;
        case 2:
            at.v += kListRow;
            break;
        // In this mode a master takes as many rows as the module reports. At least one is used, so
        // a count of 0 cannot put two masters on the same point.
        default: {
            Point32 size{0, 0};
            int32_t rows = 1;
            fModule->GetNodeRowExtent(nullptr, size, rows);
            at.v += kListRow * std::max(rows, int32_t(1));
        }
        }
    }
    // One point more than there are masters marks the end of the list; CountItems takes it off
    // again. In mode 0 with cells of 44, two masters give tops 10 and 54 and the end point 98,
    // which is also the content height.
    fPoints.push_back(at);
    const int32_t height = mode == 1 ? cell : at.v;
    const int32_t width = mode == 0 ? kMasterColumn : mode == 1 ? at.h : kListNameWidth;
    fModule->SetContentExtent(width, height);
}

int32_t THCIconView::CountItems() const {
    return fPoints.empty() ? 0 : int32_t(fPoints.size()) - 1;
}

Point32 THCIconView::GetItemPoint(int32_t index) const {
    // The end point counts as valid here, so an index one past the last item gives the place where
    // the next one would go. Other indexes out of range give {0, 0}.
    if (index < 1 || index > int32_t(fPoints.size())) return {0, 0};
    return fPoints[size_t(index - 1)];
}

Rect32 THCIconView::GetIconBox(int32_t index) const {
    // List modes have no icon box. Callers test for the empty rectangle and use the name box
    // instead.
    if (!fModule || fModule->GetDisplayMode() >= 2) return {};
    const Point32 at = GetItemPoint(index);
    return {at.v, at.h, at.v + kMasterIconSide, at.h + kMasterIconSide};
}

Rect32 THCIconView::GetNameBox(int32_t index) const {
    const Point32 at = GetItemPoint(index);
    if (!fModule) return {};
    const int32_t mode = fModule->GetDisplayMode();
    // This is the area that takes clicks, fixed in size whatever the name's width. For an item at
    // {10, 25} it is top 38, left 17, bottom 54, right 62, directly below the 28-pixel icon.
    if (mode < 2) return {at.v + 28, at.h - 8, at.v + 44, at.h + 37};
    // Mode 3 moves the name 14 pixels right to make room for the fold mark: with items at 22 the
    // name starts at 36 and the mark covers 22 to 33.
    const int32_t shift = mode == 3 ? 14 : 0;
    return {at.v, at.h + shift, at.v + kListRow, at.h + shift + kListNameWidth};
}

// Returns a 1-based index, or 0 when no icon or name is hit.
int32_t THCIconView::FindMasterAt(Point32 point) const {
    for (int32_t i = 1; i <= CountItems(); ++i) {
        const Rect32 icon = GetIconBox(i);
        if (!icon.IsEmpty() && icon.ContainsPoint(point)) return i;
        if (GetNameBox(i).ContainsPoint(point)) return i;
    }
    return 0;
}

void THCIconView::DrawMaster(KPort& port, int32_t index) {
    // The index is checked against the scene as well as the layout, since masters may have been
    // removed since the points were stored.
    if (!fScene || index < 1 || index > CountItems() || index > fScene->GetMasterCount()) return;
    TMaster* master = fScene->GetMaster(index);
    const bool selected = master->IsSelected();
    TString255 name;
    master->GetName(name);
    PrepareText(port);
    KIconCache& icons = GetIconCache();
    if (fModule->GetDisplayMode() < 2) {
        if (const int16_t icon = master->GetIconId(); icon > 0) {
            const Rect16 box = ViewToPortRect(GetIconBox(index));
            if (selected)
                icons.DrawIconVariant2(port, box, icon);
            else
                icons.DrawIcon(port, box, icon, false);
        }
        // The name centred under the icon in the 55-pixel column; wider names are cut to it.
        const Point32 at = GetItemPoint(index);
        int32_t unused = 0, line = kNameLine;
        if (UseDialogUnits()) ScaleToDialogFont(unused, line);
        const int32_t width = port.TextWidth(name);
        // The column is centred on the icon: for an item at 25 the middle is 25 + 14 = 39 and the
        // column runs from 39 - 27 = 12 to 67. A name 30 wide then goes from 24 to 54.
        const int32_t columnLeft = at.h + kMasterIconSide / 2 - kMasterColumn / 2;
        Rect32 box{at.v + 30, columnLeft, at.v + 30 + line, columnLeft + kMasterColumn};
        if (width < kMasterColumn) {
            box.left = at.h + kMasterIconSide / 2 - width / 2;
            box.right = box.left + width;
        }
        port.DrawText(ViewToPortRect(box), name, 0, 2);
        return;
    }
    Rect32 box = GetNameBox(index);
    // The box is cut to the text plus 4 pixels, so that the inversion covers the name and not the
    // whole 150-pixel row. The inversion has to follow the text, because it flips what is already
    // drawn.
    box.right = box.left + port.TextWidth(name) + 4;
    port.DrawText(ViewToPortRect(box), name, 0, 1 | 2);
    if (selected) port.InvertRect(ViewToPortRect(box));
    // DoMouseDown builds its fold box from the name box with the same offsets; change both
    // together or clicks will miss the mark.
    const Rect32 mark{box.top, box.left - 14, box.top + 11, box.left - 3};
    if (fModule->GetDisplayMode() == 2) {
        icons.DrawIcon(port, ViewToPortRect(mark), UIIconBase() + kListItemMark, false);
    } else {
        const bool open = fModule->AreNodeTracksOpen(nullptr);
        icons.DrawIcon(port, ViewToPortRect(mark),
                       UIIconBase() + (open ? kTracksOpenMark : kTracksFoldedMark), false);
    }
}

void THCIconView::Draw(KPort& port, const Rect32&) {
    if (!fScene || !fModule) return;
    for (int32_t i = 1; i <= CountItems(); ++i) DrawMaster(port, i);
}

// Brings one master's look up to date with its selection state without drawing the whole pane. The
// state is read from the master itself, so the selection has to be changed before the call.
void THCIconView::RedrawMaster(int32_t index) {
    if (!fScene || !fModule || index < 1 || index > CountItems()) return;
    const bool selected = fScene->GetMaster(index)->IsSelected();
    fDrawnSelected[size_t(index - 1)] = selected ? 1 : 0;
    KPort* port = GetPort();
    if (!port || !Focus(true, nullptr)) return;
    if (fModule->GetDisplayMode() < 2) {
        Rect32 frame = GetIconBox(index);
        // The selection frame lies two pixels outside the icon: an icon box of {10, 25, 38, 53}
        // gives {8, 23, 40, 55}. Drawing it in white removes it from a master no longer selected,
        // and the pen is reset afterwards so that later drawing does not inherit the thick one.
        frame.Inset({-2, -2});
        port->SetPenState(4, 0, 2, selected ? kBlackRGB : kWhiteRGB);
        port->FrameRect(ViewToPortRect(frame));
        port->SetPenState(0, 0, 1, kBlackRGB);
        PrepareText(*port);
        if (const int16_t icon = fScene->GetMaster(index)->GetIconId(); icon > 0) {
            if (selected)
                GetIconCache().DrawIconVariant2(*port, ViewToPortRect(GetIconBox(index)), icon);
            else
                GetIconCache().DrawIcon(*port, ViewToPortRect(GetIconBox(index)), icon, false);
        }
        return;
    }
    DrawMaster(*port, index);
}

// Catches up with selection changes made outside this pane by comparing each master with the state
// last recorded. Masters changed through SetMasterSelected are already recorded by RedrawMaster
// and are not drawn twice. The smaller count keeps the loop within both the scene and the stored
// points.
void THCIconView::RedrawChangedMasters() {
    if (!fScene) return;
    const int32_t count = std::min(CountItems(), fScene->GetMasterCount());
    for (int32_t i = 1; i <= count; ++i)
        if ((fScene->GetMaster(i)->IsSelected() ? 1 : 0) != fDrawnSelected[size_t(i - 1)]) RedrawMaster(i);
}

// Changes go through the module's selection object and not to the master directly, and nothing
// happens when the module has no selection. The redraw comes last because it reads the new state
// back from the master.
void THCIconView::SetMasterSelected(int32_t index, bool selected) {
    TSelection* selection = SelectionOf(fModule);
    if (!selection || !fScene || index < 1 || index > fScene->GetMasterCount()) return;
    TMaster* master = fScene->GetMaster(index);
    if (selected)
        selection->AddMaster(master);
    else
        selection->RemoveMaster(master);
    RedrawMaster(index);
}

void THCIconView::DeselectAllMasters() {
    if (!fScene) return;
    for (int32_t i = 1; i <= fScene->GetMasterCount() && i <= CountItems(); ++i)
        if (fScene->GetMaster(i)->IsSelected()) SetMasterSelected(i, false);
}

bool THCIconView::DoMouseDown(Point32 point, KEvent& event, void*) {
    if (!fScene || !fModule) return true;
    const bool shift = event.IsShiftKeyDown();
    const int32_t mode = fModule->GetDisplayMode();
    const int32_t index = FindMasterAt(point);

    // 1. The time line's fold box and track rows of a master not hit.
    if (!index && mode == 3)
        for (int32_t i = 1; i <= CountItems(); ++i) {
            const Rect32 name = GetNameBox(i);
            const Rect32 fold{name.top, name.left - 14, name.top + 11, name.left - 3};
            if (fold.ContainsPoint(point)) {
                // The call names no master, so the fold applies to the master list as a whole,
                // whichever row was clicked.
                fModule->SetNodeTracksOpen(nullptr, !fModule->AreNodeTracksOpen(nullptr));
                fModule->Refresh(nullptr);
                return true;
            }
            const int32_t nextTop = i < CountItems() ? GetNameBox(i + 1).top : name.bottom;
            if (point.v >= name.bottom && point.v < nextTop) {
                fModule->ClickNodeTracks(nullptr, point, event, false);
                return true;
            }
        }

    KCommandHandler* handler = fModule->GetCommandHandler();
    if (!index) {
        // 6. Empty space: the rubber band.
        if (!shift) DeselectAllMasters();
        if (handler) handler->PostCommand(new TMasterMarqueeTracker(*this, point));
        return true;
    }
    TMaster* master = fScene->GetMaster(index);

    // 3. A double click opens the master's instance.
    if (event.fClickCount >= 2) {
        // Reduces the selection to the master that was hit, so the command that follows finds just
        // this one selected.
        DeselectAllMasters();
        SetMasterSelected(index, true);
        fModule->DoCommand(event.IsAltKeyDown() ? kOpenMasterNewCommand : kOpenMasterCommand);
        return true;
    }

    // 4. A long press on the name renames.
    if (GetNameBox(index).ContainsPoint(point) && WaitForLongPress()) {
        if (!shift) DeselectAllMasters();
        if (!master->IsSelected()) SetMasterSelected(index, true);
        if (!shift) fModule->DoCommand(kRenameMasterCommand);
        return true;
    }

    // 5. A click selects, Shift takes a selected master out.
    if (master->IsSelected() && shift) {
        SetMasterSelected(index, false);
        return true;
    }
    // A plain click on a master already selected leaves the others selected, so a drag begun on
    // one of them carries the whole group.
    if (!master->IsSelected()) {
        if (!shift) DeselectAllMasters();
        SetMasterSelected(index, true);
    }
    Rect32 box = GetIconBox(index);
    if (box.IsEmpty()) box = GetNameBox(index);
    // The drag can pass over other windows, so both the outline and the start point are given to
    // the tracker in screen coordinates.
    const Point32 origin = ScreenOffsetOf(*this);
    box.Offset(origin);
    // The tracker sets this mode back to 0 in its last phase.
    fModule->SetDropBetweenMode(kMasterDragKind, -1);
    if (handler)
        handler->PostCommand(
            new TMasterDragTracker(*fModule, fScene, box, {point.v + origin.v, point.h + origin.h}));
    return true;
}

int32_t THCIconView::GetContextMenuID() {
    return fModule ? int32_t(fModule->HandleMessage(HierMessage::kMasterContextMenu, 0)) : 0;
}

// The point is not used: the pane is one target as a whole.
KObject* THCIconView::MakeDropTarget(Point32, const TPointerList& flavors, OSType& out) {
    HierModule* module = fModule ? fModule : GetModule();
    return module ? KeepIfAccepted(new HierPaneDropTarget(this, *module), flavors, out) : nullptr;
}

// The effects pane ---------------------------------------------------------------------------------

void THEView::LayoutItem(KPort* port) {
    HierModule* module = GetModule();
    TString255 label;
    GetIndexedString(label, kSceneNamesStrings, kEffectsLabelItem);
    int32_t width = 0;
    if (port) {
        PrepareText(*port);
        width = port->TextWidth(label);
    }
    if (module && module->GetDisplayMode() >= 2) {
        // In list modes only the label belongs to the item rectangle. The mark beside it stays
        // outside, so a click on it can fold the tracks without selecting the item.
        fLabelBox = {9, 36, 25, width + 40};
        fIconBox = {9, 22, 20, 33};
        fItemRect = fLabelBox;
        return;
    }
    // Label and icon share the middle line at 53, the icon running from 39 to 67. A label 40 wide
    // goes from 33 to 77, and the item rectangle around both becomes top 10, left 33, bottom 59,
    // right 77.
    const int32_t left = 53 - width / 2;
    fLabelBox = {43, left, 59, left + width + 4};
    fIconBox = {10, 39, 38, 67};
    fItemRect = {std::min(fLabelBox.top, fIconBox.top), std::min(fLabelBox.left, fIconBox.left),
                 std::max(fLabelBox.bottom, fIconBox.bottom), std::max(fLabelBox.right, fIconBox.right)};
}

void THEView::Draw(KPort& port, const Rect32&) {
    HierModule* module = GetModule();
    if (!module || !module->GetSceneEffects()) return;
    LayoutItem(&port);
    TString255 label;
    GetIndexedString(label, kSceneNamesStrings, kEffectsLabelItem);
    KIconCache& icons = GetIconCache();
    const int32_t mode = module->GetDisplayMode();
    if (mode < 2) {
        icons.LoadIcon(kEffectsIcon, 0);
        if (fSelected)
            icons.DrawIconVariant2(port, ViewToPortRect(fIconBox), kEffectsIcon);
        else
            icons.DrawIcon(port, ViewToPortRect(fIconBox), kEffectsIcon, false);
        port.DrawText(ViewToPortRect(fLabelBox), label, 1, 2);
        if (fSelected) port.InvertRect(ViewToPortRect(fLabelBox));
        return;
    }
    port.DrawText(ViewToPortRect(fLabelBox), label, 0, 2);
    if (fSelected) port.InvertRect(ViewToPortRect(fLabelBox));
    // Mode 2 always lists the parameters below, so its mark is always the open one; in the other
    // list modes it follows the module's fold state.
    const bool open = mode == 2 || module->AreNodeTracksOpen(nullptr);
    icons.DrawIcon(port, ViewToPortRect(fIconBox),
                   UIIconBase() + (open ? kTracksOpenMark : kTracksFoldedMark), false);
    if (mode != 2) return;
    // The five parameters of the effects, one row each, indented.
    constexpr int32_t kParameters[] = {30, 29, 28, 27, 32};
    Rect32 row = fLabelBox, icon = fIconBox;
    row.right += 100;
    for (const int32_t parameter : kParameters) {
        // Only the vertical position moves on, 16 pixels a row. The indent is added to the copies
        // below and not to the row itself, so it stays the same for each parameter.
        row.Offset({16, 0});
        icon.Offset({16, 0});
        const TString255 name(ParameterName(parameter));
        const Rect32 text{row.top, row.left + 16, row.bottom, row.right + 16};
        const Rect32 mark{icon.top, icon.left + 16, icon.bottom, icon.right + 16};
        port.DrawText(ViewToPortRect(text), name, 0, 2);
        icons.DrawIcon(port, ViewToPortRect(mark), UIIconBase() + kListItemMark, false);
    }
}

bool THEView::DoMouseDown(Point32 point, KEvent& event, void*) {
    HierModule* module = GetModule();
    if (!module || !module->GetSceneEffects()) return true;
    LayoutItem(GetPort());
    const bool inside = fItemRect.ContainsPoint(point);
    // A double click ends here and leaves the selection as the first click set it.
    if (event.fClickCount >= 2) {
        if (inside) module->OpenSceneSettings();
        return true;
    }
    if (module->GetDisplayMode() == 3) {
        if (fIconBox.ContainsPoint(point)) {
            module->SetNodeTracksOpen(nullptr, !module->AreNodeTracksOpen(nullptr));
            module->Refresh(nullptr);
        } else {
            module->ClickNodeTracks(nullptr, point, event, false);
        }
    }
    // Shift inverts the state only when the click is on the item. A click elsewhere clears it,
    // with or without Shift, and that includes the fold mark in mode 3.
    const uint8_t selected =
        inside ? (event.IsShiftKeyDown() ? uint8_t(!fSelected) : uint8_t(1)) : uint8_t(0);
    if (selected != fSelected) {
        fSelected = selected;
        InvalidateAll();
    }
    return true;
}

void THEView::CalcFrame(Rect32& frame) {
    HierModule* module = GetModule();
    if (!module) return KView::CalcFrame(frame);
    if (CalcListFrame(*module, frame)) return;
    const Rect32 extent = GetSuperView() ? GetSuperView()->GetExtent() : GetExtent();
    frame.right = frame.left + std::max(extent.right - extent.left, int32_t(100));
    frame.bottom = frame.top + std::max(extent.bottom - extent.top, int32_t(100));
}

// The window -----------------------------------------------------------------------------------------

void HierWindow::DoPostCreate(KContentHandler* document) {
    TShellWindow::DoPostCreate(document);
    fTitleMarkStart = 0;
}

void HierWindow::SetTitleName(const TString& name) {
    TString255 title;
    // Without an owner the title consists of the suffix alone.
    if (ModuleBase* owner = GetOwner()) title.Assign(owner->GetName());
    TString255 suffix;
    GetIndexedString(suffix, kHierStrings, 2);
    title.Append(suffix);
    int32_t start = 0, keep = 0;
    // The title and the two stored positions change only together and only when marked text is
    // found, so the positions always belong to the title that was set with them. The base class
    // gets the name in either case.
    if (FindMarkedText(title, start, keep)) {
        SetTitle(title);
        fTitleMarkStart = int16_t(start);
        fTitleKeep = int16_t(keep);
    }
    KWindow::SetTitleName(name);
}

// The preferences view --------------------------------------------------------------------------------

void THierPrefsView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    // A null result means subview 2 is missing or is no static text; the view then keeps the words
    // it came with.
    auto* text = dynamic_cast<KStaticText*>(FindSubView(2));
    if (!text) return;
    TString255 words;
    GetIndexedString(words, kHierPrefsStrings, IsAnimationAvailable() ? 2 : 1);
    text->SetText(words, false);
}

// The tab view ------------------------------------------------------------------------------------------

THierarchyTabView::THierarchyTabView() {
    fPagesOn = true;
    fScrollArrows = false;
    fBoldSelected = true;
}

OSType THierarchyTabView::PaneIdOfTab(int32_t number) {
    switch (number) {
    case 1:
        return kHierarchyModule;
    case 2:
        return kMasterPaneId;
    case 3:
        return kEffectsPaneId;
    default:
        return 0;
    }
}

// Searches PaneIdOfTab instead of repeating its table, so a new tab needs its case there and a
// higher limit here. An id that belongs to no tab gives 0.
int32_t THierarchyTabView::TabOfPaneId(OSType id) {
    for (int32_t tab = 1; tab <= 3; ++tab)
        if (PaneIdOfTab(tab) == id) return tab;
    return 0;
}

HierModule* THierarchyTabView::Module() {
    return fModule ? fModule : FindOwningHierModule(this);
}

void THierarchyTabView::PageShown(int32_t number, KView* page) {
    HierModule* module = Module();
    if (!module || !page) return;
    const OSType id = PaneIdOfTab(number);
    // A page without the expected pane still reaches ShowPane, with null, so the module does not
    // go on treating the earlier pane as the one on show.
    KView* pane = id ? page->FindSubView(id) : nullptr;
    module->ShowPane(pane);
    if (TViewPane* partnerPane = module->GetPartnerViewPane()) partnerPane->SetValue(number);
    if (KApplication* application = GetApplication()) application->PostMenuSetupEvent();
    if (TDocumentManager* manager = GetDocumentManager())
        manager->NotifyWindows(module->GetSelection(), true, false, nullptr, 0, 0, true);
}

void THierarchyTabView::PageHiding(int32_t, KView* page) {
    if (HierModule* module = Module()) module->ForgetPanesIn(page);
}

// The trackers ----------------------------------------------------------------------------------------

TMasterMarqueeTracker::TMasterMarqueeTracker(THCIconView& view, Point32 start)
    : KTracker(0, nullptr, false, false, nullptr, &view, &view, start), fPane(view) {}

KCommand* TMasterMarqueeTracker::TrackMouse(int32_t phase, Point32& anchor, Point32&, Point32& current,
                                            bool) {
    TScene* scene = fPane.GetScene();
    if (!scene) return nullptr;
    const int32_t count = std::min(fPane.CountItems(), scene->GetMasterCount());
    // The first phase records which masters are selected. Later phases work from this record and
    // not from the current state, which the tracker itself keeps changing.
    if (phase == 0) {
        fStartState.assign(size_t(count), 0);
        for (int32_t i = 1; i <= count; ++i)
            fStartState[size_t(i - 1)] = scene->GetMaster(i)->IsSelected() ? 1 : 0;
        return this;
    }
    // The selection was already changed while the band moved, so no command is left to carry out
    // at the end.
    if (phase == 2) return nullptr;
    const Rect32 band = Normalised(anchor, current);
    for (int32_t i = 1; i <= count && size_t(i) <= fStartState.size(); ++i) {
        Rect32 box = fPane.GetIconBox(i);
        if (box.IsEmpty()) box = fPane.GetNameBox(i);
        const bool start = fStartState[size_t(i - 1)] != 0;
        // A master under the band gets the opposite of its starting state, and one the band has
        // left gets its starting state back. With the first of two selected, a band over both
        // leaves only the second selected; drawing it back off the second leaves neither.
        const bool wanted = Meets(band, box) ? !start : start;
        if (wanted != scene->GetMaster(i)->IsSelected()) fPane.SetMasterSelected(i, wanted);
    }
    return this;
}

void TMasterMarqueeTracker::TrackFeedback(int32_t, Point32 anchor, Point32, Point32 current, bool, bool) {
    if (KPort* port = GetPort()) FrameWithDottedPen(*port, Normalised(anchor, current));
}

TMasterDragTracker::TMasterDragTracker(HierModule& source, TScene* scene, const Rect32& rect, Point32 start)
    : KTracker(0, source.GetCommandHandler(), false, false, nullptr, nullptr, nullptr, start),
      fSource(source), fScene(scene), fRect(rect) {
    // The tracker holds a reference on its source for as long as it lives, and one on the target
    // from the moment it is entered. The destructor gives back whatever is still held.
    fSource.AddRef();
}

TMasterDragTracker::~TMasterDragTracker() {
    if (fTarget) fTarget->Release();
    fSource.Release();
}

void TMasterDragTracker::LeaveTarget() {
    if (!fTarget) return;
    OSType unused = 0;
    // The old target gets one last query with a point outside the 16-bit coordinate range, so that
    // it sees the drag as gone. This has to come before the release, and the drop data is cleared
    // because it came from that target.
    fTarget->FindDropTarget(kMasterDragKind, {0x8000, 0x8000}, unused);
    fTarget->Release();
    fTarget = nullptr;
    fDropData = nullptr;
}

KCommand* TMasterDragTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool) {
    // The source's mode is reset before anything else, so it also happens when the drag ends over
    // nothing. Without a target that accepted, null is returned and no command follows; otherwise
    // the tracker returns itself and DoIt uses the point stored here.
    if (phase == 2) {
        fSource.SetDropBetweenMode(kMasterDragKind, 0);
        if (!fTarget || !fDropData) return nullptr;
        fDropPoint = current;
        return this;
    }
    // The window search takes 16-bit values with the horizontal one first, the reverse of the
    // order used in the 32-bit points.
    KWindow* window = FindWindowAtPoint({int16_t(current.h), int16_t(current.v)});
    TDocumentManager* manager = GetDocumentManager();
    ModuleBase* module = window && manager ? manager->FindModuleOfWindow(window) : nullptr;
    if (!module) {
        LeaveTarget();
        return this;
    }
    // Leaving comes first because it clears the drop data as well, so the first query to the new
    // module starts without the old one's answer.
    if (module != fTarget) {
        LeaveTarget();
        module->AddRef();
        fTarget = module;
    }
    // The flavour accepted last time is passed in again only while the target is still giving drop
    // data; after a refusal the next query starts from 0.
    fAccepted = fDropData ? fAccepted : 0;
    fDropData = fTarget->FindDropTarget(kMasterDragKind, current, fAccepted);
    return this;
}

void TMasterDragTracker::TrackFeedback(int32_t, Point32 anchor, Point32, Point32 current, bool, bool) {
    KPort* port = GetPort();
    if (!port) return;
    Rect32 moved = fRect;
    moved.Offset({current.v - anchor.v, current.h - anchor.h});
    FrameWithDottedPen(*port, moved);
}

void TMasterDragTracker::DoIt() {
    if (!fTarget || !fScene) return;
    fSource.HandleMessage('GtDC', 0);
    fTarget->HandleMessage('WtSI', 0);
    TPointerList instances;
    // Making an instance can fail half way through the selected masters, and the list is handed to
    // the target only once it is complete.
    TFailureFrame frame;
    try {
        SpinBusyCursor(false);
        for (int32_t i = 1; i <= fScene->GetMasterCount(); ++i)
            if (TMaster* master = fScene->GetMaster(i); master->IsSelected())
                instances.Append(master->MakeInstance());
        frame.Remove();
    } catch (const TFailure& failure) {
        // Releases the instances made before the failure. The target then gets its drop call with
        // a null list in place of the instances, and the failure is passed on with its number and
        // message.
        for (int32_t i = 1; i <= instances.Count(); ++i)
            static_cast<TObjectNode*>(instances.At(i))->Release();
        fTarget->DropItems(kMasterDragKind, fDropPoint, nullptr);
        Failure(failure.Number(), failure.Message());
    }
    fTarget->DropItems(kMasterDragKind, fDropPoint, &instances);
}

// organizer/hierarchy/HierNodeData.cpp - the hierarchy's display record: layout, drawing,
// highlight, hit tests and clicks.
#include "organizer/hierarchy/HierNodeData.h"

#include "app/TDocumentManager.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KFontSpec.h"
#include "framework/KIconCache.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KView.h"
#include "organizer/hierarchy/HierMasterCommands.h"
#include "organizer/hierarchy/HierDragDrop.h"
#include "organizer/hierarchy/HierModule.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"

#include <algorithm>

namespace {

// `Layout` also uses 14, half of this side, to centre the name, and 29, one unit below the icon,
// to place it. Change them together.
constexpr int32_t kIconSide = 28;
/// The name box's width when the name measures nothing or there is no port to measure it.
constexpr int32_t kDefaultNameWidth = 56;
/// The line height of a name for an 8 x 16 dialog font.
constexpr int32_t kNameLineHeight = 9 + 4;
/// The style byte of the name of a node that no view shows ('shLv' 0), and how much wider its
/// box is.
constexpr uint8_t kHiddenNameStyle = 2;
// `Draw` also adds this to the extent it tests against the update area, so the wider box of such a
// name is not cut off by that test.
constexpr int32_t kHiddenNameExtra = 5;

bool Inside(const Rect32& r, Point32 p) {
    return r.ContainsPoint(p);
}

// A negative inset enlarges: {10, 20, 30, 40} becomes {9, 19, 31, 41}, one unit on each side.
Rect32 Grown(Rect32 r) {
    r.Inset({-1, -1});
    return r;
}

// Both `Layout` and `Draw` take the font from here, so a name is drawn in the style it was
// measured in.
KFontSpec NameFont(TSceneNode* node) {
    KFontSpec font;
    font.ReadTextStyle(kHierTextStyle);
    if (node->GetShown() == 0) font.SetStyle(kHiddenNameStyle);
    return font;
}

} // namespace

bool IsCompactHierLook() {
    // Either of the two bits is enough: 2, 4 and 6 give the compact look, 1 and 8 do not.
    return (GetUIDefaults().value4 & 6) != 0;
}

bool AreHierOutlineLinesShown() {
    return GetUIDefaults().flag4 != 0;
}

bool IsNodeNameEditable(TSceneNode* node) {
    // A node without a parent, such as a tree's root, cannot be renamed in place; null is accepted
    // and answers false.
    return node && node->GetParentNode() != nullptr;
}

HierNodeData::HierNodeData(HierModule& module, TSceneNode& node) : fModule(module), fNode(&node) {
    TSelection* selection = module.GetSelection();
    // A record can be made for a node that is already selected, so the first state is read from
    // the selection instead of assumed.
    fSelected = selection && selection->IsSelected(&node) ? 1 : 0;
}

// The selection's protocol --------------------------------------------------------------------------

void HierNodeData::ApplyMark(int32_t value, intptr_t extra) {
    // `value` is the state being left and `extra` the state being entered.
    ChangeState(value, static_cast<int32_t>(extra));
}

int32_t HierNodeData::ReadMark(int32_t) {
    // The answer depends neither on the argument nor on the record's present state.
    return ClientState::kSelected;
}

void HierNodeData::Reserved() {}

void HierNodeData::StateChange(int32_t code, intptr_t) {
    // Other codes cause no redraw here.
    if (code != ClientState::kDeselected) return;
    KView* view = fModule.GetTreeView();
    if (!view) return;
    view->InvalidateViewRect(fIconBox);
    // One unit wider than the name, because `ChangeState` can leave a frame just outside the name
    // box that has to be erased too.
    view->InvalidateViewRect(Grown(fNameBox));
}

TSceneNode* HierNodeData::GetRoot() const {
    return fModule.GetRootNode();
}

bool HierNodeData::IsPaneActive() const {
    KView* view = fModule.GetTreeView();
    return !view || view->IsActive();
}

// Draws the change straight into the port instead of invalidating. It does nothing unless the node
// is selected and in a scene and the view has a port and takes the focus.
void HierNodeData::ChangeState(int32_t oldState, int32_t newState) {
    KView* view = fModule.GetTreeView();
    if (!IsSelected() || !fNode->IsInScene() || !view) return;
    KPort* port = view->GetPort();
    if (!port || !view->Focus(true, nullptr)) return;
    if (fModule.GetDisplayMode() < 2)
        if (const int32_t icon = fNode->GetIconId(); icon > 0)
            GetIconCache().DrawIconVariant(
                *port, view->ViewToPortRect(fIconBox), icon,
                newState == ClientState::kPairMarkSet ? kIconNormal : kIconSelected, false);
    // Inverting twice restores the pixels, so each transition inverts just what differs between
    // the two looks. Selected has the name box inverted, `kPairMarkSet` has nothing inverted, and
    // `kPairMarkCleared` has only the one-unit frame around it inverted.
    const auto invert = [&](const Rect32& r) { port->InvertRect(view->ViewToPortRect(r)); };
    // Matches a pair of states in either direction, since the same inversion leads there and back.
    const auto is = [&](int32_t a, int32_t b) {
        return (oldState == a && newState == b) || (oldState == b && newState == a);
    };
    using namespace ClientState;
    if (is(kPairMarkSet, kSelected)) {
        invert(fNameBox);
    } else if (is(kPairMarkCleared, kSelected)) {
        invert(Grown(fNameBox));
    } else if (is(kPairMarkSet, kPairMarkCleared)) {
        // The inside of the name box is inverted twice and so stays as it is; only the frame
        // around it changes.
        invert(fNameBox);
        invert(Grown(fNameBox));
    }
}

// Layout and drawing ---------------------------------------------------------------------------------

void HierNodeData::SetLocation(Point32 location) {
    fLocation = location;
    Layout();
}

// Computes both boxes from the location, the name and the display mode. They are stored, not
// derived on demand, so a change of any of these needs a new layout before drawing or hit tests
// agree with it.
void HierNodeData::Layout() {
    const Point32 at = fLocation;
    fIconBox = {at.v, at.h, at.v + kIconSide, at.h + kIconSide};
    int32_t width = 0;
    KView* view = fModule.GetTreeView();
    if (KPort* port = view ? view->GetPort() : nullptr) {
        TString255 name;
        fNode->GetName(name);
        port->SetFont(NameFont(fNode));
        width = port->TextWidth(name);
    }
    // A measured width of 40 gives 44; a width of 0, also the result when there is no port, gives
    // 56.
    width = width > 0 ? width + 4 : kDefaultNameWidth;
    int32_t unused = 0, height = kNameLineHeight;
    if (UseDialogUnits()) ScaleToDialogFont(unused, height);
    const int32_t mode = fModule.GetDisplayMode();
    if (mode < 2) {
        // Centres the name under the icon. With a width of 44 it runs from `at.h - 8` to `at.h +
        // 36`, 8 beyond the icon on both sides.
        const int32_t left = at.h + 14 - width / 2;
        fNameBox = {at.v + 29, left, at.v + 29 + height, left + width};
    } else {
        // Mode 3 starts the name further right to leave room for the track fold mark, which takes
        // the first 10 units.
        const int32_t shift = mode == 3 ? 16 : 2;
        fNameBox = {at.v, at.h + shift, at.v + height, at.h + shift + width};
    }
}

// Gives an offset to add to the base icon number, or -1 for no mark. An empty group has a mark of
// its own, except in the compact look, where nodes without children show none.
int16_t HierNodeData::GetMarkOffset() const {
    const bool children = fNode->FirstChild() != nullptr;
    if (!children && IsCompactHierLook()) return -1;
    switch (fNode->GetKind()) {
    case kGroupNodeKind:
        return !children         ? HierMark::kEmptyGroup
               : fNode->IsOpen() ? HierMark::kOpenGroup
                                 : HierMark::kClosedGroup;
    case kObjectNodeKind:
        return children ? HierMark::kObjectWithChildren : -1;
    default:
        return -1;
    }
}

// `box` is written only when the result is true.
bool HierNodeData::GetMarkBox(Rect32& box) const {
    const int32_t mode = fModule.GetDisplayMode();
    const Point32 at = fLocation;
    // In the tree modes the root has no open/close mark.
    if (mode < 2 && fNode == GetRoot()) return false;
    switch (mode) {
    case 0:
        // Above the icon and centred on it. For an icon at v 100, h 50 and no stagger the box is
        // {89, 59, 99, 69}; a stagger of 12 lifts it to 77 to 87.
        box = {at.v - fStagger - 11, at.h + 9, at.v - fStagger - 1, at.h + 19};
        return true;
    case 1:
        box = {at.v + 9, at.h - 29, at.v + 19, at.h - 19};
        return true;
    default:
        if (IsCompactHierLook() && !fNode->FirstChild()) return false;
        box = {at.v, at.h - 11, at.v + 10, at.h - 1};
        return true;
    }
}

void HierNodeData::Draw(KPort& port, const Rect32& area) {
    KView* view = fModule.GetTreeView();
    if (!view) return;
    // A rough extent of the record for the early exit: name and icon boxes joined, with room on
    // the left for marks. The icon box counts in all modes, though the icon is drawn only in modes
    // 0 and 1.
    Rect32 cell = fNameBox;
    cell.top = std::min(cell.top, fIconBox.top);
    cell.left = std::min(cell.left, fIconBox.left) - 20;
    cell.right = std::max(cell.right, fIconBox.right) + kHiddenNameExtra;
    // Touching edges do not overlap: a cell ending at 50 is skipped for an area that starts at 50.
    if (cell.bottom <= area.top || cell.top >= area.bottom || cell.right <= area.left ||
        cell.left >= area.right)
        return;
    const int32_t mode = fModule.GetDisplayMode();
    KIconCache& icons = GetIconCache();

    // 1. The icon, in the tree modes.
    if (mode < 2)
        if (const int32_t icon = fNode->GetIconId(); icon > 0)
            icons.DrawIconVariant(port, view->ViewToPortRect(fIconBox), icon,
                                  IsSelected() ? kIconSelected : kIconNormal, false);

    // 2. The name, one pixel to the right; a node no view shows in its own style, its box wider.
    TString255 name;
    fNode->GetName(name);
    port.SetFont(NameFont(fNode));
    Rect32 nameBox = fNameBox;
    nameBox.Offset({0, 1});
    if (fNode->GetShown() == 0) nameBox.right += kHiddenNameExtra;
    port.DrawText(view->ViewToPortRect(nameBox), name, 0, 0);
    // Uses the unshifted, unwidened box, exactly the one `ChangeState` inverts. With a different
    // box, its later inversions would leave traces.
    if (IsSelected()) port.InvertRect(view->ViewToPortRect(fNameBox));

    // 3. The open/close mark.
    const int16_t base = GetUIDefaults().value3;
    Rect32 mark;
    // The offset is tested first, and `mark` is used only after `GetMarkBox` has filled it.
    if (const int16_t offset = GetMarkOffset(); offset >= 0 && GetMarkBox(mark)) {
        // The mark is drawn one unit larger than the box that `HitsOpenMark` tests: 11 by 11
        // against 10 by 10.
        mark.bottom += 1;
        mark.right += 1;
        icons.DrawIconVariant(port, view->ViewToPortRect(mark), base + offset, kIconNormal, false);
    }

    // 4. The track fold mark of the time line.
    if (mode == 3) {
        // The same rectangle as in `HitsTracksMark`; the two must change together.
        const Rect32 fold{fLocation.v + 3, fLocation.h, fLocation.v + 13, fLocation.h + 10};
        const int16_t offset =
            fModule.AreNodeTracksOpen(fNode) ? HierMark::kTracksOpen : HierMark::kTracksFolded;
        icons.DrawIconVariant(port, view->ViewToPortRect(fold), base + offset, kIconNormal, false);
    }
}

// Hit tests ---------------------------------------------------------------------------------------

bool HierNodeData::HitsIcon(Point32 point) const {
    // The icon box is laid out in all modes, so the mode must be tested or a click would hit an
    // icon that is not drawn.
    return fModule.GetDisplayMode() < 2 && Inside(fIconBox, point);
}

bool HierNodeData::HitsName(Point32 point) const {
    return Inside(fNameBox, point);
}

bool HierNodeData::HitsOpenMark(Point32 point) const {
    Rect32 box;
    // The root is ruled out here explicitly because `GetMarkBox` refuses it only in the tree
    // modes.
    return fNode != GetRoot() && GetMarkOffset() >= 0 && GetMarkBox(box) && Inside(box, point);
}

bool HierNodeData::HitsTracksMark(Point32 point) const {
    const Point32 at = fLocation;
    return fModule.GetDisplayMode() == 3 && Inside({at.v + 3, at.h, at.v + 13, at.h + 10}, point);
}

bool HierNodeData::HitsTracks(Point32 point) const {
    const Point32 at = fLocation;
    // The tracks lie under the name's row, 16 units a row. With 3 rows and a track width of 100
    // the area covers v + 16 to v + 48 and h + 18 to h + 118; with 1 row it is empty.
    return fModule.GetDisplayMode() == 3 &&
           Inside({at.v + 16, at.h + 18, at.v + 16 * fRows, at.h + fTrackWidth + 18}, point);
}

bool HierNodeData::HitTest(Point32 point) const {
    if (fModule.GetDisplayMode() < 2)
        return HitsIcon(point) || HitsName(point) || HitsOpenMark(point) || HitsTracksMark(point);
    return HitsName(point) || HitsOpenMark(point) || HitsTracksMark(point) || HitsTracks(point);
}

bool HierNodeData::HitsIconOrName(Point32 point) const {
    return HitsName(point) || HitsIcon(point);
}

bool HierNodeData::MeetsIconOrName(const Rect32& area) const {
    auto meets = [&area](const Rect32& box) {
        // Strict comparisons, so an area that merely touches a box at its edge does not meet it.
        return box.left < area.right && area.left < box.right && box.top < area.bottom &&
               area.top < box.bottom;
    };
    return meets(fNameBox) || (fModule.GetDisplayMode() < 2 && meets(fIconBox));
}

// Clicks ------------------------------------------------------------------------------------------

void HierNodeData::Click(int32_t kind, Point32 point, KEvent& event) {
    TSelection* selection = fModule.GetSelection();
    if (!selection) return;
    // 1. The selection.
    if (event.IsShiftKeyDown()) {
        if (!IsSelected()) {
            selection->Select(fNode, true, true, false);
        } else {
            selection->Deselect(fNode, true, false);
            // A shift click that takes the node out of the selection drops its kind as well; the
            // plain case would also refuse the drag, as the node is no longer selected.
            kind = 0;
        }
    } else {
        // Clicking a node inside a selection of several leaves that selection whole, so the nodes
        // can be dragged together. An unselected node becomes the only one selected.
        const bool single = selection->HasSingle();
        if (!IsSelected() ||
            (!event.IsAltKeyDown() && !event.IsCtrlKeyDown() && single && selection->First() != fNode))
            fModule.SelectOnly(fNode, true);
        // The selection is asked again because `SelectOnly` may just have reduced it to this node;
        // `single` above tells the state before the click.
        if (event.IsCtrlKeyDown() && !event.IsAltKeyDown() && selection->HasSingle() &&
            selection->HasCounted())
            if (KApplication* application = GetApplication())
                if (KEventHandler* target = application->GetTarget())
                    target->DoMenuCommand(kHierCtrlClickCommand);
    }
    // 2. and 3. What the kind asks for.
    switch (kind) {
    case HierClick::kPlain:
        // A drag is posted only for a node that is selected after the steps above.
        if (IsSelected()) PostHierNodeDrag(fModule, fNode, point);
        break;
    case HierClick::kProperties:
        ShowPropertiesPalette(fNode, fModule.GetCommandHandler(), false, false);
        break;
    case HierClick::kOpen:
        OpenNodeWithCommand(fModule, fNode, false, true, false, true);
        break;
    default:
        break;
    }
}

bool HierNodeData::Rename() {
    return RenameNodeDialog(fModule, fNode);
}

// Insertion boxes ------------------------------------------------------------------------------------

Rect32 HierNodeData::GetBeforeBox() const {
    const Rect32& i = fIconBox;
    const Rect32& n = fNameBox;
    switch (fModule.GetDisplayMode()) {
    case 0:
        // A strip 3 wide, standing 5 off the icon's left side: for an icon starting at 100 it
        // covers 92 to 95.
        return {i.top, i.left - 8, i.bottom, i.left - 5};
    case 1:
        return {i.top - 3, i.left - 10, i.top, i.right + 10};
    case 2:
    case 3:
        // Two units high, lying across the top edge of the name box.
        return {n.top - 1, n.left, n.top + 1, n.right};
    default:
        return {};
    }
}

Rect32 HierNodeData::GetAfterBox() const {
    const Rect32& i = fIconBox;
    const Rect32& n = fNameBox;
    switch (fModule.GetDisplayMode()) {
    case 0:
        // The mirror of the strip in `GetBeforeBox`: for an icon ending at 128 it covers 133 to
        // 136.
        return {i.top, i.right + 5, i.bottom, i.right + 8};
    case 1:
        // Measured from the bottom of the name, which lies under the icon in this mode, while its
        // width still follows the icon.
        return {n.bottom + 1, i.left - 10, n.bottom + 4, i.right + 10};
    case 2:
    case 3:
        // Across the bottom edge: for a name ending at 30 it covers 29 to 31, which is also the
        // strip before a row whose name starts at 30.
        return {n.bottom - 1, n.left, n.bottom + 1, n.right};
    default:
        return {};
    }
}

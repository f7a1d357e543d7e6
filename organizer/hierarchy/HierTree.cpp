// organizer/hierarchy/HierTree.cpp - the hierarchy module's shown tree: layout in the four
// display modes, drawing through an offscreen buffer, hit tests, the walk in display order and
// the mouse.
#include "organizer/hierarchy/HierModule.h"

#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "framework/KDocument.h"
#include "framework/KMenu.h"
#include "framework/KMenuDef.h"
#include "framework/KOffscreen.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "organizer/hierarchy/HierMarqueeTracker.h"
#include "organizer/hierarchy/HierMenuCommands.h"
#include "organizer/hierarchy/HierNodeData.h"
#include "organizer/hierarchy/HierOpenCommands.h"
#include "scene/TGroupNode.h"
#include "scene/TObjectNode.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene_view/TViewPane.h"

#include <algorithm>
#include <vector>

namespace {

/// Cell steps of the tree modes and the row height of the list modes.
constexpr int32_t kLevelStep0 = 66, kColumnStep0 = 50;
// In mode 1 the levels run to the right and the siblings downwards, so this level step is
// horizontal, whereas kLevelStep0 is vertical.
constexpr int32_t kLevelStep1 = 62, kRowStep1 = 48;
constexpr int32_t kRowHeight = 16, kIndent = 14;
/// How far the track area of a list row starts right of the row's location.
constexpr int32_t kTrackOffset = 18;
/// The area drawn around the update rectangle, so that connectors reaching in are complete.
constexpr int32_t kDrawMargin = 50;

// Stored locations lie one unit below and to the right of the computed ones. Points are built with
// v first, then h.
Point32 Stored(Point32 p) {
    return {p.v + 1, p.h + 1};
}

bool HasChildren(TSceneNode* node) {
    return node->FirstChild() != nullptr;
}

/// The siblings from `node` on, in order.
std::vector<TSceneNode*> SiblingsFrom(TSceneNode* node) {
    std::vector<TSceneNode*> siblings;
    for (TTreeItem* item = node; item; item = item->NextSibling())
        siblings.push_back(static_cast<TSceneNode*>(item));
    return siblings;
}

/// A raw (not yet stored) coordinate of a parent across its children: level with the first
/// child, or midway between the first and the last.
int32_t ParentAcross(int32_t first, int32_t last, bool centre) {
    // Both arguments are stored values, one more than raw, and the result goes through Stored
    // again. Children at stored 1 and 51 give (1 + 51 - 1) / 2 = 25 when centred, stored as 26,
    // else 0, stored as 1.
    return centre ? (first + last - 1) / 2 : first - 1;
}

} // namespace

// Cells -------------------------------------------------------------------------------------------

int32_t HierModule::GetCellWidth() const {
    return fDisplayMode >= 2 ? 20 : kColumnStep0;
}

int32_t HierModule::GetCellHeight() const {
    return fDisplayMode == 1 ? kRowStep1 : kLevelStep0;
}

// Layout ------------------------------------------------------------------------------------------

void HierModule::LayoutTree(Point32 origin) {
    // The results are reset before the root is looked up, so an empty view has a content of 1 by
    // 1. Modes 0 and 1 leave the content size in cells, the list modes in view units.
    fContentHeight = fContentWidth = 1;
    fOrigin = origin;
    fMaxLevel = 0;
    fMaxWidth = 0;
    HierNodeData* root = GetNodeData(fShownRoot);
    if (!root) return;
    auto* first = static_cast<TSceneNode*>(fShownRoot->FirstChild());
    auto* last = static_cast<TSceneNode*>(fShownRoot->LastChild());
    const bool centre = fCentreParents != 0;
    switch (fDisplayMode) {
    case 0:
        if (!first) {
            root->SetLocation(Stored(origin));
            break;
        }
        // The children are laid out first because the root's place across is derived from theirs.
        // A root with two leaves gets a width of 2 columns and, with fMaxLevel at 1, a height of 2
        // levels.
        fContentWidth = LayoutSubtree(first, 0, 1, 0);
        fContentHeight = fMaxLevel + 1;
        root->SetLocation(Stored({origin.v, ParentAcross(GetNodeData(first)->GetLocation().h,
                                                         GetNodeData(last)->GetLocation().h, centre)}));
        break;
    case 1:
        if (!first) {
            root->SetLocation(Stored(origin));
            break;
        }
        // The arguments swap roles against mode 0: the level, 1, comes first and the starting row,
        // 0, second. The result counts rows and so becomes the height.
        fContentHeight = LayoutSubtree(first, 1, 0, 0);
        fContentWidth = fMaxLevel + 2;
        root->SetLocation(Stored(
            {ParentAcross(GetNodeData(first)->GetLocation().v, GetNodeData(last)->GetLocation().v, centre),
             origin.h}));
        break;
    case 2: {
        root->SetLocation(Stored(origin));
        // The root takes row 0, so its children start at row 1 and the total is one more than the
        // rows they use.
        const int32_t rows = first ? LayoutSubtree(first, 1, 1, 0) : 0;
        fContentHeight = (rows + 1) * kRowHeight;
        // The width is reckoned from the depth alone, not measured: a deepest level of 3 gives 3 *
        // 16 + 100 = 148.
        fContentWidth = fMaxLevel * kRowHeight + 100;
        break;
    }
    default: {
        root->SetLocation(Stored(origin));
        Point32 size{origin.v, origin.h + kTrackOffset};
        int32_t rows = 1;
        // The extent starts from one row and the left edge of the track area; what comes back is
        // the root's own row count and right edge.
        GetNodeRowExtent(fShownRoot, size, rows);
        root->SetRows(rows);
        root->SetTrackWidth(size.h);
        fMaxWidth = std::max(fMaxWidth, size.h);
        // The children start below all of the root's own rows. A root of 3 rows with two leaves of
        // one row each starts them at row 3 and ends with 5 rows, a height of 80.
        if (first) rows += LayoutSubtree(first, 1, rows, 0);
        fContentHeight = rows * kRowHeight;
        fContentWidth = fMaxWidth;
        break;
    }
    }
}

// Places `node`, its following siblings and their open descendants, and answers how many cells
// they take along the sibling axis: columns in mode 0, rows in the others. The caller uses that to
// place whatever comes next.
int32_t HierModule::LayoutSubtree(TSceneNode* node, int32_t first, int32_t second, int8_t stagger) {
    const bool centre = fCentreParents != 0;
    int32_t used = 0;
    // Only mode 0 changes this from one sibling to the next; the other modes start from 0 and pass
    // 0 down, so their records get a stagger of 0.
    int8_t s = stagger;
    for (TSceneNode* sibling : SiblingsFrom(node)) {
        HierNodeData* record = GetNodeData(sibling);
        record->SetStagger(s);
        auto* firstChild = static_cast<TSceneNode*>(sibling->FirstChild());
        auto* lastChild = static_cast<TSceneNode*>(sibling->LastChild());
        // The children of a closed node get no new location here, so code that uses locations must
        // not go into closed nodes.
        const bool open = firstChild && sibling->IsOpen();
        // A leaf or a closed node takes one cell.
        int32_t own = 1;
        switch (fDisplayMode) {
        case 0: {
            // first = column, second = level.
            const int32_t column = first + used, level = second;
            fMaxLevel = std::max(fMaxLevel, level);
            // The stagger lowers every second sibling by 10. With the origin at 0, level 1 and a
            // starting stagger of 0, column 0 is at v 66 and a leaf in column 1 at v 76, h 50.
            Point32 location{fOrigin.v + s + kLevelStep0 * level, fOrigin.h + kColumnStep0 * column};
            if (open) {
                // The first child shares its parent's column and stagger, and the parent takes as
                // many columns as its children need. Its h can only be set after this call, since
                // it comes from the children's stored places.
                own = LayoutSubtree(firstChild, column, level + 1, s);
                location.h = ParentAcross(GetNodeData(firstChild)->GetLocation().h,
                                          GetNodeData(lastChild)->GetLocation().h, centre);
            }
            record->SetLocation(Stored(location));
            // Switches between 0 and 10. DrawSiblings repeats this rule to aim its connectors, so
            // the two must change together.
            s = static_cast<int8_t>(10 - s);
            break;
        }
        case 1: {
            // first = level, second = row.
            const int32_t level = first, row = second + used;
            fMaxLevel = std::max(fMaxLevel, level);
            Point32 location{fOrigin.v + kRowStep1 * row, fOrigin.h + kLevelStep1 * level};
            if (open) {
                own = LayoutSubtree(firstChild, level + 1, row, 0);
                location.v = ParentAcross(GetNodeData(firstChild)->GetLocation().v,
                                          GetNodeData(lastChild)->GetLocation().v, centre);
            }
            record->SetLocation(Stored(location));
            break;
        }
        default: {
            // first = level, second = row.
            const int32_t level = first, row = second + used;
            fMaxLevel = std::max(fMaxLevel, level);
            const Point32 location{fOrigin.v + kRowHeight * row, fOrigin.h + kIndent * level};
            record->SetLocation(Stored(location));
            if (fDisplayMode == 3) {
                Point32 size{location.v, location.h + kTrackOffset};
                GetNodeRowExtent(sibling, size, own);
                // Set before the children's rows are added to `own`, so the record knows only the
                // rows it fills itself.
                record->SetRows(own);
                record->SetTrackWidth(size.h);
                fMaxWidth = std::max(fMaxWidth, size.h);
            }
            // A node at row 4 with 2 rows of its own and three open leaves of one row puts them at
            // rows 6 to 8; `own` becomes 5 and the next sibling starts at row 9.
            if (open) own += LayoutSubtree(firstChild, level + 1, row + own, 0);
            break;
        }
        }
        used += own;
    }
    return used;
}

// Drawing -----------------------------------------------------------------------------------------

void HierModule::RedrawRect(intptr_t value, const Rect32& rect) {
    // `value` carries a port pointer as an integer; zero means the tree view's own port.
    KPort* port = value ? reinterpret_cast<KPort*>(value) : fTreeView ? fTreeView->GetPort() : nullptr;
    if (port) DrawTree(*port, rect);
}

void HierModule::DrawTree(KPort& port, const Rect32& area) {
    if (!fTreeView || !fShownRoot) return;
    const Rect16 portArea = fTreeView->ViewToPortRect(area);
    // The buffer goes with the scope, also when drawing fails.
    KOffscreen offscreen(portArea);
    KPort* buffer = offscreen.GetPort();
    if (!buffer) return;
    buffer->SetPenNormal();
    Rect32 grown = area;
    grown.Inset({-kDrawMargin, -kDrawMargin});
    // The grown area is only handed on to the records and their tracks; connectors are drawn
    // without looking at it. The copy below still covers just the requested area.
    DrawSubtree(*buffer, grown, fShownRoot);
    offscreen.CopyTo(port, portArea);
}

void HierModule::DrawSubtree(KPort& port, const Rect32& area, TSceneNode* node) {
    HierNodeData* record = GetNodeData(node);
    if (!record || !fTreeView) return;
    // The shown root's children are drawn even when the root itself is closed, just as LayoutTree
    // places them and ShownOrder walks them.
    if (auto* first = static_cast<TSceneNode*>(node->FirstChild());
        first && (node == fShownRoot || node->IsOpen())) {
        DrawConnectorToChild(port, *record, *GetNodeData(first));
        DrawSiblings(port, area, first, 0);
    }
    // The record comes after the connectors and the children, so it is painted over line ends that
    // reach into it.
    DrawRecord(port, area, node);
}

void HierModule::DrawSiblings(KPort& port, const Rect32& area, TSceneNode* node, int8_t stagger) {
    // Walked as a list rather than recursively, in the same order: every connector along the
    // row of siblings first, then each sibling's subtree and record from the last to the first.
    const std::vector<TSceneNode*> siblings = SiblingsFrom(node);
    std::vector<int8_t> staggers;
    int8_t s = stagger;
    // The stagger is worked out in all modes but only the mode 0 connector uses it. It has to
    // start from the same value as in LayoutSubtree, hence the kept list for the nested calls.
    for (size_t i = 0; i < siblings.size(); ++i, s = static_cast<int8_t>(10 - s)) {
        staggers.push_back(s);
        if (i + 1 < siblings.size())
            DrawConnectorToSibling(port, *GetNodeData(siblings[i]), *GetNodeData(siblings[i + 1]), s);
    }
    // The test comes before the decrement, so the unsigned index stops after 0 instead of wrapping
    // round.
    for (size_t i = siblings.size(); i-- > 0;) {
        TSceneNode* sibling = siblings[i];
        if (auto* first = static_cast<TSceneNode*>(sibling->FirstChild()); first && sibling->IsOpen()) {
            DrawConnectorToChild(port, *GetNodeData(sibling), *GetNodeData(first));
            DrawSiblings(port, area, first, staggers[i]);
        }
        DrawRecord(port, area, sibling);
    }
}

void HierModule::DrawRecord(KPort& port, const Rect32& area, TSceneNode* node) {
    HierNodeData* record = GetNodeData(node);
    record->Draw(port, area);
    DrawNodeTracks(&port, area, node, record->IsSelected());
}

void HierModule::DrawConnectorToChild(KPort& port, HierNodeData& parent, HierNodeData& child) {
    const Point32 p = parent.GetLocation(), c = child.GetLocation();
    // Takes h before v, the reverse of the order in which the points are built.
    const auto line = [&](int32_t h1, int32_t v1, int32_t h2, int32_t v2) {
        const Point16 a = fTreeView->ViewToPortPoint({v1, h1}), b = fTreeView->ViewToPortPoint({v2, h2});
        port.DrawLine(a.h, a.v, b.h, b.v);
    };
    switch (fDisplayMode) {
    case 0:
        // Two stubs, one below the parent and one above its first child, meet at the children's
        // bar. With the root at v 1 and its first child at 67, both reach v 61.
        line(p.h + 14, p.v + 60, p.h + 14, p.v + 54);
        line(c.h + 14, c.v - 6, c.h + 14, c.v + 2);
        break;
    case 1:
        // Levels are 62 apart, so the parent's stub ending at p.h + 38 and the child's starting at
        // c.h - 24 share the same h.
        line(p.h + 38, p.v + 14, p.h + 32, p.v + 14);
        line(c.h - 24, c.v + 14, c.h - 8, c.v + 14);
        break;
    default:
        if (!AreHierOutlineLinesShown()) break;
        // A child is indented by 14, so c.h - 20 equals p.h - 6 and this line runs straight down
        // from the parent to the child's row.
        line(p.h - 6, p.v + 13, c.h - 20, c.v + 6);
        line(c.h - 20, c.v + 6, HasChildren(child.GetNode()) ? c.h - 13 : c.h + 1, c.v + 6);
        break;
    }
}

void HierModule::DrawConnectorToSibling(KPort& port, HierNodeData& node, HierNodeData& next, int8_t s) {
    const Point32 p = node.GetLocation(), n = next.GetLocation();
    const auto line = [&](int32_t h1, int32_t v1, int32_t h2, int32_t v2) {
        const Point16 a = fTreeView->ViewToPortPoint({v1, h1}), b = fTreeView->ViewToPortPoint({v2, h2});
        port.DrawLine(a.h, a.v, b.h, b.v);
    };
    switch (fDisplayMode) {
    case 0:
        // The staggers cancel out, so the bar is level: siblings at v 67 (s = 0) and 77 give 67 -
        // 0 - 6 = 61 and 77 + 0 - 16 = 61. The second line then drops to the next sibling.
        line(p.h + 14, p.v - s - 6, n.h + 14, n.v + s - 16);
        line(n.h + 14, n.v + s - 16, n.h + 14, n.v + 2);
        break;
    case 1:
        // Siblings share their h, so this is a vertical trunk; it also runs past the rows of an
        // open node's descendants down to the next sibling.
        line(p.h - 24, p.v + 14, n.h - 24, n.v + 14);
        line(n.h - 24, n.v + 14, n.h - 8, n.v + 14);
        break;
    default:
        if (!AreHierOutlineLinesShown()) break;
        line(p.h - 20, p.v + 6, n.h - 20, n.v + 6);
        line(n.h - 20, n.v + 6, HasChildren(next.GetNode()) ? n.h - 13 : n.h + 1, n.v + 6);
        break;
    }
}

void HierModule::RevealNode(TSceneNode* node, bool) {
    if (!fTreeView || !node) return;
    // Only the shown tree's nodes have a place (and records that go with the tree).
    TTreeItem* up = node;
    while (up && up != fShownRoot) up = up->Parent();
    if (!up) return;
    if (HierNodeData* record = GetNodeData(node)) fTreeView->RevealRect(record->GetIconBox(), {48, 48}, true);
}

// Walks and hit tests -----------------------------------------------------------------------------

namespace {

/// The shown tree in display order: the root, then depth first into open nodes.
std::vector<TSceneNode*> ShownOrder(TSceneNode* root) {
    std::vector<TSceneNode*> order;
    if (!root) return order;
    TTreeIterator it;
    // The root is entered whatever its open state, to match the layout; below it only open nodes
    // are entered.
    it.InitFiltered(root, TSceneNode::EntersOpenNode, TTreeIterator::DescendFromRoot::Always);
    for (TTreeItem* item = it.First(); item; item = it.Next())
        order.push_back(static_cast<TSceneNode*>(item));
    return order;
}

} // namespace

TSceneNode* HierModule::FindNodeAt(Point32 point, bool rootToo) {
    // The first hit in display order wins, so where records overlap a parent is found before its
    // descendants.
    for (TSceneNode* node : ShownOrder(fShownRoot)) {
        if (node == fShownRoot && !rootToo) continue;
        if (HierNodeData* record = GetNodeData(node); record && record->HitTest(point)) return node;
    }
    return nullptr;
}

TSceneNode* HierModule::PreviousShownNode(TSceneNode* node) const {
    // The order is rebuilt on each call, so stepping through a whole tree this way costs quadratic
    // time. A node that is not shown, such as one in a closed group, has no neighbour and gives
    // null.
    const std::vector<TSceneNode*> order = ShownOrder(fShownRoot);
    const auto at = std::find(order.begin(), order.end(), node);
    return at == order.end() || at == order.begin() ? nullptr : *(at - 1);
}

TSceneNode* HierModule::NextShownNode(TSceneNode* node) const {
    const std::vector<TSceneNode*> order = ShownOrder(fShownRoot);
    const auto at = std::find(order.begin(), order.end(), node);
    return at == order.end() || at + 1 == order.end() ? nullptr : *(at + 1);
}

// The mouse ---------------------------------------------------------------------------------------

void HierModule::ToggleGroup(TSceneNode* group) {
    auto* node = dynamic_cast<TGroupNode*>(group);
    if (!node) return;
    // The selection is emptied before the open state changes and put back afterwards with the
    // token, which must go to the matching Restore; the refresh comes last.
    const intptr_t token = fSelection ? fSelection->DeselectAllQuiet() : 0;
    node->SetOpen(!node->IsOpen());
    if (fSelection) fSelection->Restore(group, token);
    Refresh(group);
}

void HierModule::ShowTreeMenu(Point32 point) {
    TViewPane* pane = GetPartnerViewPane();
    if (!pane || !fTreeView) return;
    const TViewHistory& history = pane->GetHistory();
    std::vector<TSceneNode*> chain;
    KMenuDef menu(-1);
    for (int32_t i = 1; i <= history.Count(); ++i) {
        TSceneNode* node = history.GetEntry(i)->object;
        // Entries without a node are skipped, so item numbers follow `chain`, not the history: if
        // entry 2 is empty, entry 3 becomes item 2 and chain[1].
        if (!node) continue;
        TString255 name;
        node->GetName(name);
        chain.push_back(node);
        menu.AppendItem(name, int32_t(chain.size()), false, true);
    }
    if (chain.empty()) return;
    const Point16 where = fTreeView->ViewToPortPoint(point);
    const int32_t chosen = PopUpMenuFromDef(menu, GetWindow(), where);
    // A result outside the list counts as no choice and leaves the shown node alone.
    if (chosen < 1 || chosen > int32_t(chain.size())) return;
    // Opens in the same window as a kept command, so the jump can be undone.
    OpenNodeWithCommand(*this, chain[size_t(chosen - 1)], false, true, false, true);
}

bool HierModule::DoMouseDown(Point32 point, KEvent& event) {
    // 1. An object-creation tool takes no clicks on the tree.
    const int16_t tool = GetCurrentTool();
    if (tool >= 15000 && tool <= 16000) return true;

    // 2. Empty space: the rubber band.
    TSceneNode* node = FindNodeAt(point, true);
    if (!node) {
        // Shift keeps the current selection while the band is dragged.
        if (!event.IsShiftKeyDown()) DeselectAll(true, true, true);
        if (KCommandHandler* handler = GetCommandHandler())
            handler->PostCommand(new THierMarqueeTracker(
                *this, fTreeView, fTreeView ? fTreeView->GetSuperView() : nullptr, point));
        return true;
    }
    // FindNodeAt only answers nodes that have a record, so this dereference needs no test.
    HierNodeData& record = *GetNodeData(node);
    const bool listMode = fDisplayMode >= 2;

    // 3. The icon (the name in the list modes).
    if (listMode ? record.HitsName(point) : record.HitsIcon(point)) {
        if (event.fClickCount < 2) {
            // A node without a parent does not react to a single click; the double click below is
            // still handled.
            if (!node->GetParentNode()) return true;
            if (node == fShownRoot) {
                if (WaitForLongPress()) ShowTreeMenu(point);
                return true;
            }
            // The name test comes first so that a node that cannot be renamed does not wait for a
            // long press. A short press goes on to the plain click; a long one returns even if the
            // rename did not happen.
            if (IsNodeNameEditable(node) && WaitForLongPress()) {
                DeselectAll(true, true, true);
                if (record.Rename())
                    if (KWindow* window = GetWindow())
                        if (auto* document = dynamic_cast<KDocument*>(window->GetDocument()))
                            document->Changed(kHierRenameChange, document);
                return true;
            }
            record.Click(HierClick::kPlain, point, event);
            return true;
        }
        if (event.IsShiftKeyDown()) return true;
        auto* object = dynamic_cast<TObjectNode*>(node);
        // The order of the cases matters: the shown root goes up a level before its kind is asked,
        // and Alt toggles a group in place before a closed group would be opened as the shown
        // tree.
        if (node == fShownRoot) {
            PostShowParent(*this);
        } else if (event.IsAltKeyDown() && node->GetKind() == kGroupNodeKind) {
            ToggleGroup(node);
        } else if (node->GetKind() == kGroupNodeKind && !node->IsOpen()) {
            DeselectAll(false, false, true);
            OpenNodeWithCommand(*this, node, false, true, false, true);
        } else if (object) {
            const int32_t subtype = object->GetSubtype();
            const bool lightOrCamera = subtype == kLightSubtype || subtype == kCameraSubtype;
            record.Click(lightOrCamera ? HierClick::kProperties : HierClick::kOpen, {0, 0}, event);
        }
        return true;
    }

    // 4. Elsewhere on the record.
    if (record.HitsTracksMark(point)) {
        SetNodeTracksOpen(node, !AreNodeTracksOpen(node));
        Refresh(node);
    } else if (record.HitsTracks(point)) {
        ClickNodeTracks(node, point, event, false);
    } else if (record.HitsOpenMark(point)) {
        TFailureFrame frame;
        try {
            // Checked before the toggle, so a failure here leaves the group's open state as it
            // was.
            CheckSelectedSceneInstances(fSelection);
            ToggleGroup(node);
            frame.Remove();
        } catch (const TFailure& failure) {
            // The hold a failed toggle leaves active would keep the tree from being laid out.
            if (fRefreshHold != 0) {
                // Nested holds are cut to one, so that a single EndRefreshHold is enough whatever
                // the depth. The failure is passed on only after that.
                fRefreshHold = 1;
                EndRefreshHold();
            }
            Failure(failure.Number(), failure.Message());
        }
    } else {
        DeselectAll(true, true, true);
        if (event.IsShiftKeyDown()) {
            // Each test runs only if the one before it held: the name must be editable, then the
            // click released, then the rename done, before the document is told of a change.
            record.Click(HierClick::kPlain, point, event);
        } else if (IsNodeNameEditable(node) && WaitForClickRelease() && record.Rename()) {
            if (KWindow* window = GetWindow())
                if (auto* document = dynamic_cast<KDocument*>(window->GetDocument()))
                    document->Changed(kHierRenameChange, document);
        }
    }
    return true;
}

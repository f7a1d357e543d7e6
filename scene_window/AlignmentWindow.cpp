// scene_window/AlignmentWindow.cpp - the alignment window's settings and Apply, and the command
// that undoes and redoes an Apply.
#include "scene_window/AlignmentWindow.h"

#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "components/ModuleBase.h"
#include "controls/KControl.h"
#include "controls/KGroupView.h"
#include "controls/KPlatformControl.h"
#include "controls/TFixedNumberText.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/TTokenObject.h"
#include "framework/KApplication.h"
#include "scene/TBoxNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene_window/PersModule.h"
#include "scene_window/TExpanderStateBlock.h"

#include <algorithm>
#include <numeric>

namespace {

// Drives the alignment window from its controls to moved scene nodes and an undoable command.
// Events and keys arrive in the window's DoEvent; an Apply validates the fields, copies the panels
// into fAxes and fAxisMask, and hands over to ApplySettings. That method measures the selected
// nodes in the reference box's frame, has ComputeAlignMoves work out one axis at a time, moves the
// nodes and posts a TAlignCommand holding their transforms before and after. Mode buttons are
// handled by the axis panel, which dims the controls the mode does not use. Layout follows the
// expander: three panels when expanded, otherwise the x panel with an axis popup.
TRegisteredClass<AlignmentWindow> gAlignmentWindowClass("AlignmentWindow");
TRegisteredClass<TAlignIncludeView> gAlignIncludeViewClass("TAlignIncludeView");

/// Events: Apply, reference buttons, mode buttons and the refreshes.
constexpr int32_t kApplyEvent = 3, kReferenceEvent = 7, kModeEvent = 12, kRefreshForced = 4000,
                  kRefresh = 4001;
/// The notice that the window was shown or hidden.
constexpr int32_t kShownNotice = int32_t(0x80000017u);

// The order is part of the contract: ReadSettings casts an index in this table straight to
// EAlignMode, so a new mode must take the same place here and in the enum.
constexpr OSType kModeIds[] = {'None', 'Algn', 'Dist', 'Cont', 'Spce'};
// An index here becomes an EAlignReference in ReadSettings and is also the column of
// ApplyModeTable's `on` array, so the three must keep one order.
constexpr OSType kReferenceIds[] = {'Min ', 'Max ', 'Ctr ', 'Side', 'HotP'};
// The index is the axis number used for fAxes and for the bits of fAxisMask.
constexpr OSType kPanelIds[] = {'XAxs', 'YAxs', 'ZAxs'};

/// Index of `id` in `ids`; -1 when absent.
template <size_t N>
int32_t IndexOf(const OSType (&ids)[N], OSType id) {
    for (size_t i = 0; i < N; ++i)
        if (ids[i] == id) return int32_t(i);
    return -1;
}

// A null source, or one that is not an event handler, gives kBlankId, so callers can compare the
// result with control ids without a check of their own.
OSType SourceId(KObject* source) {
    OSType id = kBlankId;
    if (auto* handler = dynamic_cast<KEventHandler*>(source)) handler->GetId(id);
    return id;
}

// An id that `parent` lacks is ignored. The panels repeat the same ids, so passing the panel as
// `parent` is what picks the axis.
void SetViewDimmed(KView* parent, OSType id, bool dimmed) {
    if (KView* view = parent->FindSubView(id)) view->SetDimmed(dimmed, true, true);
}

/// Gaps, in pixels: below the last shown panel, above Apply and below it.
constexpr int32_t kPanelMargin = 4, kApplyGap = 8, kBottomMargin = 10;

/// The expander handles its own event, as if clicked.
void ClickExpander(KView* expander) {
    // A null view or one that is not a control is skipped.
    if (auto* control = dynamic_cast<KControl*>(expander))
        control->HandleEvent(control->GetMessage(), control, nullptr);
}

/// The scene's message after an Apply.
constexpr int32_t kAlignedMessage = 73;

/// Item indices sorted by value on `axis`; equal values keep the selection order.
std::vector<size_t> SortedByValue(const std::vector<TAlignItem>& items, int32_t axis) {
    // The result maps places to items: order[j] is the index in `items` of the item at sorted
    // place j.
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return items[a].value[axis] < items[b].value[axis]; });
    return order;
}

/// Minimum and maximum of an item on `axis`: with Side, value and second value; else the value.
float LowOf(const TAlignItem& item, int32_t axis) {
    return item.value[axis];
}
float HighOf(const TAlignItem& item, int32_t axis, bool side) {
    return side ? item.second[axis] : item.value[axis];
}

/// `which` (1 or 2) of `selection` cycled forward until it is `node`; bounded by the count.
void CycleTo(TSelection& selection, int32_t which, TSceneNode* node) {
    // One full round visits as many nodes as are selected, so the bound ends the loop even when
    // `node` is no longer in the selection. A null `node` leaves the reference as it is.
    for (int32_t i = 0; i < selection.Count(); ++i) {
        TSceneNode* now = which == 1 ? selection.GetFirstSelected() : selection.GetSecondSelected();
        if (now == node || !node) return;
        selection.CycleFirst(which, false);
    }
}

/// The selection's first and second selected nodes made `first` and `second`.
void SetReferences(TSelection& selection, TSceneNode* first, TSceneNode* second) {
    // When the wanted first node is now the second, the second steps on beforehand, so the first
    // does not have to land on a node the second still holds.
    if (selection.GetSecondSelected() == first) selection.CycleFirst(2, false);
    CycleTo(selection, 1, first);
    CycleTo(selection, 2, second);
}

} // namespace

// Returns one signed distance per item, indexed like `items` and not by sorted place. The items
// are ranked by value, the references are found in that ranking, and the other items are placed
// relative to them. The first reference itself gets no move in any mode.
std::vector<float> ComputeAlignMoves(const std::vector<TAlignItem>& items, int32_t axis,
                                     const TAlignAxisSettings& settings) {
    std::vector<float> moves(items.size(), 0.0f);
    const std::vector<size_t> order = SortedByValue(items, axis);
    // Positions in the sorted order of the first and second references.
    size_t first = order.size(), second = order.size();
    for (size_t j = 0; j < order.size(); ++j) {
        // Should several items carry the same reference number, the lowest in sorted order counts.
        // A place equal to order.size() means not found.
        if (items[order[j]].reference == 1 && first == order.size()) first = j;
        if (items[order[j]].reference == 2 && second == order.size()) second = j;
    }
    // With no first reference there is nothing to measure from, so the moves stay zero whatever
    // the mode.
    if (first == order.size()) return moves;
    const TAlignItem& a = items[order[first]];
    const bool side = settings.reference == EAlignReference::kSide;
    auto moveTo = [&](size_t j, float current, float target) { moves[order[j]] = target - current; };
    switch (settings.mode) {
    case EAlignMode::kAlign:
        for (size_t j = 0; j < order.size(); ++j)
            if (j != first) moveTo(j, items[order[j]].value[axis], a.value[axis]);
        break;
    case EAlignMode::kDistribute: {
        // Distributing needs two different references. This test also keeps hi - lo at 1 or more,
        // so the division below cannot be by zero.
        if (second == order.size() || second == first) break;
        const size_t lo = std::min(first, second), hi = std::max(first, second);
        const float low = items[order[lo]].value[axis];
        // The step comes from the number of places between the references. With references at 0
        // and 10 and one item at 1 between them, the step is 5 and that item moves by 4.
        const float step = (items[order[hi]].value[axis] - low) / float(hi - lo);
        // Items outside the two references are placed too, on the same grid carried outwards. With
        // a step of 5 from 0, an item at 12 in the place after the reference at 10 goes to 15.
        // Items ranked before `lo` get a negative multiple of the step.
        for (size_t j = 0; j < order.size(); ++j)
            if (j != lo && j != hi)
                moveTo(j, items[order[j]].value[axis], low + (float(j) - float(lo)) * step);
        break;
    }
    case EAlignMode::kContiguous:
    case EAlignMode::kSpacing: {
        const bool spacing = settings.mode == EAlignMode::kSpacing;
        // Contiguous is edge-to-edge spacing with a gap of 0, which is why both modes share the
        // loops below.
        const float gap = spacing ? settings.spacing : 0.0f;
        // Each item's edges after its move, walking out from A.
        float edge = HighOf(a, axis, side || !spacing);
        for (size_t j = first + 1, k = 1; j < order.size(); ++j, ++k) {
            const TAlignItem& item = items[order[j]];
            // Without Side an item has a single value and no extent, so the k-th item out from A
            // goes exactly k gaps from A's value, whatever its size.
            if (spacing && !side) {
                moveTo(j, item.value[axis], a.value[axis] + float(k) * gap);
                continue;
            }
            // The item's low edge is brought to the previous edge plus the gap. If A spans 0 to 2,
            // the gap is 1 and the next item spans 5 to 6, the move is 2 + 1 - 5 = -2 and the item
            // ends up at 3 to 4.
            const float move = edge + gap - LowOf(item, axis);
            moves[order[j]] = move;
            // The next item is measured from this one's high edge after its move, 4 in the example
            // above, and not from where it was.
            edge = HighOf(item, axis, true) + move;
        }
        // The second walk restarts from A's low edge and works downwards.
        edge = LowOf(a, axis);
        // The test comes before the decrement because j is unsigned: the loop runs from first - 1
        // down to 0, and not at all when A is the lowest item.
        for (size_t j = first, k = 1; j-- > 0; ++k) {
            const TAlignItem& item = items[order[j]];
            if (spacing && !side) {
                moveTo(j, item.value[axis], a.value[axis] - float(k) * gap);
                continue;
            }
            // Mirror of the upward walk, bringing the high edge under the previous low edge. With
            // A's low edge at 0 and a gap of 1, an item spanning -5 to -3 moves by 0 - 1 + 3 = 2
            // and then spans -3 to -1.
            const float move = edge - gap - HighOf(item, axis, true);
            moves[order[j]] = move;
            edge = LowOf(item, axis) + move;
        }
        break;
    }
    case EAlignMode::kNone:
        break;
    }
    return moves;
}

// The command --------------------------------------------------------------------------------------

TAlignCommand::TAlignCommand(std::unique_ptr<std::vector<TAlignUndoEntry>> undo, TSelection* selection,
                             PersModule& module, KWindow* window, uint32_t axisMask)
    : KCommand(kAlignCommand, module.GetCommandHandler(), true, true, module.GetCommandHandler()),
      fUndo(std::move(undo)), fWindow(window), fModule(module), fSelection(selection), fAxisMask(axisMask),
      fFirst(selection ? selection->GetFirstSelected() : nullptr),
      fSecond(selection ? selection->GetSecondSelected() : nullptr) {}

TAlignCommand::~TAlignCommand() = default;

// Moves no nodes: ApplySettings has moved them before it posts the command, and Restore sets their
// transforms before it calls this. What is left is to run the scene's behaviors and announce the
// change.
void TAlignCommand::DoIt() {
    TScene* scene = fModule.GetScene();
    if (!scene) return;
    scene->ApplyBehaviors(false, nullptr);
    BroadcastMessage(scene, kAlignedMessage, 0, false);
}

void TAlignCommand::UndoIt() {
    Restore(true);
}

void TAlignCommand::RedoIt() {
    Restore(false);
}

// Shared by undo and redo. It puts back whole recorded transforms instead of reversing the moves,
// so rounding does not build up over repeated undo and redo, and it also brings back the selection
// the Apply worked on.
void TAlignCommand::Restore(bool undo) {
    if (fSelection) fSelection->DeselectAll(true, true, false);
    for (TAlignUndoEntry& entry : *fUndo) {
        entry.node->SetGlobalTransform(undo ? entry.before : entry.after, 0);
        entry.node->InvalidateSubtree();
        if (fSelection) fSelection->Select(entry.node, true, false, false);
    }
    // The references are set once the nodes are selected again, because CycleTo can only reach
    // nodes that are in the selection.
    if (fSelection) SetReferences(*fSelection, fFirst, fSecond);
    DoIt();
}

// Tells ApplySettings whether a new Apply may replace this one. The axes, the compared nodes in
// their order and both references must match, since a change in any of them gives the moves
// another meaning.
bool TAlignCommand::CanMerge(const TSelection& selection, uint32_t axisMask) const {
    if (axisMask != fAxisMask) return false;
    const size_t shorter = std::min(size_t(selection.Count()), fUndo->size());
    // Selection positions count from 1 and undo entries from 0, hence the + 1.
    for (size_t i = 0; i < shorter; ++i)
        if (selection.At(int32_t(i) + 1) != (*fUndo)[i].node) return false;
    return selection.GetFirstSelected() == fFirst && selection.GetSecondSelected() == fSecond;
}

// The window ---------------------------------------------------------------------------------------

int32_t RegisterAlignmentWindowClasses() {
    // The caller gets the window class's position; the one for the panel class is dropped.
    const int32_t position = RegisterClassCreator(&gAlignmentWindowClass);
    RegisterClassCreator(&gAlignIncludeViewClass);
    return position;
}

// The axis panel --------------------------------------------------------------------------------

void TAlignIncludeView::ApplyModeTable(OSType mode) {
    // Per mode: which of Min, Max, Ctr, Side, HotP and the spacing are on, and the reference.
    struct Row {
        // A row with reference 0 leaves the chosen reference button alone.
        OSType mode;
        bool on[6];
        OSType reference;
    };
    static constexpr Row kTable[] = {
        {'Algn', {true, true, true, false, true, false}, 'Ctr '},
        {'Dist', {true, true, true, false, true, false}, 'Ctr '},
        {'Cont', {false, false, false, true, false, false}, 'Side'},
        {'Spce', {true, true, true, true, true, true}, 'Ctr '},
        {'None', {false, false, false, false, false, false}, 0},
    };
    // A mode without a row changes nothing. For 'Cont' the row leaves Side as the one undimmed
    // button, dims the spacing field and selects Side.
    for (const Row& row : kTable) {
        if (row.mode != mode) continue;
        for (size_t i = 0; i < 5; ++i) SetViewDimmed(this, kReferenceIds[i], !row.on[i]);
        SetViewDimmed(this, 'X   ', !row.on[5]);
        if (row.reference)
            if (auto* references = dynamic_cast<KGroupView*>(FindSubView('Ref ')))
                references->SelectById(row.reference);
    }
}

void TAlignIncludeView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    const OSType id = SourceId(source);
    // The id is checked as well as the event number, so a mode event from a control outside
    // kModeIds does not touch the dimming. The event goes on to the base class in either case.
    if (eventNumber == kModeEvent && IndexOf(kModeIds, id) >= 0) {
        ApplyModeTable(id);
        TDocumentManager* manager = GetDocumentManager();
        if (TSelection* selection = manager ? manager->GetCurrentSelection() : nullptr)
            selection->SetPairHighlight(0);
    }
    KIncludeView::DoEvent(eventNumber, source, data);
}

AlignmentWindow::~AlignmentWindow() {
    // The manager is told before the window is gone, so that it does not hold on to a deleted
    // window.
    if (TDocumentManager* manager = GetDocumentManager()) manager->ForgetFloatingWindow(this);
}

bool AlignmentWindow::IsExpanded() const {
    // FindSubView is not const, hence the cast. A window without the expander counts as collapsed.
    auto* expander = dynamic_cast<KPlatformControl*>(const_cast<AlignmentWindow*>(this)->FindSubView('Expd'));
    return expander && expander->GetValue() != 0;
}

bool AlignmentWindow::AllowsCommand(int32_t command) {
    TDocumentManager* manager = GetDocumentManager();
    TSelection* selection = manager ? manager->GetCurrentSelection() : nullptr;
    if (ModuleBase* module = selection ? selection->GetViewModule() : nullptr) {
        // The module writes its answer through the address passed in the message. A result of 0
        // means it did not answer, and the general rule below decides instead.
        int32_t busy = 0;
        if (module->HandleMessage('busy', reinterpret_cast<intptr_t>(&busy)) != 0) return busy == 0;
    }
    return KEventHandler::AllowsCommand(command);
}

void AlignmentWindow::DoPostCreate(KContentHandler* document) {
    ToggleFloatWindow::DoPostCreate(document);
    KView* expander = FindSubView('Expd');
    if (!expander) Failure(-5, 0);
    ClickExpander(expander);
}

OSType AlignmentWindow::GetWindowID() {
    return kAlignmentWindowKind;
}

void AlignmentWindow::SetWindowState(const KWindowAttributes& state) {
    // The restored state can bring a size that does not suit the panels now shown, so the window
    // is fitted again afterwards.
    ToggleFloatWindow::SetWindowState(state);
    FitToPanels();
}

void AlignmentWindow::WriteWindowData(TStream& stream) {
    TExpanderStateBlock state(IsExpanded());
    state.WriteToStream(stream);
}

void AlignmentWindow::ReadWindowData(TStream& stream) {
    TExpanderStateBlock state(IsExpanded());
    state.ReadKeyAndBlock(stream);
    // A click flips the expander, so it is sent only when the stored state differs from the
    // present one.
    if (state.IsExpanded() != IsExpanded()) ClickExpander(FindSubView('Expd'));
}

void AlignmentWindow::SetShown(bool shown, bool redraw) {
    // The refresh comes before the window is shown, so it appears with its panels reset and dimmed
    // or not to suit the current selection.
    if (shown) DoEvent(kRefresh, this, nullptr);
    ToggleFloatWindow::SetShown(shown, redraw);
    FitToPanels();
    if (TDocumentManager* manager = GetDocumentManager())
        manager->Broadcast(nullptr, kShownNotice, shown ? 1 : 0, true);
}

bool AlignmentWindow::DoKeyEvent(KEvent& event) {
    // Does by key what a click on the button would do. A missing, disabled or dimmed button does
    // nothing, yet the callers below still report the key as handled.
    auto press = [&](OSType id, int32_t eventNumber) {
        auto* button = dynamic_cast<KControl*>(FindSubView(id));
        if (!button || !button->IsEnabled() || button->IsDimmed()) return;
        button->Flash();
        DoEvent(eventNumber, button, nullptr);
    };
    switch (event.fCharacter) {
    case 3:
    case 13:
        press('APLY', kApplyEvent);
        return true;
    case 9: {
        const bool alt = event.IsAltKeyDown(), shift = event.IsShiftKeyDown();
        // Tab steps the first reference and Alt-Tab the second; Shift picks the left button of the
        // pair. Alt-Shift-Tab thus presses 'ac2l', which DoEvent turns into CycleFirst(2, true).
        press(alt ? (shift ? 'ac2l' : 'ac2r') : (shift ? 'ac1l' : 'ac1r'), kReferenceEvent);
        return true;
    }
    // Escape resets the panels through the refresh and leaves the window open.
    case 27:
        DoEvent(kRefresh, this, nullptr);
        return true;
    default:
        return ToggleFloatWindow::DoKeyEvent(event);
    }
}

// The tests are made one after another, not as exclusive cases, so one event can pass several of
// them. The base class gets every event last, after the window's own work.
void AlignmentWindow::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    const OSType id = SourceId(source);
    TDocumentManager* manager = GetDocumentManager();
    TSelection* selection = manager ? manager->GetCurrentSelection() : nullptr;
    if (id == 'Expd') {
        LayoutPanels();
    } else if (eventNumber == 4 || eventNumber == 11) {
        if (!IsExpanded()) LayoutPanels();
    }
    const bool applies = eventNumber == 3 || eventNumber == 17 || eventNumber == 18 ||
                         ((eventNumber == 4 || eventNumber == 11) && id != 'Expd');
    if (applies && (id == 'APLY' || id == 'AUTO')) Apply();
    if ((eventNumber == kReferenceEvent || eventNumber == 23) && selection) {
        if (id == 'ac1l' || id == 'ac1r') selection->CycleFirst(1, id == 'ac1l');
        if (id == 'ac2l' || id == 'ac2r') selection->CycleFirst(2, id == 'ac2l');
    }
    if (eventNumber == kRefreshForced || eventNumber == kRefresh) {
        KView* group = FindSubView('GRAY');
        // Aligning needs at least two nodes. With fewer, or with no selection, the group is dimmed
        // and the panels keep their settings.
        if (selection && selection->Count() > 1) {
            if (group && group->IsDimmed()) group->SetDimmed(false, false, true);
            LayoutPanels();
            if (group) group->InvalidateAll();
        } else if (group && !group->IsDimmed()) {
            group->SetDimmed(true, true, true);
        }
        KApplication* application = GetApplication();
        auto* target = application ? dynamic_cast<KView*>(application->GetTarget()) : nullptr;
        // If the keyboard target is a view in this window, the window itself takes over, so no
        // field keeps the focus after a refresh.
        if (target && target->GetWindow() == this) application->SetTarget(this);
    }
    ToggleFloatWindow::DoEvent(eventNumber, source, data);
}

// Shows the right panels, clears their modes and then fits the window. Mode and reference choices
// are lost here, so this must not run between the user's choice and the reading of the settings.
void AlignmentWindow::LayoutPanels() {
    // The y and z panels show only when expanded.
    for (OSType id : {'YAxs', 'ZAxs'})
        if (KView* panel = FindSubView(id)) panel->SetShown(IsExpanded(), true);
    if (IsExpanded()) {
        for (int32_t axis = 0; axis < 3; ++axis) ResetPanel(FindSubView(kPanelIds[axis]), true, axis);
    } else {
        // Axis -1 matches none of the icons, so the collapsed panel shows its popup and no axis
        // icon.
        ResetPanel(FindSubView('XAxs'), false, -1);
    }
    // Fitting comes last because it measures from the lowest panel that is now shown.
    FitToPanels();
}

// Works from the last shown panel outwards: group height, Apply's place, window size. If that
// panel ends at 100, the group ends at 104, Apply starts at 112 and, when 20 high, ends at 132,
// which makes the window 142 high.
void AlignmentWindow::FitToPanels() {
    KView* group = FindSubView('GRAY');
    KView* last = FindSubView(IsExpanded() ? 'ZAxs' : 'XAxs');
    if (!group || !last) return;
    // In the window's coordinates: the panels sit in the group, Apply and the group in the window.
    const int32_t groupTop = group->ViewToWindowPoint({0, 0}).v,
                  groupLeft = group->ViewToWindowPoint({0, 0}).h;
    const int32_t groupBottom = last->ViewToWindowPoint({last->GetSize().v, 0}).v + kPanelMargin;
    if (group->GetSize().v != groupBottom - groupTop)
        group->SetSize({groupBottom - groupTop, group->GetSize().h}, true);
    int32_t bottom = groupBottom;
    if (KView* apply = FindSubView('APLY')) {
        const int32_t applyTop = groupBottom + kApplyGap;
        const int32_t shift = applyTop - apply->ViewToWindowPoint({0, 0}).v;
        // SetLocation takes the superview's coordinates while the target was worked out in the
        // window's, so the difference is added to the present location.
        if (shift != 0) apply->SetLocation({apply->GetLocation().v + shift, apply->GetLocation().h}, true);
        bottom = applyTop + apply->GetSize().v;
    }
    // As wide as the group with its margin on either side; a window on the screen that grows
    // past its edge moves back inside.
    const Point32 size{bottom + kBottomMargin,
                       group->ViewToWindowPoint({0, group->GetSize().h}).h + groupLeft};
    // An unchanged size ends here, so repeated calls neither resize the window nor move it.
    if (GetSize() == size) return;
    SetSize(size, true);
    if (IsVisible()) KeepOnScreen(true);
}

// Leaves the panel as the 'None' mode needs it, with the reference buttons and the spacing field
// dimmed. A null panel is ignored.
void AlignmentWindow::ResetPanel(KView* panel, bool expanded, int32_t axis) {
    if (!panel) return;
    if (KView* popup = panel->FindSubView('Axis')) popup->SetShown(!expanded, true);
    const OSType icons[] = {'XIcn', 'YIcn', 'ZIcn'};
    for (int32_t i = 0; i < 3; ++i)
        if (KView* icon = panel->FindSubView(icons[i])) icon->SetShown(expanded && axis == i, true);
    if (auto* modes = dynamic_cast<KGroupView*>(panel->FindSubView('Mode'))) modes->SelectById('None');
    if (auto* references = dynamic_cast<KGroupView*>(panel->FindSubView('Ref ')))
        references->SelectById('Ctr ');
    for (OSType id : kReferenceIds) SetViewDimmed(panel, id, true);
    SetViewDimmed(panel, 'X   ', true);
    panel->InvalidateAll();
}

// Copies the controls into fAxes and fAxisMask, which ApplySettings works from. A control that is
// missing, or a selected id outside the tables, leaves that setting at its earlier value.
void AlignmentWindow::ReadSettings() {
    auto readPanel = [&](KView* panel, int32_t axis) {
        if (!panel || axis < 0 || axis > 2) return;
        TAlignAxisSettings& settings = fAxes[axis];
        if (auto* modes = dynamic_cast<KGroupView*>(panel->FindSubView('Mode')))
            if (const int32_t mode = IndexOf(kModeIds, modes->GetSelectedId()); mode >= 0)
                settings.mode = EAlignMode(mode);
        if (auto* references = dynamic_cast<KGroupView*>(panel->FindSubView('Ref ')))
            if (const int32_t code = IndexOf(kReferenceIds, references->GetSelectedId()); code >= 0)
                settings.reference = EAlignReference(code);
        if (auto* spacing = dynamic_cast<TFixedNumberText*>(panel->FindSubView('X   ')))
            settings.spacing = spacing->GetValue();
    };
    if (IsExpanded()) {
        for (int32_t axis = 0; axis < 3; ++axis) readPanel(FindSubView(kPanelIds[axis]), axis);
        fAxisMask = 7;
        return;
    }
    // Collapsed, one panel serves a single axis, so modes and spacings left from an earlier Apply
    // are cleared for the three axes first.
    for (TAlignAxisSettings& settings : fAxes) {
        settings.mode = EAlignMode::kNone;
        settings.spacing = 0;
    }
    KView* panel = FindSubView('XAxs');
    auto* popup = panel ? dynamic_cast<KPlatformControl*>(panel->FindSubView('Axis')) : nullptr;
    // The popup counts from 1 and is clamped to the three axes; without a popup the axis is x. A
    // popup value of 2 gives axis 1 and the mask 2.
    const int32_t axis = popup ? std::clamp(popup->GetValue() - 1, 0, 2) : 0;
    readPanel(panel, axis);
    fAxisMask = 1u << axis;
}

void AlignmentWindow::Apply() {
    // Runs before the settings are read, so a field that fails its check stops the Apply with
    // nothing changed in the scene.
    if (!ValidateTree()) return;
    TDocumentManager* manager = GetDocumentManager();
    TSelection* selection = manager ? manager->GetCurrentSelection() : nullptr;
    auto* module = selection ? dynamic_cast<PersModule*>(selection->GetViewModule()) : nullptr;
    if (!module) return;
    ReadSettings();
    ApplySettings(*selection, *module);
}

// Asks the mode buttons directly and not fAxes, which need not match them until the next Apply.
// Collapsed, the x panel answers whatever axis its popup shows.
bool AlignmentWindow::IsDistributing() const {
    auto* self = const_cast<AlignmentWindow*>(this);
    auto distributes = [&](OSType panelId) {
        KView* panel = self->FindSubView(panelId);
        auto* modes = panel ? dynamic_cast<KGroupView*>(panel->FindSubView('Mode')) : nullptr;
        return modes && modes->GetSelectedId() == 'Dist';
    };
    if (!IsExpanded()) return distributes('XAxs');
    return distributes('XAxs') || distributes('YAxs') || distributes('ZAxs');
}

void AlignmentWindow::SetAxisSettings(int32_t axis, const TAlignAxisSettings& settings) {
    // An axis out of range is ignored. fAxisMask is not touched, so ApplySettings skips the stored
    // settings if the mask lacks that axis.
    if (axis >= 0 && axis < 3) fAxes[axis] = settings;
}

// The order matters: take back a matching earlier Apply, measure the nodes, move them, record
// where they ended up, then post the command.
void AlignmentWindow::ApplySettings(TSelection& selection, PersModule& module) {
    KCommandHandler* handler = module.GetCommandHandler();
    // Applying again with the same axes to the same selection starts from before the last Apply.
    if (auto* last = dynamic_cast<TAlignCommand*>(handler ? handler->GetLastCommand() : nullptr))
        if (last->IsDone() && last->CanMerge(selection, fAxisMask)) {
            // Undoing first makes the `before` transforms recorded below those from before the
            // earlier Apply. Trying a spacing of 10 and then 20 therefore leaves a command whose
            // undo goes back to the starting places, not to the spacing of 10.
            last->UndoIt();
            last->SetDone(false);
        }
    // The working box's frame without its scale.
    TTransform frame;
    if (TBoxNode* box = module.GetReferenceNode()) box->GetGlobalTransform(frame);
    // With the box's scale left in, TransformVector would stretch each move by it and the nodes
    // would miss their targets.
    frame.SetAxisScale({1, 1, 1});
    frame.SetScale(1);
    const int32_t codes[3] = {int32_t(fAxes[0].reference), int32_t(fAxes[1].reference),
                              int32_t(fAxes[2].reference)};

    // `undo` and `items` are filled in step, one entry per node in the iterator's order, and
    // ComputeAlignMoves returns its moves in that order too.
    auto undo = std::make_unique<std::vector<TAlignUndoEntry>>();
    std::vector<TAlignItem> items;
    {
        TSelectionIterator it(selection, true);
        for (TSceneNode* node = it.First(); it.More(); node = it.Next()) {
            TAlignUndoEntry& entry = undo->emplace_back();
            entry.node = node;
            node->GetGlobalTransform(entry.before);
            TAlignItem& item = items.emplace_back();
            item.node = node;
            item.reference = int16_t(selection.WhichSelected(node));
            node->GetAlignmentValues(codes, &frame, item.value, item.second);
        }
        for (int32_t axis = 0; axis < 3; ++axis) {
            if (!(fAxisMask & (1u << axis))) continue;
            const std::vector<float> moves = ComputeAlignMoves(items, axis, fAxes[axis]);
            for (size_t i = 0; i < items.size(); ++i) {
                if (moves[i] == 0) continue;
                // The distance is along one of the box's axes, so it is turned into a global
                // vector before the node is moved. With a rotated box a move in x can change
                // several global coordinates.
                Vector3 along{0, 0, 0};
                (axis == 0 ? along.x : axis == 1 ? along.y : along.z) = moves[i];
                items[i].node->TranslateGlobal(frame.TransformVector(along));
                items[i].node->InvalidateSubtree();
                // Later axes see the moved values.
                items[i].value[axis] += moves[i];
                items[i].second[axis] += moves[i];
            }
        }
    }
    // Read back from the nodes once the last axis is done, so a redo restores the combined result
    // of the axes.
    for (TAlignUndoEntry& entry : *undo) entry.node->GetGlobalTransform(entry.after);
    if (handler)
        handler->PostCommand(new TAlignCommand(std::move(undo), &selection, module, this, fAxisMask));
}

// controls/Toolbars.cpp - toolbars, their pop-out menus, the button tracker and the shared tool.
#include "controls/Toolbars.h"

#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KIconCache.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KPolygon.h"
#include "framework/KPort.h"
#include "framework/KWindow.h"
#include "framework/ModifierKeys.h"
#include "platform/win32/base/SystemServices.h"

#include <algorithm>
#include <utility>

namespace {

// Keeps tool and command buttons in groups, lays them out, draws them and turns clicks into a
// chosen tool or a sent command. `BuildFromTBAR` feeds entries and markers to `AddTool`, which
// grows the groups; `GetSize16` then gives the buttons the rectangles that drawing, hit tests and
// tracking use. A click posts a `KToolbarTracker`, whose `DoIt` passes the choice on. Toolbars
// that take part in tool selection share one list, and `SelectTool` asks the target before it sets
// the tool across that list. A `TLocalToolbarView` stays out of it and keeps its own tool.
TPointerList* gToolbarList = nullptr;
KToolChange gToolChange; // 0, 0 outside a change
// While this is null, `ShowAlternatives` opens no menu and the button keeps its tool.
KToolMenuPopup gToolMenuPopup = nullptr;

/// The size of a toolbar without buttons.
constexpr Point16 kEmptyToolbarSize{23, 21};

// `index` counts from 1. The cast relies on the list holding nothing but toolbars.
TToolbarView* ListedToolbar(int32_t index) {
    return static_cast<TToolbarView*>(GetToolbarList().At(index));
}

// Any other command value makes the entry a command button; `IsCommandTool` is the exact opposite
// of this test.
bool IsTool(int16_t command) {
    return command == kToolCommand || command == kAlwaysEnabledToolCommand;
}

/// The icon of a pressed button: `icon` + `kPressedIconOffset`, or `icon` itself when the
/// resources hold no pressed look for it (a pressed button must never fail to draw).
int32_t PressedIcon(int32_t icon) {
    TFailureFrame frame;
    try {
        // The result of the load is dropped; what counts is whether it raises.
        GetIconCache().LoadIcon(icon + kPressedIconOffset, kIconNormal);
        frame.Remove();
        return icon + kPressedIconOffset;
    } catch (const TFailure&) {
        return icon;
    }
}

/// Reads the 'TBAR' bytes. Reading past their end raises -39 (and, without a failure frame,
/// reads zeros and empty names from then on).
class TBARReader {
public:
    // Keeps a bare pointer into the resource's data, so the resource must outlive the reader, as
    // the local one in `BuildFromTBAR` does.
    explicit TBARReader(const KResourceRef& resource)
        : fData(resource->GetData()), fSize(size_t(resource->GetSize())) {}
    int16_t Short() {
        if (!Need(2)) return 0;
        // The high byte comes first: 0x01 0x02 gives 258, and 0xFF 0xFF gives -1.
        const int16_t value = int16_t(uint16_t(fData[fAt] << 8 | fData[fAt + 1]));
        fAt += 2;
        return value;
    }
    void Text(TString& text) {
        text.SetText("");
        if (!Need(1)) return;
        const size_t length = fData[fAt];
        // The check spans the length byte and the characters: a length of 5 needs 6 bytes.
        if (!Need(1 + length)) return;
        // A name beyond the text's capacity is cut, but the position still moves past all of it,
        // so the next field is read from its right place.
        text.SetBytes(fData + fAt + 1, std::min(int32_t(length), text.GetCapacity()));
        fAt += 1 + length;
        ResolveResourceText(text);
    }
    bool Failed() const { return fFailed; }

private:
    bool Need(size_t bytes) {
        // `fAt` moves only after a successful check, so it never passes `fSize` and the unsigned
        // subtraction cannot wrap.
        if (!fFailed && fSize - fAt >= bytes) return true;
        // Set before `Failure`, which may come back when there is no failure frame. Once set, it
        // makes all later reads fail too.
        fFailed = true;
        Failure(-39, 0);
        return false;
    }
    const uint8_t* fData;
    size_t fSize;
    size_t fAt = 0;
    bool fFailed = false;
};

} // namespace

// KToolButton Definition ---------------------------------------------------------------------------

const KToolEntry& KToolButton::Current() const {
    // Choosing an alternative writes only `first.tool`; the name, key, command and icon in `first`
    // stay those of the entry added first. The full entry is therefore looked up by its number,
    // and `first` itself serves a button without alternatives.
    for (const KToolEntry& entry : alternatives)
        if (entry.tool == first.tool) return entry;
    return first;
}

KToolEntry& KToolButton::Current() {
    // The entry belongs to this non-const button, so taking the const off again is valid.
    return const_cast<KToolEntry&>(static_cast<const KToolButton*>(this)->Current());
}

bool KToolButton::IsCommandButton() const {
    return IsCommandTool(Current().command);
}

bool KToolButton::HoldsAsTool(int16_t tool) const {
    // A button is unfilled between `kBeginAlternativesMarker` and its first accepted tool.
    if (!filled) return false;
    if (alternatives.empty()) return first.tool == tool && IsTool(first.command);
    // With alternatives `first` need not be tested, since it was copied into the list when the
    // second tool arrived.
    return std::ranges::any_of(alternatives, [&](const KToolEntry& e) { return e.tool == tool && IsTool(e.command); });
}

bool KToolButton::HoldsAtAll(int16_t tool) const {
    if (!filled) return false;
    if (alternatives.empty()) return first.tool == tool;
    return std::ranges::any_of(alternatives, [&](const KToolEntry& e) { return e.tool == tool; });
}

// The answer points into the button's own storage and can go stale when an alternative is added.
KToolEntry* KToolButton::FindEntry(int16_t tool) {
    if (!filled) return nullptr;
    if (alternatives.empty()) return first.tool == tool ? &first : nullptr;
    for (KToolEntry& entry : alternatives)
        if (entry.tool == tool) return &entry;
    return nullptr;
}

// KToolIdList Definition ---------------------------------------------------------------------------

void KToolIdList::EnableAll() const {
    for (int16_t tool : fIds) EnableTool(tool, true);
}

bool KToolIdList::Contains(int16_t tool) const {
    return std::ranges::find(fIds, tool) != fIds.end();
}

// TToolbarView Definition --------------------------------------------------------------------------

TToolbarView::TToolbarView() = default;

TToolbarView::~TToolbarView() {
    // A listed toolbar must leave the list before it is gone, because the functions that walk the
    // list use its entries unchecked.
    if (fListed && gToolbarList) gToolbarList->Remove(this);
}

void TToolbarView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    SetEnabled(true, false);
    fWantsCursor = true;
    // The reference value carries the 'TBAR' id. It is cleared after use, so that a second call
    // does not add the tools again.
    if (const int32_t id = GetReferenceValue(); id != 0) {
        BuildFromTBAR(int16_t(id), nullptr);
        SetReferenceValue(0);
    }
    // `fListed` keeps the toolbar from being listed twice and tells the destructor whether there
    // is an entry to remove.
    if (TakesPartInToolSelection() && !fListed) {
        GetToolbarList().Append(this);
        fListed = true;
    }
}

void TToolbarView::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    KView::SetFrame(frame, invalidate, propagate);
}

Point16 TToolbarView::GetSize16(int16_t orientation, Point16 size, bool apply) {
    // Sizes are {width, height} held as (h, v). Rows for 2 and one column for 4, so that a bar
    // laid out as a column and docked along the top becomes a row; other kinds keep the layout.
    if (orientation == 4) fColumnLayout = true;
    else if (orientation == 2) fColumnLayout = false;
    // An empty toolbar answers a fixed size, and nothing is applied even when `apply` is set.
    if (CountTools() == 0) return kEmptyToolbarSize;
    int32_t width = size.h, height = size.v;
    // A zero bound picks the layout: no width gives a column, no height gives a row. With both
    // zero the row wins, as the height is tested last.
    if (width == 0) {
        fColumnLayout = true;
        width = GetSize().h;
    }
    if (height == 0) {
        fColumnLayout = false;
        height = GetSize().v;
    }
    if (width == 0) width = fButtonWidth;
    if (height == 0) height = fButtonHeight;
    // A group is not split over rows, so one that is too wide turns the whole bar into a column:
    // six buttons of width 20 need 120 and do not fit a bound of 100.
    for (const auto& group : fGroups)
        if (int32_t(group.size()) * fButtonWidth > width) fColumnLayout = true;

    Rect32 all{0, 0, 0, 0};
    bool any = false;
    int32_t h = 0, v = 0;
    for (auto& group : fGroups) {
        if (group.empty()) continue;
        const int32_t count = int32_t(group.size());
        Rect32 placed;
        if (fColumnLayout) {
            // A column ignores the height bound: the groups follow each other downwards and `h`
            // stays 0.
            placed = {v, h, v + count * fButtonHeight, h + fButtonWidth};
            v = placed.bottom + fGroupSpacing;
        } else {
            placed = {v, h, v + fButtonHeight, h + count * fButtonWidth};
            // The right edge is excluded, so with a width of 100 a group ending at 100 still fits
            // and one ending at 101 wraps. `h > 0` keeps the first group of a row where it is,
            // since a new row would give it no more room.
            if (h > 0 && placed.right - 1 >= width) {
                // The group would leave the bound: a new row at the left.
                h = 0;
                v += fButtonHeight + fGroupSpacing;
                placed = {v, h, v + fButtonHeight, h + count * fButtonWidth};
            }
            h = placed.right + fGroupSpacing;
        }
        // Without `apply` the buttons keep their rectangles, but `fColumnLayout` may have changed
        // above even then.
        if (apply)
            for (int32_t i = 0; i < count; ++i) {
                const int32_t dv = fColumnLayout ? i * fButtonHeight : 0;
                const int32_t dh = fColumnLayout ? 0 : i * fButtonWidth;
                group[size_t(i)].rect = Rect16{int16_t(placed.top + dv), int16_t(placed.left + dh),
                                               int16_t(placed.top + dv + fButtonHeight),
                                               int16_t(placed.left + dh + fButtonWidth)};
            }
        all = any ? all.Enclosing(placed) : placed;
        any = true;
    }
    const Point16 needed{int16_t(all.right - all.left), int16_t(all.bottom - all.top)};
    if (apply) {
        SetSize({needed.v, needed.h}, false);
        InvalidateAll();
    }
    return needed;
}

void TToolbarView::Draw(KPort& port, const Rect32& area) {
    RGBColor16 background;
    GetBackgroundColor(background);
    // White in all three parts counts as having no background, and only then are the edge lines at
    // the left and above the buttons drawn.
    const bool noBackground = background == RGBColor16{0xFFFF, 0xFFFF, 0xFFFF};
    const Rect16 portArea = ViewToPortRect(area);
    if (noBackground) port.DrawLine(int16_t(portArea.left - 1), portArea.top, int16_t(portArea.left - 1), portArea.bottom);
    for (auto& group : fGroups)
        for (KToolButton& button : group) {
            const Rect32 rect = Rect32::FromRect16(button.rect);
            // Rectangles that only touch the area do not overlap it, because right and bottom
            // edges are excluded.
            if (rect.bottom <= area.top || rect.top >= area.bottom || rect.right <= area.left || rect.left >= area.right)
                continue;
            const Rect16 r = ViewToPortRect(rect);
            if (noBackground) port.DrawLine(int16_t(r.left - 1), int16_t(r.top - 1), r.right, int16_t(r.top - 1));
            const bool dimmed = !button.enabled || IsDimmed();
            // A button looks pressed either because `SetToolState` marked it or because it shows
            // the selected tool.
            const bool marked = button.marked || button.first.tool == fCurrentTool;
            DrawButton(port, button.first.tool, button, marked, dimmed, button.Current().icon);
            if (button.HasAlternatives()) DrawPopoutMark(port, button, !button.enabled);
        }
}

bool TToolbarView::HandleMouseDown(Point32 point, KEvent&, void*) {
    KToolButton* button = FindButtonAt(point);
    // A disabled button with alternatives still takes the click, so that its menu can lead to an
    // enabled one.
    if (!button || !IsEnabled() || !(button->enabled || button->HasAlternatives())) return false;
    if (KApplication* application = GetApplication())
        application->PostCommand(new KToolbarTracker(this, point));
    return true;
}

bool TToolbarView::DoSetCursor(Point32 point) {
    const bool handled = KView::DoSetCursor(point);
    const uint32_t now = TickCount();
    if (KToolButton* button = FindButtonAt(point)) {
        // `Current` makes the tip name the alternative on show rather than the one added first.
        TString255 text = button->Current().name;
        AppendKeyHint(text, button->Current().key);
        if (KApplication* application = GetApplication()) application->ShowToolTip(this, button->rect, text, now);
    }
    return handled;
}

bool TToolbarView::SizeInDialogUnits() {
    return false;
}

bool TToolbarView::LocationInDialogUnits() {
    return false;
}

bool TToolbarView::ChooseTool(int16_t tool) {
    SelectTool(tool, true);
    // `SelectTool` gives no result when the target refuses or no toolbar holds the tool, so the
    // selection is read back.
    return ::GetSelectedTool() == tool;
}

// First half of a pair with `UpdateButtonStates`. The present state is put aside and the buttons
// go off, except those always enabled; the calls in between switch on what applies. The second
// half compares, so a button that went off and came back on is not redrawn.
void TToolbarView::ResetButtonStates() {
    for (auto& group : fGroups)
        for (KToolButton& button : group) {
            button.previousEnabled = button.enabled;
            button.previousMarked = button.marked;
            button.marked = false;
            button.enabled = button.Current().command == kAlwaysEnabledToolCommand;
        }
}

void TToolbarView::UpdateButtonStates() {
    Focus(true, nullptr);
    for (auto& group : fGroups)
        for (KToolButton& button : group) {
            // This overrides whatever `SetToolEnabled` or `SetToolState` gave a command button
            // since the reset.
            if (button.IsCommandButton()) button.enabled = IsCommandEnabled(button.Current().command);
            // The comparison is with the state saved by `ResetButtonStates`, so that call has to
            // come first in each round.
            if (button.enabled != button.previousEnabled || button.marked != button.previousMarked)
                InvalidateViewRect(Rect32::FromRect16(button.rect));
        }
}

void TToolbarView::SetToolEnabled(int16_t tool, bool enabled) {
    for (auto& group : fGroups)
        for (KToolButton& button : group) {
            if (!button.filled) continue;
            if (!button.HasAlternatives()) {
                // For a button without alternatives `tool` may also be its command number.
                if (button.first.tool == tool || button.first.command == tool) {
                    button.enabled = enabled;
                    button.first.enabled = enabled;
                    button.marked = false;
                }
            } else if (KToolEntry* entry = button.FindEntry(tool)) {
                entry->enabled = enabled;
                // The button itself follows only when the changed entry is the one on show;
                // otherwise the flag waits in the entry until that is chosen.
                if (button.first.tool == tool) button.enabled = enabled;
            }
        }
}

// Works on the button as a whole and leaves the entries' own `enabled` flags alone, unlike
// `SetToolEnabled`.
void TToolbarView::SetToolState(int16_t tool, bool enabled, bool marked) {
    for (auto& group : fGroups)
        for (KToolButton& button : group)
            if (button.HoldsAtAll(tool)) {
                button.enabled = enabled;
                button.marked = marked;
            }
}

bool TToolbarView::TakesPartInToolSelection() {
    return true;
}

void TToolbarView::DrawButton(KPort& port, int16_t, const KToolButton& button, bool marked, bool dimmed, int32_t icon) {
    port.SetPenNormal();
    if (icon == 0) return;
    const Rect16 r = ViewToPortRect(Rect32::FromRect16(button.rect));
    KIconCache& cache = GetIconCache();
    // There are two ways to look pressed: a separate icon at an offset, or a pressed state of the
    // same icon. In the second, dimmed wins over marked.
    if (!fThreeStateIcons) {
        const int32_t key = marked ? PressedIcon(icon) : icon;
        cache.DrawIconVariant(port, r, key, dimmed ? kIconDisabled : kIconNormal, false);
    } else {
        cache.DrawIconVariant(port, r, icon, dimmed ? kIconDisabled : marked ? kIconPressed : kIconNormal, false);
    }
}

void TToolbarView::ShowAlternatives(KToolButton& button) {
    if (!button.HasAlternatives()) return;
    const Point32 size = GetSize();
    // A bar at least as wide as it is high counts as a row.
    const bool singleColumn = size.v <= size.h;
    KToolMenuView menu({fButtonWidth, fButtonHeight}, int16_t(button.alternatives.size()), singleColumn, button);
    // Below the button in a row of buttons, to its right in a column.
    int32_t chosen = 0;
    if (KWindow* window = GetWindow(); window && gToolMenuPopup) {
        Focus(true, nullptr);
        Point16 where = ViewToPortPoint(singleColumn ? Point32{button.rect.bottom, button.rect.left}
                                                     : Point32{button.rect.top, button.rect.right});
        if (KWindowPeer* peer = window->GetWindowPeer()) peer->LocalToGlobal(where);
        chosen = gToolMenuPopup(menu, window, where);
    }
    if (KApplication* application = GetApplication()) application->EnableToolTips(true);
    // The popup's answer counts from 1; 0 means that nothing was chosen.
    if (chosen >= 1 && chosen <= int32_t(button.alternatives.size())) {
        const KToolEntry& entry = button.alternatives[size_t(chosen - 1)];
        // Picking a disabled alternative or a command changes nothing on the button.
        if (entry.enabled && IsTool(entry.command)) {
            // Only the button changes here. The tool becomes the selected one when the tracker's
            // `DoIt` passes `first.tool` on.
            button.first.tool = entry.tool;
            button.enabled = entry.enabled;
        }
    }
    InvalidateViewRect(Rect32::FromRect16(button.rect));
}

bool TToolbarView::AskToolChange(int16_t tool) {
    KApplication* application = GetApplication();
    KEventHandler* target = application ? application->GetTarget() : nullptr;
    // With no target there is nobody to refuse, so the change goes ahead.
    if (!target) return true;
    KToolChange change{::GetSelectedTool(), tool};
    TFailureFrame frame;
    try {
        // `change` lives on the stack, so a handler must not keep its address beyond this call.
        target->HandleEvent(kToolChangeEvent, this, &change);
        frame.Remove();
    } catch (const TFailure& failure) {
        if (failure.Message() == kSilentFailureMessage) return false;
        // Any other failure of the target does not stop the change.
    }
    return true;
}

// Adds one tool or obeys one marker. `fFillGroup` and `fFillButton` count from 1 and name the
// group and the alternatives button being filled, 0 for none. Begin alternatives, 10, 11, end
// alternatives, 12, end group gives one group of two buttons, the first of them holding 10 and 11.
void TToolbarView::AddTool(int16_t tool, int16_t key, const TString& name, int16_t command, int16_t iconId,
                           KToolIdList* ids, int16_t insertBefore) {
    const auto beginGroup = [&] {
        // `insertBefore` matters only when a group is opened; tools that follow join the group
        // already open.
        if (fFillGroup != 0) return;
        int32_t at = int32_t(fGroups.size());
        // -1 or a tool that is not found appends the group. To go before group 2, `at` becomes 1
        // and the new group is number 2.
        if (insertBefore != -1)
            if (const int32_t group = FindGroupOfTool(insertBefore); group != 0) at = group - 1;
        fGroups.insert(fGroups.begin() + at, std::vector<KToolButton>{});
        fFillGroup = at + 1;
    };
    switch (tool) {
    case kEndAlternativesMarker:
        if (fFillGroup != 0 && fFillButton != 0) {
            auto& group = GetGroup(fFillGroup);
            // An alternatives button whose tools were all refused is taken out, or it would keep
            // an empty place in the bar.
            if (!group[size_t(fFillButton - 1)].filled) group.erase(group.begin() + (fFillButton - 1));
        }
        fFillButton = 0;
        return;
    case kBeginAlternativesMarker: {
        beginGroup();
        auto& group = GetGroup(fFillGroup);
        group.emplace_back();
        fFillButton = int32_t(group.size());
        return;
    }
    case kEndGroupMarker:
        // A group left without buttons goes the same way.
        if (fFillGroup != 0 && GetGroup(fFillGroup).empty()) fGroups.erase(fGroups.begin() + (fFillGroup - 1));
        fFillGroup = 0;
        fFillButton = 0;
        return;
    default:
        break;
    }
    // Noted before the test below, so `ids` also gets tools that are then refused.
    if (ids) ids->Add(tool);
    const bool selects = TakesPartInToolSelection();
    // Toolbars of one group may repeat a tool, as they take turns in one window; a tool held by
    // another group is refused. Returning before `beginGroup` means that a refused tool opens no
    // group.
    if (selects && HoldsToolInOtherGroup(tool, fName)) return;
    beginGroup();
    KToolEntry entry;
    entry.tool = tool;
    entry.key = key;
    entry.name.SetBytes(name.GetText(), std::min(name.GetByteLength(), entry.name.GetCapacity()));
    entry.text = entry.name;
    entry.command = command;
    entry.icon = iconId;
    TFailureFrame frame;
    try {
        // The key names the file the icon came from, so that a button an extension module adds
        // from its own resources still draws once those resources are left.
        const int32_t key = GetIconCache().LoadIcon(iconId, kIconNormal | kIconDisabled);
        // Set before the pressed look is loaded, so that a missing pressed look does not lose the
        // key.
        if (key > 0) entry.icon = key;
        GetIconCache().LoadIcon(key + kPressedIconOffset, kIconNormal | kIconDisabled);
        frame.Remove();
    } catch (const TFailure&) {
        // A tool without its icons still works; the plain id stays its icon.
    }
    auto& group = GetGroup(fFillGroup);
    KToolButton* button = nullptr;
    if (fFillButton != 0) {
        button = &group[size_t(fFillButton - 1)];
    } else {
        // Growing the group can move its buttons, so button pointers taken earlier may no longer
        // be valid.
        group.emplace_back();
        button = &group.back();
    }
    if (!button->filled) {
        button->first = entry;
        button->filled = true;
    } else {
        // The second tool turns a plain button into one with alternatives: `first` is copied so
        // that the list is complete, and goes on naming the choice on show.
        if (button->alternatives.empty()) button->alternatives.push_back(button->first);
        button->alternatives.push_back(entry);
    }
    if (IsCommandTool(command)) {
        TString255 text;
        // A command that already has a menu text gets no second item.
        if (!GetCommandText(command, text)) {
            TString255 item = entry.name;
            // Positions count from 1: in "Zoom/Z" the slash is at 5, so the first four characters
            // are kept.
            if (const int32_t slash = item.FindChar('/', 1); slash > 0) item.SetBytes(item.GetText(), slash - 1);
            InsertMenuItem(kToolCommandMenu, item, int16_t(0x8000), command, 0);
        }
    }
    // A toolbar outside the shared selection starts with its first real tool chosen; the others
    // wait for `SelectTool`.
    if (!selects && fCurrentTool == 0 && IsTool(command)) fCurrentTool = tool;
    if (ids && ids->GetDefaultTool() == 0 && IsTool(command)) ids->SetDefaultTool(tool);
}

void TToolbarView::SetName(const TString& name) {
    fName.SetBytes(name.GetText(), std::min(name.GetByteLength(), fName.GetCapacity()));
}

void TToolbarView::BuildFromTBAR(int16_t id, KToolIdList* ids) {
    // Id 0 means no resource and is no failure.
    if (id == 0) return;
    KResourceRef resource = ::GetResource('TBAR', id);
    if (!resource) {
        Failure(-5, 0);
        return;
    }
    // A group left open by an earlier build must not be continued.
    fFillGroup = 0;
    fFillButton = 0;
    TBARReader reader(resource);
    TString255 name;
    reader.Text(name);
    // The name has to be set before tools are added, since `AddTool` uses it to tell this group
    // from others.
    SetName(name);
    if (TakesPartInToolSelection())
        if (KWindow* window = GetWindow()) window->SetTitle(fName);
    const int16_t count = reader.Short();
    // Reached with a failed reader only when `Failure` came back instead of raising.
    if (reader.Failed()) return;
    for (int16_t i = 0; i < count; ++i) {
        const int16_t tool = reader.Short();
        const int16_t key = reader.Short();
        const int16_t command = reader.Short();
        TString255 raw, text;
        reader.Text(raw);
        if (reader.Failed()) return;
        char shortcut = 0;
        ParseMenuItemText(text, shortcut, raw, true);
        // The tool number serves as its icon id as well.
        AddTool(tool, key, text, command, tool, ids, -1);
        // `AddTool` saw only the parsed name; `FindToolText` hands out this raw text. A refused
        // tool has no entry here.
        if (KToolEntry* entry = FindEntry(tool)) entry->text = raw;
    }
    // Set last, so a first build that broke off leaves the toolbar unknown to `FindToolbar` under
    // this id.
    fTBARId = id;
}

// The name and the 'TBAR' id stay. The buttons are destroyed, so pointers to them must not be used
// afterwards.
void TToolbarView::Clear() {
    fGroups.clear();
    fFillGroup = 0;
    fFillButton = 0;
    fCurrentTool = 0;
}

void TToolbarView::SetSelectedTool(int16_t tool, bool redraw) {
    const int16_t old = fCurrentTool;
    bool held = false;
    for (auto& group : fGroups)
        for (KToolButton& button : group) {
            if (button.HoldsAsTool(tool)) {
                if (redraw && button.first.tool != tool) InvalidateViewRect(Rect32::FromRect16(button.rect));
                // Writing the number is enough to bring the matching alternative to the front,
                // through `Current`.
                button.first.tool = tool;
                held = true;
            }
            // Covers both the button that loses the selection and the one that gains it.
            if (redraw && button.filled && (button.first.tool == old || button.first.tool == tool))
                InvalidateViewRect(Rect32::FromRect16(button.rect));
        }
    // A tool that this bar does not hold clears its selection.
    fCurrentTool = held ? tool : 0;
}

void TToolbarView::SetOrientation(int16_t orientation) {
    const Point32 size = GetSize();
    // Each case applies the layout, so the buttons have their rectangles on return, unless the bar
    // is empty.
    if (orientation == 2) GetSize16(2, {1000, int16_t(size.v)}, true);
    else if (orientation == 4) GetSize16(4, {int16_t(size.h), 1000}, true);
    else GetSize16(orientation, {int16_t(size.h + 1), int16_t(size.v)}, true);
}

// Counts buttons, not tools: one with three alternatives counts once.
int32_t TToolbarView::CountTools() const {
    int32_t count = 0;
    for (const auto& group : fGroups) count += int32_t(group.size());
    return count;
}

KToolButton* TToolbarView::FindButtonAt(Point32 point) {
    // Right and bottom edges are excluded, so a shared edge belongs to one button: with buttons at
    // 0 to 20 and 20 to 40, the point 20 is in the second.
    for (auto& group : fGroups)
        for (KToolButton& button : group)
            if (point.v >= button.rect.top && point.v < button.rect.bottom && point.h >= button.rect.left &&
                point.h < button.rect.right)
                return &button;
    return nullptr;
}

KToolButton* TToolbarView::FindSelectedButton() {
    if (fCurrentTool == 0) return nullptr;
    for (auto& group : fGroups)
        for (KToolButton& button : group)
            if (button.filled && button.first.tool == fCurrentTool) return &button;
    return nullptr;
}

int32_t TToolbarView::FindGroupOfTool(int16_t tool) const {
    // The answer counts from 1, which leaves 0 free for "not found".
    for (size_t g = 0; g < fGroups.size(); ++g)
        for (const KToolButton& button : fGroups[g])
            if (button.HoldsAtAll(tool)) return int32_t(g + 1);
    return 0;
}

// Draws at once instead of invalidating, so the press shows while the mouse is down. `marked` is
// only the look; the button's own mark is not changed.
void TToolbarView::DrawButtonState(KToolButton& button, bool marked) {
    if (!Focus(true, nullptr)) return;
    KPort* port = GetPort();
    if (!port) return;
    DrawButton(*port, button.first.tool, button, marked, !button.enabled, button.Current().icon);
    if (button.HasAlternatives()) DrawPopoutMark(*port, button, !button.enabled);
}

void TToolbarView::DrawPopoutMark(KPort& port, const KToolButton& button, bool dimmed) {
    const Rect16 r = ViewToPortRect(Rect32::FromRect16(button.rect));
    const Point32 size = GetSize();
    KPolygon triangle;
    // The triangle points down in a row and right in a column, to the side where
    // `ShowAlternatives` opens the menu.
    if (size.v <= size.h) {
        triangle.MoveTo(r.right - 6, r.bottom - 5);
        triangle.LineTo(r.right - 9, r.bottom - 8);
        triangle.LineTo(r.right - 3, r.bottom - 8);
    } else {
        triangle.MoveTo(r.right - 3, r.bottom - 6);
        triangle.LineTo(r.right - 6, r.bottom - 9);
        triangle.LineTo(r.right - 6, r.bottom - 3);
    }
    // Going back to the first point closes the outline.
    triangle.LineTo(triangle.GetPoints()[0], triangle.GetPoints()[1]);
    TFailureFrame frame;
    try {
        if (dimmed) {
            port.SetPen(kPenModeCopy, kPenSolid, 1, 0x8000, 0x8000, 0x8000);
            port.FillPolygon(triangle, 0x8000, 0x8000, 0x8000);
        } else {
            port.SetPenNormal();
            port.FillPolygon(triangle, 0, 0, 0);
        }
        port.FramePolygon(triangle);
        frame.Remove();
    } catch (const TFailure&) {
        // A port that cannot draw polygons shows the button without its mark.
    }
    // Done after a failure too, so that the next button does not inherit the grey pen and fill.
    port.SetPenNormal();
    port.SetFillNormal();
}

bool TToolbarView::HoldsTool(int16_t tool, bool asTool) const {
    // With `asTool`, entries that send a command do not count.
    for (const auto& group : fGroups)
        for (const KToolButton& button : group)
            if (asTool ? button.HoldsAsTool(tool) : button.HoldsAtAll(tool)) return true;
    return false;
}

KToolEntry* TToolbarView::FindEntry(int16_t tool) {
    for (auto& group : fGroups)
        for (KToolButton& button : group)
            if (KToolEntry* entry = button.FindEntry(tool)) return entry;
    return nullptr;
}

// TLocalToolbarView Definition ---------------------------------------------------------------------

TLocalToolbarView::~TLocalToolbarView() = default;

void TLocalToolbarView::DoPostCreate(KContentHandler* document) {
    TToolbarView::DoPostCreate(document);
    const Point32 size = GetSize();
    // The buttons must exist by now, which the inherited call sees to. The shape of the view
    // decides between row and column.
    SetOrientation(size.h > size.v ? 2 : 4);
    // Command buttons thus send to this toolbar first, not to the application's target.
    SetCommandTarget(this);
}

bool TLocalToolbarView::LocationInDialogUnits() {
    return true;
}

bool TLocalToolbarView::ChooseTool(int16_t tool) {
    if (tool == fCurrentTool) return true;
    // Only this toolbar's own tool is set; the shared selection stays as it is. Giving up the tool
    // (0) posts no event.
    if (tool == 0 || AskToolChange(tool)) TToolbarView::SetSelectedTool(tool, true);
    return fCurrentTool == tool;
}

// Empty, as is the update below, so that calls through the base class leave these buttons in the
// state they have.
void TLocalToolbarView::ResetButtonStates() {}

void TLocalToolbarView::UpdateButtonStates() {}

bool TLocalToolbarView::TakesPartInToolSelection() {
    // This answer keeps the toolbar out of the list, leaves the window's title alone, lets it hold
    // tools that other groups have and gives it a first tool while it is being built.
    return false;
}

bool TLocalToolbarView::AskToolChange(int16_t) {
    // Never refuses: the question is used to post the change event. `ChooseTool` sets the tool
    // after this returns.
    if (KApplication* application = GetApplication())
        application->PostEvent(new KPostedEvent(kLocalToolChangedEvent, this, this));
    return true;
}

// KToolMenuView Definition -------------------------------------------------------------------------

KToolMenuView::KToolMenuView(Point16 itemSize, int16_t count, bool singleColumn, KToolButton& button)
    : fButton(button) {
    // `fButton` is a reference and items are looked up by position, so the alternatives must not
    // change while the menu is in use.
    SetItemLayout(itemSize.h, itemSize.v, count);
    SetFlag(singleColumn);
}

KToolMenuView::~KToolMenuView() = default;

void KToolMenuView::DrawItem(int16_t index, Point16 position, bool highlighted) {
    // Items count from 1, the entries from 0.
    if (index < 1 || index > int16_t(fButton.alternatives.size())) return;
    const KToolEntry& entry = fButton.alternatives[size_t(index - 1)];
    if (entry.icon == 0) return;
    KPort* port = GetPort();
    if (!port) return;
    const Rect16 r{position.v, position.h, int16_t(position.v + GetItemHeight()), int16_t(position.h + GetItemWidth())};
    if (entry.enabled)
        GetIconCache().DrawIcon(*port, r, highlighted ? PressedIcon(entry.icon) : entry.icon, false);
    else GetIconCache().DrawIconVariant4(*port, r, entry.icon);
    // Redrawing the item that is already highlighted does not bring its tip up again.
    if (highlighted && entry.icon != fLastTipIcon) {
        fLastTipIcon = entry.icon;
        TString255 text = entry.name;
        AppendKeyHint(text, entry.key);
        Point16 mouse;
        GetGlobalMouse(mouse);
        // The tip keeps its distance on one axis and follows the cursor on the other.
        ::ShowToolTip(GetFlag() ? Point16{-1, int16_t(mouse.h + 30)} : Point16{int16_t(mouse.v + 30), -1}, text, 0);
    }
}

void KToolMenuView::MenuViewHook2(int32_t, int32_t) {}

// KToolbarTracker Definition -----------------------------------------------------------------------

KToolbarTracker::KToolbarTracker(TToolbarView* toolbar, Point32 start)
    : KTracker(0, toolbar, false, false, nullptr, toolbar, nullptr, start), fPressTime(TickCount()),
      fToolbar(toolbar) {
    // The tracker keeps pointers into the toolbar's groups, so no button may be added or removed
    // until `DoIt` is done.
    fCurrentToolButton = toolbar->FindSelectedButton();
    fStartButton = toolbar->FindButtonAt(start);
    fCommandButton = fStartButton && fStartButton->IsCommandButton();
    // The selected tool's button already looks pressed, so it counts as such from the start. A
    // press on a command button begins with none, and `TrackMouse` then draws that button as
    // pressed.
    fPressed = fCommandButton ? nullptr : fCurrentToolButton;
}

KToolbarTracker::~KToolbarTracker() = default;

KCommand* KToolbarTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool) {
    KToolButton* button = fToolbar->FindButtonAt(current);
    // 1. Onto another enabled button: it looks pressed, the one before looks as it was.
    if (button && button != fPressed && button->enabled) {
        // The button left behind may be that of the selected tool; `DoIt` draws it pressed again
        // if the choice comes to nothing.
        if (fPressed) fToolbar->DrawButtonState(*fPressed, fPressed->marked);
        fToolbar->DrawButtonState(*button, !button->marked);
        fPressed = button;
        // The pop-out delay starts anew on each button the mouse reaches.
        fPressTime = TickCount();
    }
    if (button && (button->enabled || button->HasAlternatives())) {
        // 2. Held long enough: the alternatives pop out.
        if (!fMenuShown && phase != kTrackEnd && TickCount() - fPressTime > kPopoutDelay) {
            // Set first, so that the menu opens at most once in a press.
            fMenuShown = true;
            fToolbar->ShowAlternatives(*button);
        }
        // 3. A quick click on the current button takes its next alternative.
        if (button == fCurrentToolButton && phase == kTrackEnd && !fMenuShown && button->HasAlternatives() &&
            (::GetModifierKeys() & (kCtrlKeyMask | kAltKeyMask | kShiftKeyMask)) == 0) {
            auto& alternatives = button->alternatives;
            size_t at = 0;
            while (at < alternatives.size() && alternatives[at].tool != button->first.tool) ++at;
            // The last wraps to the first: with 10, 11 and 12 and 12 on show, `at` is 2 and (2 +
            // 1) % 3 gives 0, so 10 is next.
            const KToolEntry& next = alternatives[(at + 1) % alternatives.size()];
            button->first.tool = next.tool;
            button->enabled = next.enabled;
        }
    }
    // 4. Off the buttons: no button stays pressed, unless the pop-out was shown (the mouse is
    // released where its menu was, and the choice made there stands).
    // FIXME: the application is asked for a tool drag command here once it can make one.
    if (!button && fStartButton && fPressed && !fMenuShown) {
        fToolbar->DrawButtonState(*fPressed, fPressed->marked);
        fPressed = nullptr;
    }
    return this;
}

void KToolbarTracker::DoIt() {
    if (fCommandButton) {
        if (!fPressed) return;
        KEventHandler* target = fToolbar->GetCommandTarget();
        KApplication* application = GetApplication();
        // The toolbar's own command target goes first; the application's is the fallback.
        if (!target && application) target = application->GetTarget();
        if (target) target->HandleMenuCommand(fPressed->Current().command);
        if (application) {
            // The command may have changed what can be done next, so the menus are set up again at
            // once.
            application->PostMenuSetupEvent();
            application->SetupMenusNow();
        }
        // A command button does not stay pressed after its command.
        fToolbar->DrawButtonState(*fPressed, false);
        return;
    }
    if (fPressed) {
        // After a refusal no selection changes and nothing is invalidated, so both looks are put
        // back by hand.
        if (!fToolbar->ChooseTool(fPressed->first.tool)) {
            fToolbar->Focus(true, nullptr);
            fToolbar->DrawButtonState(*fPressed, false);
            if (fCurrentToolButton) fToolbar->DrawButtonState(*fCurrentToolButton, true);
        }
    } else if (fCurrentToolButton) {
        // Released off the buttons: the selected tool gets back the look it lost while the mouse
        // moved.
        fToolbar->DrawButtonState(*fCurrentToolButton, true);
    }
}

// The toolbar list and the program-wide tool --------------------------------------------------------

TPointerList& GetToolbarList() {
    // Made on first use. `GetSelectedTool` and the toolbar's destructor test the pointer instead,
    // so they do not create the list.
    if (!gToolbarList) gToolbarList = new TPointerList;
    return *gToolbarList;
}

TToolbarView* FindToolbar(int16_t id) {
    for (int32_t i = 1; i <= GetToolbarList().Count(); ++i)
        if (ListedToolbar(i)->GetTBARId() == id) return ListedToolbar(i);
    return nullptr;
}

// The names are compared up to the first ':' or the end of the shorter one. "Draw:Lines" and
// "Draw:Shapes" share a group, as do "Draw" and "Draw:Lines"; "Draw" and "Text" differ at once.
bool NameSharesGroup(const TString& a, const TString& b) {
    const char* x = a.GetText();
    const char* y = b.GetText();
    for (int32_t i = 0; i < a.GetByteLength() && i < b.GetByteLength(); ++i) {
        if (x[i] == ':' || y[i] == ':') break;
        if (x[i] != y[i]) return false;
    }
    return true;
}

bool AnotherToolbarSharesGroup(TToolbarView* toolbar) {
    for (int32_t i = 1; i <= GetToolbarList().Count(); ++i)
        if (ListedToolbar(i) != toolbar && NameSharesGroup(ListedToolbar(i)->GetName(), toolbar->GetName())) return true;
    return false;
}

namespace {
bool gPalettesVisible = false;
} // namespace

bool ArePalettesVisible() {
    return gPalettesVisible;
}

void SetPalettesVisibleFlag(bool visible) {
    // Only the flag changes; no window is shown or hidden here.
    gPalettesVisible = visible;
}

// Toolbars, groups and buttons are searched in order and the first match wins. `tool` and
// `command` are written only on a match, so the caller's values survive a false answer.
bool FindToolByKey(int16_t key, int16_t& tool, int16_t& command) {
    for (int32_t i = 1; i <= GetToolbarList().Count(); ++i)
        for (int32_t g = 1; g <= ListedToolbar(i)->CountGroups(); ++g)
            for (KToolButton& button : ListedToolbar(i)->GetGroup(g)) {
                // The search goes on past a disabled button, so a later one with the same key can
                // still answer.
                if (!button.enabled || !button.filled) continue;
                const auto matches = [&](const KToolEntry& e) {
                    if (e.key != key) return false;
                    tool = e.tool;
                    command = e.command;
                    return true;
                };
                if (button.HasAlternatives()) {
                    // The alternatives answer to their own keys, so a key also reaches one that is
                    // not on show.
                    for (const KToolEntry& e : button.alternatives)
                        if (matches(e)) return true;
                } else if (matches(button.first)) {
                    return true;
                }
            }
    return false;
}

void SetToolState(int16_t tool, bool enabled, bool marked) {
    for (int32_t i = 1; i <= GetToolbarList().Count(); ++i)
        if (ListedToolbar(i)->HoldsTool(tool, false)) ListedToolbar(i)->SetToolState(tool, enabled, marked);
}

void EnableTool(int16_t tool, bool enabled) {
    for (int32_t i = 1; i <= GetToolbarList().Count(); ++i)
        if (ListedToolbar(i)->HoldsTool(tool, false)) ListedToolbar(i)->SetToolEnabled(tool, enabled);
}

bool FindToolText(int16_t tool, TString& text, int16_t& command) {
    for (int32_t i = 1; i <= GetToolbarList().Count(); ++i)
        if (const KToolEntry* entry = ListedToolbar(i)->FindEntry(tool)) {
            text = entry->text;
            command = entry->command;
            return true;
        }
    return false;
}

void ResetAllButtonStates() {
    for (int32_t i = 1; i <= GetToolbarList().Count(); ++i) ListedToolbar(i)->ResetButtonStates();
}

void UpdateAllButtonStates() {
    for (int32_t i = 1; i <= GetToolbarList().Count(); ++i) ListedToolbar(i)->UpdateButtonStates();
}

int16_t GetSelectedTool() {
    // While the target is being asked, the new tool is answered although no toolbar has it yet.
    // Either field being set marks a change, so going from 5 to 0 answers 0.
    if (gToolChange.newTool != 0 || gToolChange.oldTool != 0) return gToolChange.newTool;
    if (!gToolbarList) return 0;
    // The first toolbar with a selection speaks for all, since `SelectTool` leaves each one with
    // the same tool or none.
    for (int32_t i = 1; i <= gToolbarList->Count(); ++i)
        if (const int16_t tool = ListedToolbar(i)->GetSelectedTool(); tool != 0) return tool;
    return 0;
}

bool AskToolChange(int16_t tool) {
    KApplication* application = GetApplication();
    KEventHandler* target = application ? application->GetTarget() : nullptr;
    if (!target) return true;
    // Must be read before `gToolChange` is set, because from then on `GetSelectedTool` answers the
    // new tool.
    const int16_t old = GetSelectedTool();
    bool allowed = true;
    gToolChange = {old, tool};
    TFailureFrame frame;
    try {
        allowed = target->AllowsAction(old, tool);
        frame.Remove();
    } catch (const TFailure& failure) {
        // Cleared on both ways out; left set, it would make `GetSelectedTool` go on answering a
        // tool that was only asked about.
        gToolChange = {};
        // A silent failure is the target's refusal; any other does not stop the change.
        return failure.Message() != kSilentFailureMessage;
    }
    gToolChange = {};
    return allowed;
}

void SelectTool(int16_t tool, bool redraw) {
    // Giving up the tool (0) is not put to the target.
    if (tool != 0 && !AskToolChange(tool)) return;
    TPointerList& list = GetToolbarList();
    // The first pass sets the tool where it is held, the second clears the toolbars that did not
    // take it. A tool that no toolbar holds thus leaves none selected. The qualified calls go past
    // any override.
    for (int32_t i = 1; i <= list.Count(); ++i)
        if (ListedToolbar(i)->HoldsTool(tool, true)) ListedToolbar(i)->TToolbarView::SetSelectedTool(tool, redraw);
    for (int32_t i = 1; i <= list.Count(); ++i)
        if (tool == 0 || ListedToolbar(i)->GetSelectedTool() != tool)
            ListedToolbar(i)->TToolbarView::SetSelectedTool(0, redraw);
}

bool HoldsToolInOtherGroup(int16_t tool, const TString& name) {
    if (!gToolbarList) return false;
    // Entries with the same number that send a command do not count as holding the tool.
    for (int32_t i = 1; i <= gToolbarList->Count(); ++i)
        if (ListedToolbar(i)->HoldsTool(tool, true) && !NameSharesGroup(ListedToolbar(i)->GetName(), name)) return true;
    return false;
}

bool IsCommandTool(int16_t command) {
    return !IsTool(command);
}

void AppendKeyHint(TString& text, int16_t key) {
    if (key == 0) return;
    // Keys are stored in lower case but shown in upper case: 'v' adds " (V)".
    char character = char(key);
    if (character >= 'a' && character <= 'z') character = char(character - 'a' + 'A');
    for (const char c : {' ', '(', character, ')'}) text.AppendChar(uint8_t(c));
}

KToolMenuPopup SetToolMenuPopup(KToolMenuPopup popup) {
    // Answers the popup that was set before, so that a caller can put it back.
    return std::exchange(gToolMenuPopup, popup);
}

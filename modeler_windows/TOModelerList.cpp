// modeler_windows/TOModelerList.cpp
#include "modeler_windows/TOModelerList.h"

#include "controls/KButton.h"
#include "controls/TSlider.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/KIconCache.h"
#include "framework/KPort.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"

#include <algorithm>

namespace {

// Lets the user choose which modeler edits an object of a given tag, and which one is the default
// for that tag. `Fill` copies the matching catalog entries into `fEntries`, where row n shows
// entry n - 1; drawing, clicks and selection all work on that copy. Clicking in the icon column
// moves the default flag within the copy only. `ReadModelerChoice` finally turns the selected row
// into the caller's choice and writes the flagged default back to the catalog, so `Fill` has to
// come first.
TRegisteredClass<TOModelerList> gModelerListClass("TOModelerList");

/// The width of the flag icon's column and where the row's text starts.
constexpr int32_t kIconColumnWidth = 16, kTextLeft = 18;
/// `KPort::DrawText` options: one line, centred vertically.
constexpr int16_t kOneLineCentred = 2 | 4;

/// Closes a dialog window on every way out, deleting it when closing does not; while the dialog
/// runs modally its own failure handling closes it instead.
class TDialogCloser {
public:
    explicit TDialogCloser(KWindow* window) : fWindow(window) {}
    ~TDialogCloser() {
        if (!fArmed) return;
        // Asked before `Close`, which may free the window and leave nothing to ask.
        const bool freed = fWindow->IsFreedOnClose();
        fWindow->Close();
        if (!freed) delete fWindow;
    }
    TDialogCloser(const TDialogCloser&) = delete;
    TDialogCloser& operator=(const TDialogCloser&) = delete;

    /// `PoseModally`; a failure there has closed the window already.
    OSType Pose() {
        // Stays false when `PoseModally` fails, so the destructor does not close the window a
        // second time.
        fArmed = false;
        const OSType item = fWindow->PoseModally();
        fArmed = true;
        return item;
    }

private:
    KWindow* fWindow;
    bool fArmed = true;
};

bool HasNativeEntry(const ObjectCatalog& registry, OSType modeler, OSType tag) {
    const std::span<const ModelerEntry> entries = registry.GetModelers();
    return std::any_of(entries.begin(), entries.end(), [&](const ModelerEntry& e) {
        return e.modeler == modeler && e.tag == tag && e.kind == ModelerEntry::kNative;
    });
}

/// The flag icon's key; -1 when it cannot be loaded: the rows are still listed and chosen, only
/// the flag goes undrawn.
int32_t LoadFlagIcon() {
    TFailureFrame frame;
    try {
        const int32_t key = GetIconCache().LoadIcon(kModelerFlagIcon, kIconNormal);
        frame.Remove();
        return key;
    } catch (const TFailure&) {
        return -1;
    }
}

} // namespace

void TOModelerList::Fill(const ObjectCatalog& registry, OSType tag, bool allowPrimitiveWildcard,
                         OSType defaultModeler, const TString& defaultName) {
    fEntries.clear();
    for (const ModelerEntry& e : registry.GetModelers()) {
        const bool wildcard = e.tag == kAnyObjectTag || (allowPrimitiveWildcard && e.tag == kAnyPrimitiveTag);
        // A wildcard entry gives way to a native one of the same modeler. If modeler A has a
        // native entry for `tag` and another under `kAnyObjectTag`, only the first is listed;
        // modeler B with just the wildcard is listed through it.
        if (e.tag == tag || (wildcard && !HasNativeEntry(registry, e.modeler, tag))) fEntries.push_back(e);
    }
    ModelerEntry generic;
    generic.tag = tag;
    generic.modeler = defaultModeler;
    generic.name.SetBytes(defaultName.GetText(), std::min<int32_t>(defaultName.GetByteLength(), 31));
    generic.kind = ModelerEntry::kDefaultModeler;
    // Appended unconditionally, so the list has at least one row and the selection at the end of
    // `Fill` has a row to land on.
    fEntries.push_back(generic);
    // Without a stored default the first native entry is flagged, in the copy only.
    // `ReadModelerChoice` later stores that flag even if the user never touched it.
    if (registry.GetDefaultFor(tag) == 0) {
        auto native = std::find_if(fEntries.begin(), fEntries.end(),
                                   [](const ModelerEntry& e) { return e.kind == ModelerEntry::kNative; });
        if (native != fEntries.end()) native->isDefault = 1;
    }
    fAllowPrimitiveWildcard = allowPrimitiveWildcard;
    fTag = tag;
    fDefaultModeler = defaultModeler;

    // The rows take the height of the first row the view was made with, else the font's.
    const int16_t height = GetRowCount() > 0 ? GetRowHeight(1) : 0;
    RemoveRows(1, GetRowCount());
    if (height > 0)
        AppendRows(CountEntries(), height);
    else
        AppendListRows(CountEntries());
    fIconKey = LoadFlagIcon();
    // Row 1 is selected when no entry carries the flag.
    int16_t selected = 1;
    for (int16_t row = 1; row <= CountEntries(); ++row) {
        if (GetEntry(row).isDefault) {
            selected = row;
            break;
        }
    }
    SelectRow(selected, false, true, true);
}

void TOModelerList::GetItemText(int16_t row, TString& text) {
    const ModelerEntry& entry = GetEntry(row);
    if (entry.name.GetByteLength() > 0) {
        text.Assign(entry.name);
    } else {
        // An entry without a name shows its modeler id as four characters, highest byte first:
        // 0x6D6F6D6F gives "momo".
        const char id[5] = {char(entry.modeler >> 24), char(entry.modeler >> 16), char(entry.modeler >> 8),
                            char(entry.modeler), 0};
        text.SetText(id);
    }
    int32_t blanks = 0;
    while (text.CharAt(blanks) == ' ') ++blanks;
    // `CharAt` counts from 0 but `Delete` from 1: for "  Mesh" the loop stops at 2, and two
    // characters are deleted from position 1, leaving "Mesh".
    text.Delete(1, blanks);
}

void TOModelerList::GetRowText(int16_t row, TString& text) {
    if (row >= 1 && row <= CountEntries()) GetItemText(row, text);
}

OSType TOModelerList::GetSelectedModeler() {
    const ModelerEntry* entry = GetSelectedEntry();
    return entry ? entry->modeler : 0;
}

const ModelerEntry* TOModelerList::GetSelectedEntry() {
    const int16_t row = GetFirstSelectedRow();
    // The pointer goes into `fEntries` and does not survive the next `Fill`.
    return row >= 1 && row <= CountEntries() ? &GetEntry(row) : nullptr;
}

const ModelerEntry* TOModelerList::GetFlaggedEntry() const {
    for (const ModelerEntry& e : fEntries)
        if (e.isDefault) return &e;
    return nullptr;
}

void TOModelerList::DrawCell(KPort& port, Point16 cell, const Rect32& content) {
    if (cell.v < 1 || cell.v > CountEntries()) return;
    const ModelerEntry& entry = GetEntry(cell.v);
    if (entry.isDefault && fIconKey > 0) {
        Rect32 icon = content;
        icon.right = std::min(content.right, content.left + kIconColumnWidth);
        GetIconCache().DrawIconVariant(port, ViewToPortRect(icon), fIconKey, kIconNormal, true);
    }
    // Half the view's width divides name from kind. With a view and content 200 wide starting at
    // 0, the name gets 18 to 100 and the kind 100 to 200.
    const int32_t middle = GetSize().h / 2;
    TString255 text;
    GetItemText(cell.v, text);
    Rect32 textRect = content;
    textRect.left = content.left + kTextLeft;
    // The outer `max` keeps a narrow view from turning the rectangle inside out: at width 30 the
    // middle is 15, left of the text start 18, so the name's rectangle is empty.
    textRect.right = std::max(textRect.left, std::min(content.right, middle));
    port.DrawText(ViewToPortRect(textRect), text, 0, kOneLineCentred);
    TString255 kind;
    // The kind's number serves as the item number in the string list, so the two must stay in
    // step.
    GetIndexedString(kind, kModelerKindStrings, static_cast<int16_t>(entry.kind));
    Rect32 kindRect = content;
    kindRect.left = std::min(content.right, std::max(content.left, middle));
    port.DrawText(ViewToPortRect(kindRect), kind, 0, kOneLineCentred);
}

bool TOModelerList::DoMouseDown(Point32 point, KEvent& event, void* data) {
    Point16 cell;
    if (FindCellHit(point, cell) != kCellHitNone && cell.v >= 1 && cell.v <= CountEntries()) {
        Rect32 rect;
        GetCellRect(cell, rect);
        // Only native entries can become the default; a click on another row's icon column just
        // goes on to the base.
        if (point.h < rect.left + kIconColumnWidth && GetEntry(cell.v).kind == ModelerEntry::kNative) {
            for (int16_t row = 1; row <= CountEntries(); ++row) {
                ModelerEntry& entry = fEntries[size_t(row - 1)];
                const uint8_t flag = row == cell.v ? 1 : 0;
                // Unchanged rows are skipped: moving the flag from row 2 to row 4 redraws those
                // two alone.
                if (entry.isDefault == flag) continue;
                entry.isDefault = flag;
                InvalidateRow(row);
            }
        }
    }
    (void)KTextListView::DoMouseDown(point, event, data);
    return true;
}

void ReadModelerChoice(ObjectCatalog& catalog, OSType tag, TOModelerList& list, float fidelity,
                       bool bakeDeformer, TModelerChoice& choice) {
    const ModelerEntry* selected = list.GetSelectedEntry();
    choice.modeler = selected ? selected->modeler : 0;
    choice.fidelity = fidelity;
    // Without a selection the choice has modeler 0 and is treated as the default modeler's kind.
    const int32_t kind = selected ? selected->kind : ModelerEntry::kDefaultModeler;
    // Relies on the numeric order of the kinds: those from `kConverting` to `kAnyObject` must stay
    // contiguous.
    choice.convert = kind >= ModelerEntry::kConverting && kind <= ModelerEntry::kAnyObject;
    // A conversion yields the tag native to the chosen modeler; otherwise the object keeps the tag
    // asked for.
    choice.tag = choice.convert ? catalog.FindNativeTag(choice.modeler) : tag;
    choice.bakeDeformer = bakeDeformer;
    // Independent of the selection: the user may flag one modeler as default and choose another
    // for this object.
    if (const ModelerEntry* flagged = list.GetFlaggedEntry()) catalog.SetDefaultFor(tag, flagged->modeler);
}

bool ChooseModelerInDialog(ObjectCatalog& catalog, OSType tag, bool allowPrimitiveWildcard,
                           TModelerChoice& choice) {
    KWindow* window = GetViewServer().MakeWindow(kModelerChooserView, nullptr);
    if (!window) Failure(-5, 0);
    // Made before the list is looked up, so a failure there still closes the window.
    TDialogCloser closer(window);
    auto* list = dynamic_cast<TOModelerList*>(window->FindSubView(kModelerListId));
    if (!list) Failure(-5, 0);
    list->Fill(catalog, tag, allowPrimitiveWildcard, catalog.GetDefaultModeler(),
               catalog.GetDefaultModelerName());
    // Any other item leaves both `choice` and the catalog as they were.
    if (closer.Pose() != 'ok  ') return false;
    // The controls can still be read after the modal run because `closer` closes the window only
    // on return. A missing slider counts as fidelity 0, a missing box as unchecked.
    auto* slider = dynamic_cast<TSlider*>(window->FindSubView(kFidelitySliderId));
    auto* box = dynamic_cast<KCheckBox*>(window->FindSubView(kDeformerCheckBoxId));
    ReadModelerChoice(catalog, tag, *list, slider ? static_cast<float>(slider->GetFloatValue()) : 0,
                      box && box->IsChecked(), choice);
    return true;
}

void InstallModelerChooser() {
    SetModelerChooser(&ChooseModelerInDialog);
}

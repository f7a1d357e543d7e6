// extension_views/TCompListView.cpp - the families list and the component list.
#include "extension_views/TCompListView.h"

#include "components/TComponentRegistry.h"
#include "controls/KStaticText.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KDrawers.h"
#include "image_module/TTessikApplication.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TPlugInRecord.h"

#include <algorithm>
#include <cstring>

namespace {

/// Where the selection goes among a list's drawers: above the cells.
constexpr uint8_t kSelectionDrawerPriority = 100;

/// The selected row clamped to 1..rows; 0 without rows.
int16_t ClampedSelectedRow(KListBase& list) {
    const int16_t rows = list.GetRowCount();
    // Callers take 0 as "nothing to show". Otherwise a row always results: with 5 rows, a selected
    // row of 0 becomes 1 and 9 becomes 5.
    if (rows < 1) return 0;
    return int16_t(std::clamp<int32_t>(list.GetFirstSelectedRow(), 1, rows));
}

/// Empties the list's rows, then appends `count` (at most what a table holds) and selects row 1.
void ReplaceRows(KListBase& list, int32_t count) {
    if (const int16_t rows = list.GetRowCount(); rows > 0) list.RemoveRows(1, rows);
    // Rows are numbered in 16 bits, so 40000 entries are cut to 32767 before the cast below could
    // wrap.
    count = std::min<int32_t>(count, INT16_MAX);
    if (count <= 0) return;
    list.AppendListRows(int16_t(count));
    list.SelectRow(1, false, false, true);
}

/// Whether a descriptor is a row of its family's component list.
bool IsListedComponent(const TComponentInfo& info) {
    // Counting and row lookup both use this test; if they differed, row numbers would point at the
    // wrong component.
    return info.GetName().GetByteLength() > 0 && !info.IsHidden() && !info.IsAlias();
}

} // namespace

// A family is left out when its name is empty or starts with a space, or when `reserved` is zero.
// `CountListedFamilies` and `GetListedFamily` share the test so that their numbering agrees.
bool IsListedFamily(const TComponentFamily& family) {
    return family.name[0] != '\0' && family.name[0] != ' ' && family.reserved != 0;
}

// The lists belong to the application and are only borrowed. Null comes back without an
// application or for a row outside 1 to 4.
TPointerList* GetPlugInListOfRow(int16_t row) {
    TTessikApplication* application = GetTessikApplication();
    if (!application) return nullptr;
    switch (row) {
    case 1: return &application->GetFormatPlugIns();
    case 2: return &application->GetAcquirePlugIns();
    case 3: return &application->GetExportPlugIns();
    case 4: return &application->GetFilterPlugIns();
    default: return nullptr;
    }
}

// Replaces only the trailing run of the marker's first character, with spaces, so the length stays
// the same. With the marker "*", "A*B**" becomes "A*B" followed by two spaces.
void StripMarkerCharacters(TString& name) {
    TString255 marker;
    GetIndexedString(marker, kComponentMarkerText, 1);
    if (marker.GetCharCount() == 0) return;
    const uint16_t markerChar = marker.CharAt(0);
    for (int32_t i = name.GetCharCount() - 1; i >= 0 && name.CharAt(i) == markerChar; --i) name.SetCharAt(' ', i);
}

// TCompFamilyListView Definition

void TCompFamilyListView::DoPostCreate(KContentHandler* document) {
    KTextListView::DoPostCreate(document);
    AddDrawer(new KSelectionDrawer, kSelectionDrawerPriority, false);
}

int32_t TCompFamilyListView::CountListedFamilies() {
    TComponentRegistry* registry = GetComponentRegistry();
    int32_t count = 0;
    // The registry test sits in the loop condition, so a missing registry simply counts as 0
    // families.
    for (int32_t i = 1; registry && i <= registry->CountFamilies(); ++i)
        if (IsListedFamily(*registry->GetFamily(i))) ++count;
    return count;
}

TComponentFamily* TCompFamilyListView::GetListedFamily(int32_t n) {
    TComponentRegistry* registry = GetComponentRegistry();
    if (n < 1 || !registry) return nullptr;
    for (int32_t i = 1; i <= registry->CountFamilies(); ++i) {
        TComponentFamily* family = registry->GetFamily(i);
        // `n` is counted down only on listed families. For A, an unlisted one, then B, and n = 2:
        // A leaves 1, the second is skipped, B reaches 0 and is returned.
        if (IsListedFamily(*family) && --n == 0) return family;
    }
    return nullptr;
}

void TCompFamilyListView::GetRowText(int16_t row, TString& text) {
    text.SetText("");
    // The text is already empty at this point, so a row outside the list reads as blank.
    if (row < 1 || row > GetRowCount()) return;
    if (row <= kPlugInKindRows) {
        GetIndexedString(text, kPlugInKindTexts, row);
        return;
    }
    // The plug-in kinds occupy the first rows, so the family number is the row less those. With
    // four kinds, row 6 is listed family 2.
    if (const TComponentFamily* family = GetListedFamily(row - kPlugInKindRows)) text.SetText(family->name);
}

void TCompFamilyListView::SetSelection(const KRegion& cells, bool extend, bool redraw, bool select) {
    // The base call comes first because `SelectionChanged` reads the selected row back from the
    // list.
    KTextListView::SetSelection(cells, extend, redraw, select);
    SelectionChanged(Notify::Yes);
}

void TCompFamilyListView::Fill() {
    ReplaceRows(*this, CountListedFamilies() + kPlugInKindRows);
}

// Passes the chosen row on to the component list in the same view tree, as a plug-in list or as a
// family. That list must exist: once there is a row to report, its absence raises failure -5.
void TCompFamilyListView::SelectionChanged(Notify notify) {
    const int16_t row = ClampedSelectedRow(*this);
    if (notify == Notify::No || row == 0) return;
    KView* root = GetRootView();
    auto* components = dynamic_cast<TCompListView*>(root ? root->FindSubView(kComponentListId) : nullptr);
    if (!components) Failure(-5, 0);
    if (row <= kPlugInKindRows)
        components->SetPlugInList(GetPlugInListOfRow(row));
    else
        components->SetFamily(GetListedFamily(row - kPlugInKindRows));
}

// TCompListView Definition

void TCompListView::DoPostCreate(KContentHandler* document) {
    KTextListView::DoPostCreate(document);
    AddDrawer(new KSelectionDrawer, kSelectionDrawerPriority, false);
}

// At most one of `fFamily` and `fPlugIns` is set, and these two setters keep it so by clearing the
// other before the rebuild. Null is allowed and gives an empty list. Choosing the source already
// shown returns early and keeps the rows and selection.
void TCompListView::SetFamily(TComponentFamily* family) {
    if (family == fFamily && !fPlugIns) return;
    fPlugIns = nullptr;
    fFamily = family;
    Rebuild();
}

void TCompListView::SetPlugInList(TPointerList* list) {
    if (list == fPlugIns && !fFamily) return;
    fFamily = nullptr;
    fPlugIns = list;
    Rebuild();
}

void TCompListView::Rebuild() {
    ReplaceRows(*this, CountEntries());
    // With rows present, the details follow from the selection. An empty list has no row for
    // `SelectionChanged` to report, so the previous entry's texts and button are cleared here.
    if (GetRowCount() > 0) return;
    SetDetailText(kFileTextId, TString15(""));
    SetDetailText(kVersionTextId, TString15(""));
    SetDetailText(kCommentTextId, TString15(" "));
    ShowAboutButton(false);
}

int32_t TCompListView::CountEntries() const {
    // Plug-ins are counted unfiltered, whereas a family's descriptors have to pass
    // `IsListedComponent`.
    if (fPlugIns) return fPlugIns->Count();
    int32_t count = 0;
    for (int32_t i = 1; fFamily && i <= fFamily->CountDescriptors(); ++i)
        if (IsListedComponent(*fFamily->GetDescriptor(i))) ++count;
    return count;
}

// Turns a visible row into a descriptor by counting down over listed ones. If descriptor 1 is
// hidden, row 1 is descriptor 2. Null when plug-ins are shown or the row is past the end.
TComponentInfo* TCompListView::GetComponentAt(int16_t row) const {
    if (!fFamily || row < 1) return nullptr;
    for (int32_t i = 1; i <= fFamily->CountDescriptors(); ++i) {
        TComponentInfo* info = fFamily->GetDescriptor(i);
        if (IsListedComponent(*info) && --row == 0) return info;
    }
    return nullptr;
}

TPlugInRecord* TCompListView::GetPlugInAt(int16_t row) const {
    if (!fPlugIns || row < 1 || row > fPlugIns->Count()) return nullptr;
    // The list counts from 1 like the rows, so the row serves as the index without conversion. Its
    // entries are untyped and must all be plug-in records for this cast to hold.
    return static_cast<TPlugInRecord*>(fPlugIns->At(row));
}

void TCompListView::GetRowText(int16_t row, TString& text) {
    text.SetText("");
    if (row < 1 || row > GetRowCount()) return;
    // Only one of the two lookups can succeed, as one source is always null. Marker characters are
    // stripped from component names but plug-in names are shown as they are.
    if (const TComponentInfo* info = GetComponentAt(row)) {
        text.Assign(info->GetName());
        StripMarkerCharacters(text);
    } else if (const TPlugInRecord* record = GetPlugInAt(row)) {
        text.Assign(record->GetName());
    }
}

void TCompListView::SetSelection(const KRegion& cells, bool extend, bool redraw, bool select) {
    KTextListView::SetSelection(cells, extend, redraw, select);
    SelectionChanged(Notify::Yes);
}

// Fills the detail texts for the first selected row. Both branches set every text and the button,
// so nothing of the previously chosen entry stays visible.
void TCompListView::SelectionChanged(Notify notify) {
    const int16_t row = ClampedSelectedRow(*this);
    if (notify == Notify::No || row == 0) return;
    if (const TComponentInfo* info = GetComponentAt(row)) {
        TString255 file;
        info->GetFileName(file);
        SetDetailText(kFileTextId, file);
        SetDetailText(kVersionTextId, info->GetVersion());
        SetDetailText(kCommentTextId, info->GetInformation());
        ShowAboutButton(false);
    } else if (const TPlugInRecord* record = GetPlugInAt(row)) {
        // The file name is the last element of the plug-in's path, as for a component's module.
        const char* path = record->GetPath().GetText();
        const char* slash = std::strrchr(path, '/');
        // "/plugins/Blur" shows as "Blur"; a path without a slash is shown whole.
        SetDetailText(kFileTextId, TString255(slash ? slash + 1 : path));
        SetDetailText(kVersionTextId, TString15(""));
        SetDetailText(kCommentTextId, TString15(""));
        ShowAboutButton(true);
    }
}

void TCompListView::ShowPlugInAbout() {
    // The row is not clamped as in `SelectionChanged`: without a valid selection `GetPlugInAt`
    // answers null and nothing happens, instead of row 1 being picked.
    const int16_t row = GetFirstSelectedRow();
    TPlugInRecord* record = fFamily ? nullptr : GetPlugInAt(row);
    if (!record) return;
    // Loads the plug-in, calls its about selector and unloads it on every path; a failure of
    // the call is passed on after the unload.
    AboutPlugIn(*record);
}

void TCompListView::SetDetailText(OSType id, const TString& text) {
    KView* root = GetRootView();
    // A missing root, or an id that is absent or not a static text, is passed over silently, so
    // the list also works in windows without these detail fields.
    if (auto* view = dynamic_cast<KStaticText*>(root ? root->FindSubView(id) : nullptr)) view->SetText(text, true);
}

void TCompListView::ShowAboutButton(bool shown) {
    KView* root = GetRootView();
    KView* button = root ? root->FindSubView(kPlugInAboutButtonId) : nullptr;
    if (!button) return;
    button->SetShown(shown, true);
    // Dimming goes along with hiding, so the button is active only while a plug-in is chosen.
    button->SetDimmed(!shown, true, false);
}

void RegisterCompListClasses() {
    // Function-local statics are constructed on the first call only, so calling this again
    // registers nothing twice.
    static TRegisteredClass<TCompFamilyListView> familyListClass("TCompFamilyListView");
    static TRegisteredClass<TCompListView> listClass("TCompListView");
}

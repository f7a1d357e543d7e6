// image_module/TPlugDialog.cpp - the plug-in list dialog and the chooser posed with it.
#include "image_module/TPlugDialog.h"

#include "controls/KTableView.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KDialogBehavior.h"
#include "framework/KDrawers.h"
#include "framework/KViewServer.h"
#include "imaging/TPlugInRecord.h"

#include <algorithm>

namespace {

// Shows plug-in records by name in a modal dialog and returns the one the user picks. ChoosePlugIn
// builds the window, hands the caller's records to its list and reads the selection back once the
// modal loop ends. The list only borrows the records, so they must outlive its use of them. Rows
// and records share numbering from 1, which lets a selected row index the records directly.
constexpr uint16_t kUpKey = 30, kDownKey = 31;
/// Where the selection goes among the list's drawers: above the cells.
constexpr uint8_t kSelectionDrawerPriority = 100;

} // namespace

// TPlugListView Definition

TPlugListView::TPlugListView() {
    SetDoubleClickChoosesDefault(false);
}

void TPlugListView::DoPostCreate(KContentHandler* document) {
    KTextListView::DoPostCreate(document);
    AddDrawer(new KSelectionDrawer, kSelectionDrawerPriority, false);
}

void TPlugListView::SetRecords(const TPointerList* records) {
    // Set before any row changes, so that GetRowText, which reads fRecords, never names new rows
    // from the old records.
    fRecords = records;
    if (const int16_t rows = GetRowCount(); rows > 0) RemoveRows(1, rows);
    // Row numbers are 16-bit, so 40000 records give 32767 rows and the rest are not listed. A null
    // or empty list leaves no rows and no selection.
    const int32_t count = records ? std::min<int32_t>(records->Count(), INT16_MAX) : 0;
    if (count <= 0) return;
    AppendListRows(int16_t(count));
    SelectRow(1, false, false, true);
}

TPlugInRecord* TPlugListView::GetSelectedRecord() {
    const int16_t row = GetFirstSelectedRow();
    // The row is checked against the current count, since the owner of the records can change them
    // after the rows were made.
    if (!fRecords || row < 1 || row > fRecords->Count()) return nullptr;
    return static_cast<TPlugInRecord*>(fRecords->At(row));
}

void TPlugListView::GetRowText(int16_t row, TString& text) {
    const bool inside = fRecords && row >= 1 && row <= fRecords->Count();
    auto* record = inside ? static_cast<const TPlugInRecord*>(fRecords->At(row)) : nullptr;
    text.SetText(record ? record->GetName().GetText() : "");
}

void TPlugListView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // Only the number is translated; source and data pass through unchanged, and
    // TPlugDialog::DoEvent acts on the result.
    KTextListView::DoEvent(eventNumber == kTableDoubleClickEvent ? kDoubleClickEvent : eventNumber, source, data);
}

// TPlugDialog Definition

void TPlugDialog::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == TPlugListView::kDoubleClickEvent) return DismissDialog(kOKItem, false);
    KStdDialog::DoEvent(eventNumber, source, data);
}

bool TPlugDialog::DoKeyEvent(KEvent& event) {
    if (event.fCharacter != kUpKey && event.fCharacter != kDownKey) return KStdDialog::DoKeyEvent(event);
    TPlugListView* list = GetList();
    // The arrow key counts as handled even with no list or no rows.
    if (!list || list->GetRowCount() < 1) return true;
    // The sum is 32-bit so that stepping down from row 32767 cannot wrap before the clamp. With 3
    // rows, down from 3 gives 4, clamped to 3; up from 1 gives 0, clamped to 1.
    const int32_t row = list->GetFirstSelectedRow() + (event.fCharacter == kUpKey ? -1 : 1);
    list->SelectRow(int16_t(std::clamp<int32_t>(row, 1, list->GetRowCount())), false, true, true);
    return true;
}

TPlugListView* TPlugDialog::GetList() {
    return dynamic_cast<TPlugListView*>(FindSubView(kPlugInListId));
}

void RegisterPlugDialogClasses() {
    static TRegisteredClass<TPlugDialog> dialogClass("TPlugDialog");
    static TRegisteredClass<TPlugListView> listClass("TPlugListView");
}

// The chooser

TPlugInRecord* ChoosePlugIn(int16_t titleItem, TPointerList& records) {
    RegisterPlugDialogClasses();
    KWindow* window = GetViewServer().MakeWindow(kPlugInChooserView, nullptr);
    if (!window) Failure(-5, 0);
    TString255 title;
    GetIndexedString(title, kPlugInChooserTitles, titleItem);
    window->SetTitle(title);
    auto* list = dynamic_cast<TPlugListView*>(window->FindSubView(kPlugInListId));
    if (list) list->SetRecords(&records);
    if (records.Count() == 0)
        if (KView* ok = window->FindSubView(kOKItem)) {
            ok->SetEnabled(false, false);
            ok->SetDimmed(true, true, false);
        }
    // A failure of the modal loop closes the window and passes on.
    const OSType item = window->PoseModally();
    // Read while the window is still open, because the list belongs to it. The record itself
    // belongs to the caller's list and outlasts the window.
    TPlugInRecord* chosen = list ? list->GetSelectedRecord() : nullptr;
    window->Close();
    // A row can still be selected when the dialog is dismissed by another item, so the item
    // decides.
    return item == kOKItem ? chosen : nullptr;
}

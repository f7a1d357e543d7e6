// imaging/TPlugDialog.cpp - the plug-in list dialog's rows, keys and double click.
#include "imaging/TPlugDialog.h"

#include "foundation/TPointerList.h"
#include "imaging/TPlugInRecord.h"

#include <algorithm>

int32_t TPlugListView::CountRows() const {
    return fRecords ? fRecords->Count() : 0;
}

void TPlugListView::GetRowText(int32_t row, TString& text) const {
    auto* record = fRecords ? static_cast<const TPlugInRecord*>(fRecords->At(row)) : nullptr;
    text.SetText(record ? record->GetName().GetText() : "");
}

bool TPlugDialog::HandleKey(int32_t character) {
    if (character != 30 && character != 31) return false;
    int32_t count = fList.CountRows();
    // An empty list still takes the key but leaves the selection alone; the clamp below needs an
    // upper bound of at least 1.
    if (count < 1) return true;
    // With nothing selected (0), up gives -1 and down gives 1, and both end on row 1. On row 5 of
    // 5, down gives 6 and is clamped back to 5.
    int32_t row = fSelectedRow + (character == 30 ? -1 : 1);
    fSelectedRow = std::clamp(row, int32_t{1}, count);
    return true;
}

bool TPlugDialog::HandleEvent(int32_t event) {
    if (event != TPlugListView::kDoubleClickEvent) return false;
    fDismissCommand = kOkCommand;
    return true;
}

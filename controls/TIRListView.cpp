// controls/TIRListView.cpp - the import report list and its window.
#include "controls/TIRListView.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"
#include "framework/KClassicDialog.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/KApplication.h"
#include "framework/KPlatform.h"

#include <algorithm>

namespace {

/// An entry as the list keeps it: the key and the text's bytes with a NUL.
struct TReportEntry {
    int16_t key;
    char text[64];
};

TDynamicArray* gReport = nullptr; ///< made by the first `BeginImportReport`; kept until the end

TReportEntry* EntryAt(int32_t index) {
    return gReport ? reinterpret_cast<TReportEntry*>(gReport->Get(index)) : nullptr;
}

void Append(int16_t key, const TString& text) {
    TReportEntry entry{key, {}};
    TString63 kept;
    kept.Append(text); // cut to 63 bytes
    kept.CopyToText(entry.text);
    gReport->InsertAt(gReport->Count() + 1, &entry);
}

} // namespace

void BeginImportReport() {
    if (gReport)
        gReport->RemoveAll();
    else
        gReport = new TDynamicArray(int16_t(sizeof(TReportEntry)));
}

bool HasReportEntry(int16_t key) {
    if (!gReport) return false;
    for (int32_t index = 1; index <= gReport->Count(); ++index)
        if (EntryAt(index)->key == key) return true;
    return false;
}

void AddReport(int16_t key) {
    if (gReport && !HasReportEntry(key)) Append(key, TString15());
}

void AddReportText(int16_t key, const TString& text, bool once) {
    if (gReport && !(once && HasReportEntry(key))) Append(key, text);
}

void ShowImportReport(int16_t viewId, int16_t stringListId) {
    // The class is registered with the others (StandardControls.cpp), so the window can name it.
    if (!gReport || gReport->Count() == 0) return;
    KWindow* window = GetViewServer().MakeWindow(viewId, nullptr);
    if (!window) Failure(-5, 0);
    const auto close = [window] {
        const bool freed = window->IsFreedOnClose();
        window->Close();
        if (!freed) delete window;
    };
    TFailureFrame frame;
    try {
        auto* list = dynamic_cast<TIRListView*>(window->FindSubView(kImportReportListId));
        if (!list) Failure(-5, 0);
        const int16_t height = list->GetRowHeight(1);
        list->DeleteRows(1, list->GetRowCount());
        list->AppendRows(int16_t(std::min<int32_t>(gReport->Count(), INT16_MAX)), height);
        list->SetStringListId(stringListId);
        // FIXME: the end of the busy cursor; its lock lives in the platform layer, which the
        // framework does not reach yet: until it does, the arrow and a cursor event.
        if (KApplication* application = GetApplication()) application->PostCursorEvent();
        SetCursorById(kArrowCursor);
        frame.Remove();
    } catch (const TFailure& failure) {
        close();
        Failure(failure.Number(), failure.Message());
    }
    // A failure while it runs closes the window.
    window->PoseModally();
    close();
}

void TIRListView::GetRowText(int16_t row, TString& text) {
    const TReportEntry* entry = EntryAt(row);
    if (!entry) return;
    TString255 message;
    GetIndexedString(message, fStringListId, entry->key);
    // Each marker is replaced once, from left to right: an entry text that holds "^0" itself is
    // shown as it stands. The other markers stand for themselves.
    ParamTextSubstitute(message, TString63(entry->text), TString15("^1"), TString15("^2"), TString15("^3"));
    text.Assign(message);
}

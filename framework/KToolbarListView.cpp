// framework/KToolbarListView.cpp - the tool bar list and its dialog.
#include "framework/KToolbarListView.h"

#include "foundation/Failure.h"
#include "foundation/TString.h"
#include "framework/KDockManager.h"
#include "framework/KDockableWindow.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"

#include <cstring>

namespace {

// Lets the user choose which dockable windows are visible. When the view is created it takes a
// snapshot of the dock manager's windows, one row each with name, mark and window pointer. Clicks
// change only the marks in that snapshot, and drawing reads them back. The windows themselves
// change when the dialog is accepted and ApplyMarks compares each mark with the window's present
// state.
TRegisteredClass<KToolbarListView> gToolbarListViewClass("KToolbarListView");

// Where a row's name starts.
constexpr int16_t kNameIndent = 10;

} // namespace

KToolbarListView::KToolbarListView() = default;

KToolbarListView::~KToolbarListView() {
    fRows.RemoveAll();
}

const KToolbarListView::Row& KToolbarListView::GetRow(int32_t index) const {
    return *reinterpret_cast<const Row*>(FailIfNull(fRows.Get(index)));
}

void KToolbarListView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    fRows.RemoveAll();
    KDockManager* manager = GetDockManager();
    if (!manager) return;
    for (int32_t i = 1; i <= manager->CountWindows(); ++i) {
        KDockableWindow* window = manager->GetWindow(i);
        // The row starts zeroed because the copy below writes only the name's own bytes.
        Row row{};
        TString255 name;
        GetDockName(*window, name);
        std::memcpy(row.name, name.GetText(), size_t(name.GetByteLength()));
        row.shown = window->IsVisible() ? 1 : 0;
        row.window = window;
        // Positions count from 1, so count + 1 appends and the rows keep the manager's order.
        fRows.InsertAt(fRows.Count() + 1, &row);
    }
}

int32_t KToolbarListView::RowHeight() {
    const int32_t height = GetUIDefaults().lineMetric;
    // The fallback also keeps RowAt from dividing by zero.
    return height > 0 ? height : 16;
}

Rect32 KToolbarListView::RowRect(int32_t index) const {
    // With a height of 16, row 3 runs from 32 up to but not including 48.
    const int32_t top = (index - 1) * RowHeight();
    return {top, 0, top + RowHeight(), GetSize().h};
}

int32_t KToolbarListView::RowAt(Point32 point) const {
    // Negative positions must go first: division rounds towards zero, so -5 / 16 + 1 would give
    // row 1.
    if (point.v < 0 || point.h < 0 || point.h >= GetSize().h) return 0;
    // With a height of 16, v = 40 gives 40 / 16 + 1 = 3. Below the last row the answer is 0,
    // meaning no row.
    const int32_t index = point.v / RowHeight() + 1;
    return index <= CountRows() ? index : 0;
}

void KToolbarListView::ToggleRow(int32_t index) {
    auto* row = reinterpret_cast<Row*>(fRows.Get(index));
    // A click beside the rows arrives here as index 0; an index without an element changes
    // nothing.
    if (!row) return;
    row->shown = row->shown ? 0 : 1;
    InvalidateViewRect(RowRect(index));
}

bool KToolbarListView::DoMouseDown(Point32 point, KEvent&, void*) {
    ToggleRow(RowAt(point));
    return true;
}

void KToolbarListView::Draw(KPort& port, const Rect32& area) {
    for (int32_t i = 1; i <= CountRows(); ++i) {
        const Rect32 cell = RowRect(i);
        if (cell.Intersect(area).IsEmpty()) continue;
        const Row& row = GetRow(i);
        Rect16 text = cell.ToRect16();
        text.left = int16_t(text.left + kNameIndent);
        port.DrawText(text, TString255(row.name), 0, 2);
        if (!row.shown) continue;
        const Rect16 c = cell.ToRect16();
        // The check mark is two strokes within the indent left of the name: in a 16-high row at
        // the origin, from (1, 5) down to (4, 13) and up to (7, 3), horizontal first.
        port.MoveTo(int16_t(c.left + 1), int16_t(c.top + 5));
        port.LineTo(int16_t(c.left + 4), int16_t(c.bottom - 3));
        port.LineTo(int16_t(c.left + 7), int16_t(c.top + 3));
    }
}

void KToolbarListView::ApplyMarks() {
    for (int32_t i = 1; i <= CountRows(); ++i) {
        const Row& row = GetRow(i);
        KDockManager* manager = GetDockManager();
        // A window may have gone while the dialog was up.
        bool listed = false;
        // Only the pointer value is compared here; the window is not touched until it is found in
        // the manager's list.
        for (int32_t j = 1; manager && j <= manager->CountWindows(); ++j) listed |= manager->GetWindow(j) == row.window;
        // The order of the tests matters, since IsVisible may be called only on a listed window.
        // Windows already in the wanted state are left alone.
        if (listed && row.window->IsVisible() != bool(row.shown)) row.window->SetShown(row.shown != 0, true);
    }
}

void DoToolbarListDialog() {
    KWindow* window = FailIfNull(GetViewServer().MakeWindow(kToolbarListDialogId, nullptr));
    auto* list = dynamic_cast<KToolbarListView*>(window->FindSubView(kToolbarListViewId));
    // Null covers both a missing view and one of another class. The window is closed before the
    // failure is raised, as the raise may not return here.
    if (!list) {
        window->Close();
        Failure(-5, 0);
        return;
    }
    // FIXME: the optional 'lock' check box takes the lock flag here, and gives it back after
    // 'ok  ' or 'rest', once the controls' check box exists.
    const OSType answer = window->PoseModally();
    // Any other answer drops the marks. They must be applied before the window closes, because the
    // list is one of its subviews.
    if (answer == 'ok  ') list->ApplyMarks();
    // FIXME: 'rest' applies the saved workspace that fits the screen once the controls'
    // workspace manager exists.
    window->Close();
}

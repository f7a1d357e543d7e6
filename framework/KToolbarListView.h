// framework/KToolbarListView.h - the list of the dockable windows in the tool bar list dialog
// (command 67): one row per window of the dock manager, in dock order, with a check mark on the
// rows whose window is shown. Clicking a row toggles its mark; the dialog applies the marks when
// it is confirmed. Rows never show a selection.
//
// FIXME: the list belongs on the controls' single-column text list (`KTextListView`), which the
// framework may not include; until the layers allow it, the list stands on the view: the rows
// are drawn and hit here, one line of the UI defaults' line height each, and the dialog's lock
// check box and the 'rest' workspace come with the controls.
// Main thread only.
#pragma once

#include "foundation/TDynamicArray.h"
#include "framework/KView.h"

#include <cstdint>

class KDockableWindow;

/// The view id of the list in window 'View' 852, and the window's resource id.
constexpr OSType kToolbarListViewId = 'tlbt';
constexpr int16_t kToolbarListDialogId = 852;

/// The rows of the tool bar list dialog. Registered as "KToolbarListView".
class KToolbarListView : public KView {
public:
    /// One row: the window's title up to its first ":", whether it is marked shown.
    struct Row {
        char name[256]; ///< NUL-terminated
        uint8_t shown;
        KDockableWindow* window; ///< not owned
    };

    KToolbarListView();
    ~KToolbarListView() override;

    /// One row per window of the dock manager, in dock order, marked when the window is visible.
    void DoPostCreate(KContentHandler* document) override;
    /// The clicked row toggles its mark and is redrawn; true.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// Each row: the name 10 pixels in, and for a shown row a check mark of two lines.
    void Draw(KPort& port, const Rect32& area) override;

    /// The rows, 1..count.
    int32_t CountRows() const { return fRows.Count(); }
    const Row& GetRow(int32_t index) const;
    /// Toggles the mark of a row (1..count) and redraws it; nothing outside.
    void ToggleRow(int32_t index);
    /// The row under a point of the view; 0 for none.
    int32_t RowAt(Point32 point) const;
    /// Shows or hides every window whose visibility differs from its row's mark.
    void ApplyMarks();

private:
    Rect32 RowRect(int32_t index) const;
    static int32_t RowHeight();

    TDynamicArray fRows{int16_t(sizeof(Row))};
};

/// Command 67: window 'View' 852 (-5 when missing) with its list 'tlbt' (-5 when missing) runs
/// modally; 'ok  ' applies the marks, any other answer closes it with no change.
void DoToolbarListDialog();

// organizer/browser/BrowserListViews.h - a browser page's two lists: the family list 'FAML' (one
// header cell per family) and the file list 'FILL' (each family's files as a band of cells under
// its header). Main thread only.
#pragma once

#include "foundation/Rect32.h"
#include "framework/KView.h"

/// The family list of a page. FIXME(Browser 2): the list of families with its cells, drawing,
/// clicks and drops; only its selected cell until then.
class TBrowserFamilyListView : public KView {
public:
    /// The selected cell; {0, 0} (the empty cell) when none is selected.
    Point32 GetSelectedCell() const { return fSelected; }
    void SetSelectedCell(Point32 cell) { fSelected = cell; }
    /// Whether a cell other than the empty cell {0, 0} is selected.
    bool HasSelection() const { return fSelected.v != 0 || fSelected.h != 0; }

private:
    Point32 fSelected{0, 0};
};

/// The file list of a page. FIXME(Browser 2): the library items in family bands, drawing,
/// clicks, drags and drops; only its selected cell until then.
class TBrowserFileListView : public TBrowserFamilyListView {};

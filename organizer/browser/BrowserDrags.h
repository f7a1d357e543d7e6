// organizer/browser/BrowserDrags.h - drags out of a page's file list and drops onto its
// families: a dragged item offers its object under its library kind and itself as 'brwf'; a
// family band takes objects of the page's kind (saved as new files) and items of the same list
// (moved into the family). Main thread only.
#pragma once

#include "controls/KDragTracker.h"
#include "foundation/TokenText.h"

class TBrowserFileListView;
class TBrowserPage;
class TLibraryFamily;
class TLibraryItem;

/// The flavour of a browser item itself.
constexpr OSType kBrowserItemFlavor = 'brwf';

/// Offers the item's kind (its object, owned by the receiver), then 'brwf' (the item).
class TBrowserItemDragSource : public KDragSource {
public:
    TBrowserItemDragSource(TLibraryItem* item, TBrowserPage* page);
    void* GetData(OSType flavor, int32_t action) override;
    KView* GetSourceView() override;
    TLibraryItem* GetItem() const { return fItem; }

private:
    TLibraryItem* fItem;
    TBrowserPage* fPage;
};

/// A family band of a page's file list as a drop target.
class TBrowserFamilyDropTarget : public KDropTarget {
public:
    TBrowserFamilyDropTarget(TBrowserFileListView* view, OSType pageKind, TLibraryFamily* family);
    bool ChooseFlavor(const TPointerList& offered, OSType& flavor) override;
    void DrawFeedback(KPort& port, bool show) override;
    bool IsEqual(KDropTarget* other) override;
    void Drop(KDragSource* source, OSType& flavor, void* data, int32_t action, Point32 point) override;
    TLibraryFamily* GetFamily() const { return fFamily; }

private:
    TBrowserFileListView* fFileList;
    OSType fPageKind;
    TLibraryFamily* fFamily;
};

/// The drag of a pressed file cell; a press released without a drag selects the cell.
class TBrowserDragTracker : public KDragTracker {
public:
    /// Takes `source`. `cell` is the pressed cell (column, row; 1-based) and `outline` its
    /// rectangle inset by 3.
    TBrowserDragTracker(TBrowserItemDragSource* source, TBrowserFileListView* view, Point16 cell,
                        Point32 start, const Rect32& outline);
    void ClickOnSource(Point32 point) override;

private:
    TBrowserFileListView* fFileList;
    Point16 fCell;
};

// organizer/browser/BrowserDrags.h - drags out of a page's file list and drops onto its
// families: a dragged item offers its object under its library kind and itself as 'brwf'; a
// family band takes objects of the page's kind (saved as new files) and items of the same list
// (moved into the family). Main thread only.
#pragma once

#include "controls/KDragTracker.h"
#include "foundation/TokenText.h"

#include <memory>

class TBrowserFileListView;
class TBrowserPage;
class TLibraryFamily;
class TLibraryItem;

/// The flavour of a browser item itself.
constexpr OSType kBrowserItemFlavor = 'brwf';

/// Offers the item's kind (its object, owned by the receiver), then 'brwf' (the item).
class TBrowserItemDragSource : public KDragSource {
public:
    /// A drag of `item` (not owned) out of `page`'s file list.
    TBrowserItemDragSource(TLibraryItem* item, TBrowserPage* page);
    /// The item's kind: the item's `GetObject` (the receiver's); 'brwf': the item; else null.
    void* GetData(OSType flavor, int32_t action) override;
    /// The page's file list.
    KView* GetSourceView() override;
    TLibraryItem* GetItem() const { return fItem; }
    TBrowserPage* GetPage() const { return fPage; }

private:
    TLibraryItem* fItem;
    TBrowserPage* fPage;
};

/// A family band of a page's file list as a drop target.
class TBrowserFamilyDropTarget : public KDropTarget {
public:
    /// The band of `family` (not owned) in the file list `view` of a page of kind `pageKind`.
    TBrowserFamilyDropTarget(TBrowserFileListView* view, OSType pageKind, TLibraryFamily* family);
    /// 'brwf' when it is offered with the page kind; else the page kind; else refuses.
    bool ChooseFlavor(const TPointerList& offered, OSType& flavor) override;
    /// Frames the family's band (its k columns in row 1) with an inverting pen 3 wide.
    void DrawFeedback(KPort& port, bool show) override;
    /// The same family in the same view.
    bool IsEqual(KDropTarget* other) override;
    /// A copy (an object of another view): asks a name and posts `TSaveToLibraryCommand` with
    /// the page's written type. A move (an item of this list): posts `TMoveLibraryItemCommand`.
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
    /// Deletes the source.
    ~TBrowserDragTracker() override;
    /// Selects the pressed cell (extending nothing, redrawn).
    void ClickOnSource(Point32 point) override;

private:
    std::unique_ptr<TBrowserItemDragSource> fSource;
    TBrowserFileListView* fFileList;
    Point16 fCell;
};

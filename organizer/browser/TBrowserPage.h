// organizer/browser/TBrowserPage.h - a browser page: a page view (id 'OBJP' ... 'RNDP') holding
// its family list 'FAML' and file list 'FILL', its families (one folder each) with their library
// items, and its loader. A page fills itself on a cooperative thread of its own from the folders
// stored in the browser's preferences; it is loading from the start of its loader until it ends,
// and loaded from the end of its first complete load. Main thread (the loader thread runs on it).
#pragma once

#include "foundation/Rect32.h"
#include "foundation/TString.h"
#include "framework/KView.h"
#include "organizer/browser/BrowserListViews.h"
#include "organizer/browser/BrowserPages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KDropTarget;
class KFileSpec;
class KIconCache;
class KObject;
class TLibraryFamily;
class TLibraryFamilyList;
class TLibraryItem;
class TSceneDocumentBase;

/// The stack of a page's loader thread, in bytes (the thread manager raises it to its least).
constexpr size_t kBrowserLoaderStack = 32000;
/// 'STR#' 18005: the browser's texts (counts 2 and 3, the window title 7, the loading title 8,
/// the page names 9-16 by tab, its end 17).
constexpr int16_t kBrowserTexts = 18005;
/// The ticks a loader gives other threads after each file it accepted.
constexpr int32_t kScanYieldTicks = 15;

/// The base of the eight page classes.
class TBrowserPage : public KView {
public:
    TBrowserPage();
    /// Kills a running loader, then frees the families (every family and item) and the icon
    /// caches.
    ~TBrowserPage() override;

    /// The page's row of the page table, by its view id; null for an unknown id.
    const TBrowserPageInfo* GetPageInfo();
    /// The page kind (the library kind its files carry); 0 for an unknown view id.
    OSType GetPageKind();
    /// The page view's id ('OBJP' ...).
    OSType GetPageViewId();

    /// Finds the family list 'FAML' and the file list 'FILL' (-5 when either is missing).
    void DoPostCreate(KContentHandler* document) override;

    /// Leaving its window (`window` null) kills a running loader (code 0).
    void WindowChanged(KWindow* window) override;

    /// Starts the page's loader for tab `tab` (one at a time) on a cooperative thread of its own;
    /// without a thread manager the load runs at once.
    virtual void StartLoading(int32_t tab);
    /// The loader's body: the icon caches, the loading title (18005: 7 + 8 + (tab + 8) + 17), the
    /// families of the stored path list (`ResolveFamilyPath`) whose folders exist, in order, then
    /// the title 7. A failure leaves the title at 7 and what was loaded; aborts pass on and
    /// out-of-memory is raised again, any other failure ends the load quietly.
    void Load(int32_t tab);
    /// The loader thread `threadId` has ended (also by a failure).
    void LoaderEnded(int32_t threadId);
    /// Adds `folder` (a full path) as a family, or rescans the family that has it: the files of
    /// the page's types whose kind is the page's, in name order; an empty family when none is.
    virtual void ScanFolder(const TString& folder);
    /// Rebuilds the family list, then the file list (one band of columns per family, as many rows
    /// as the fullest family needs plus one), selects the selected item's cell again and
    /// invalidates the page.
    virtual void Refresh();
    /// Shows or hides the apply button for the selection. Nothing here.
    virtual void UpdateApplyButton();
    /// For the browser's current page: the window's 'COUN' shows the item count followed by
    /// string 2 (exactly one file) or 3 of 18005.
    virtual void UpdateCountText();
    /// A new item of the page's kind for a scanned file (owned by the caller); each page class
    /// makes its own, null here.
    virtual TLibraryItem* NewItem();
    /// A document that writes `object` (an item's `GetObjectToWrite`, or a dropped object; it
    /// stays the caller's, the document takes its own reference or copies) to a copy of `file` as
    /// this page's kind (owned by the caller); each page class makes its own, null here.
    virtual TSceneDocumentBase* NewWriterDocument(KFileSpec& file, void* object);
    /// A drop target for `family` (owned by the caller).
    virtual KDropTarget* MakeFamilyDropTarget(TLibraryFamily* family);
    /// The page's families (owned by the page).
    TLibraryFamilyList& GetFamilies();
    /// The item of the file list's selected cell; null when none (or without lists).
    TLibraryItem* GetSelectedItem();
    /// The icon caches (32 x 32 and 64 x 64), made at the first load; null before.
    KIconCache* GetSmallIcons() const { return fSmallIcons.get(); }
    KIconCache* GetLargeIcons() const { return fLargeIcons.get(); }
    /// The default icon ids of the page (its row of the page table).
    int16_t GetDefaultSmallIcon();
    int16_t GetDefaultLargeIcon();
    /// The file type given to the files the page writes.
    OSType GetWrittenType();
    /// Files over all families.
    int32_t GetItemCount() const { return fItemCount; }
    /// Redraws the cell of `item` in the file list.
    virtual void InvalidateItem(TLibraryItem* item);
    /// The rectangle (file list coordinates) of the cells of `family`'s band in row 1 (its k
    /// columns); empty when the family is not shown.
    virtual Rect32 GetFamilyBandRect(TLibraryFamily* family);
    /// Selects `cell` (column, row) of the file list, extending nothing, redrawn.
    virtual void SelectFileCell(Point16 cell);
    /// The family model's notifications (the item count, the count text and the lists).
    virtual void FamilyAdded(TLibraryFamily* family);
    virtual void FamilyRemoved(TLibraryFamily* family);
    virtual void ItemAdded(TLibraryItem* item);
    /// The file list is deselected when `item` was its selected item.
    virtual void ItemRemoved(TLibraryItem* item);
    /// `old` (still alive) gave its place to the same-named `item`: the count stays, a selection
    /// of `old` becomes one of `item`, the lists are refreshed.
    virtual void ItemReplaced(TLibraryItem* old, TLibraryItem* item);
    /// Every item of `family` is about to be deleted (a rescan or a removal): the count loses
    /// them and the file list is deselected when one of them was selected.
    virtual void ItemsDeleted(TLibraryFamily* family);
    virtual bool IsLoading() const { return fLoading; }
    /// The running loader thread's id; 0 when none.
    int32_t GetLoaderThread() const { return fLoaderThread; }
    /// The tab the loader was started for.
    int32_t GetLoaderTab() const { return fLoaderTab; }
    /// Whether a load has completed.
    bool IsLoaded() const { return fLoaded; }
    /// How many loads were started while the page lived.
    int32_t CountLoadsStarted() const { return fLoadsStarted; }

    // The module's commands, on the current page ---------------------------------------------------

    /// 18500: runs the folder chooser; a chosen folder is added as a family (or rescanned) and its
    /// family selected in the family list.
    virtual void AddFamilyFromChooser();
    /// 18501: the selected family leaves the page with its items; nothing happens on disk.
    virtual void RemoveSelectedFamily();
    /// 18502 (with none: the family selected in the family list): rescans `family`'s folder.
    virtual void RescanFamily(TLibraryFamily* family = nullptr);
    /// 18503: the information dialog of the selected file.
    virtual void ShowItemInfo();
    /// 18507: the page's new-library-item action. Nothing here.
    virtual void NewLibraryItem();
    /// 18508: posts the duplicate of the selected file (`TDuplicateLibraryItemCommand`).
    virtual void DuplicateSelectedFile();
    /// 18510: the selected item's Open.
    virtual void OpenSelectedItem();
    /// The object of the selected item as its `GetObject` answers it (a shader on the shaders
    /// page, with a reference for the caller); null when none is selected.
    virtual void* GetSelectedItemObject();

    // Families and selection -----------------------------------------------------------------------

    int32_t CountFamilies() const;
    /// The full folder path of family `index` (1-based), without a final '/'.
    std::string GetFamilyPath(int32_t index) const;
    TBrowserFamilyListView* GetFamilyList() const { return fFamilyList; }
    TBrowserFileListView* GetFileList() const { return fFileList; }
    bool HasSelectedFamily() const;
    bool HasSelectedFile() const;

protected:
    /// The 1-based family of the family list's selected cell (its column); 0 when none.
    int32_t SelectedFamily() const;
    /// Columns per family, cell width and height: the browser module's, else small icons with
    /// two columns.
    static void GetCellGeometry(int16_t& columns, int16_t& width, int16_t& height);
    /// The window's title becomes `text` (nothing outside a window).
    void SetWindowTitle(const TString& text);
    /// Kills a running loader thread (code 0); it has unwound on return.
    void KillLoader();

    TBrowserFamilyListView* fFamilyList = nullptr; ///< subviews; not owned
    TBrowserFileListView* fFileList = nullptr;
    std::unique_ptr<TLibraryFamilyList> fFamilyModel;
    std::unique_ptr<KIconCache> fSmallIcons, fLargeIcons;
    int32_t fItemCount = 0;
    int32_t fLoaderThread = 0;
    int32_t fLoaderTab = 0;
    bool fScanning = false;
    bool fLoading = false;
    bool fLoaded = false;
    int32_t fLoadsStarted = 0;
};

/// Registers the list and page classes, in the order: `TBrowserFamilyListView`,
/// `TBrowserFileListView`, then the eight pages in the page table's order (repeatable).
void RegisterBrowserPageClasses();

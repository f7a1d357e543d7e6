// organizer/browser/TBrowserPage.h - the least of the browser's pages that the module calls: a
// page view (id 'OBJP' ... 'RNDP') holding its family list 'FAML' and file list 'FILL', its
// families (one folder each, by full path) and its loading state. A page is loading from the
// start of its loader until it ends, and loaded from the end of its first complete load. Main
// thread only.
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

/// The base of the eight page classes.
/// FIXME(Browser 2): the cooperative loader thread, the family and file lists with the count
/// text, the folder chooser, the information dialog, the new-item action, the apply buttons and
/// the items' objects; the least the module calls until then (a load takes the stored paths at
/// once).
class TBrowserPage : public KView {
public:
    TBrowserPage();
    /// Frees the families (every family and item) and the icon caches.
    ~TBrowserPage() override;

    /// The page's row of the page table, by its view id; null for an unknown id.
    const TBrowserPageInfo* GetPageInfo();
    /// The page kind (the library kind its files carry); 0 for an unknown view id.
    OSType GetPageKind();
    /// The page view's id ('OBJP' ...).
    OSType GetPageViewId();

    /// Finds the family list 'FAML' and the file list 'FILL' (-5 when either is missing).
    void DoPostCreate(KContentHandler* document) override;

    /// Starts the page's loader for tab `tab` (one at a time): the families of its stored path
    /// list (`ResolveFamilyPath`) in order.
    virtual void StartLoading(int32_t tab);
    /// Adds `folder` (a full path) as a family, or rescans the family that has it.
    virtual void ScanFolder(const TString& folder);
    /// Rebuilds the page's two lists and its count text.
    virtual void Refresh();
    /// Shows or hides the apply button for the selection. Nothing here.
    virtual void UpdateApplyButton();
    /// Rewrites the window's count text for this page. Nothing here.
    virtual void UpdateCountText();
    /// A new item of the page's kind for a scanned file (owned by the caller).
    /// FIXME(Browser 2): abstract; each page makes its own.
    virtual TLibraryItem* NewItem();
    /// A document that writes `object` (an item's `GetObjectToWrite`, or a dropped object) to
    /// `file` as this page's kind (owned by the caller).
    virtual TSceneDocumentBase* NewWriterDocument(KFileSpec& file, void* object);
    /// A drop target for `family` (owned by the caller).
    virtual KDropTarget* MakeFamilyDropTarget(TLibraryFamily* family);
    /// The page's families (owned by the page).
    TLibraryFamilyList& GetFamilies();
    /// The item of the file list's selected cell; null when none.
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
    /// FIXME(Browser 2): the item's cell only (`CellOfItem`); the whole list until then.
    virtual void InvalidateItem(TLibraryItem*) {
        if (fFileList) fFileList->InvalidateAll();
    }
    /// The rectangle (file list coordinates) of the cells of `family`'s band in row 1 (its k
    /// columns); empty when the family is not shown.
    /// FIXME(Browser 2): the file list's cells; empty until then.
    virtual Rect32 GetFamilyBandRect(TLibraryFamily*) { return {}; }
    /// Selects `cell` (column, row) of the file list, extending nothing, redrawn.
    /// FIXME(Browser 2): the file list's `SelectCell`; its selected cell until then.
    virtual void SelectFileCell(Point16 cell) {
        if (fFileList) fFileList->SetSelectedCell({cell.v, cell.h});
    }
    /// The family model's notifications (the item count, the count text and the lists).
    virtual void FamilyAdded(TLibraryFamily* family);
    virtual void FamilyRemoved(TLibraryFamily* family);
    virtual void ItemAdded(TLibraryItem* item);
    virtual void ItemRemoved(TLibraryItem* item);
    /// An item replaced by a same-named one: the count stays, the lists are refreshed.
    virtual void ItemReplaced(TLibraryItem* item);
    virtual bool IsLoading() const { return fLoading; }
    /// Whether a load has completed.
    bool IsLoaded() const { return fLoaded; }
    /// How many loads were started while the page lived.
    int32_t CountLoadsStarted() const { return fLoadsStarted; }

    // The module's commands, on the current page ---------------------------------------------------

    /// 18500: adds a folder chosen by the user as a family. Nothing here.
    virtual void AddChosenFamily();
    /// 18501: removes the selected family.
    virtual void RemoveSelectedFamily();
    /// 18502: rescans the selected family's folder.
    virtual void RescanSelectedFamily();
    /// 18503: the information dialog of the selected file. Nothing here.
    virtual void ShowFileInformation();
    /// 18507: the page's new-library-item action. Nothing here.
    virtual void NewLibraryItem();
    /// 18508: duplicates the selected file. FIXME(Browser 3): `TDuplicateLibraryItemCommand`.
    virtual void DuplicateSelectedFile();
    /// 18510: opens the selected file. Nothing here.
    virtual void OpenSelectedFile();
    /// The object of the selected item (a shader on the shaders page); null when none.
    virtual KObject* GetSelectedItemObject();

    // Families and selection -----------------------------------------------------------------------

    int32_t CountFamilies() const { return int32_t(fFamilies.size()); }
    /// The full folder path of family `index` (1-based).
    const char* GetFamilyPath(int32_t index) const { return fFamilies.at(size_t(index - 1)).c_str(); }
    TBrowserFamilyListView* GetFamilyList() const { return fFamilyList; }
    TBrowserFileListView* GetFileList() const { return fFileList; }
    bool HasSelectedFamily() const { return fFamilyList && fFamilyList->HasSelection(); }
    bool HasSelectedFile() const { return fFileList && fFileList->HasSelection(); }

protected:
    /// The 1-based family of the family list's selected cell (its row); 0 when none.
    int32_t SelectedFamily() const;

    std::vector<std::string> fFamilies;            ///< full folder paths, in family order
    TBrowserFamilyListView* fFamilyList = nullptr; ///< subviews; not owned
    TBrowserFileListView* fFileList = nullptr;
    std::unique_ptr<TLibraryFamilyList> fFamilyModel;
    std::unique_ptr<KIconCache> fSmallIcons, fLargeIcons;
    int32_t fItemCount = 0;
    bool fLoading = false;
    bool fLoaded = false;
    int32_t fLoadsStarted = 0;
};

/// Registers the list and page classes, in the order: `TBrowserFamilyListView`,
/// `TBrowserFileListView`, then the eight pages in the page table's order (repeatable).
void RegisterBrowserPageClasses();

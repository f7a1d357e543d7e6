// organizer/browser/TLibraryFamily.h - a page's families: one folder each, holding the library
// items found there in name order. The family list tells its page of every change (the page
// keeps its item count and refreshes its lists). Main thread, or the page's loader thread.
#pragma once

#include "framework/KFileSpec.h"

#include <cstdint>
#include <memory>
#include <vector>

class TBrowserPage;
class TLibraryFamilyList;
class TLibraryItem;

/// One folder of a page and its items (owned, in display-name order).
class TLibraryFamily {
public:
    /// A family of `folder` (copied; raises -1 when it is not a folder).
    TLibraryFamily(KFileSpec& folder);
    /// Deletes the items.
    ~TLibraryFamily();
    TLibraryFamily(const TLibraryFamily&) = delete;
    TLibraryFamily& operator=(const TLibraryFamily&) = delete;

    /// Inserts `item` (taking it) by display name: an equal name replaces that item, else before
    /// the first name that sorts after it (case-insensitive), else at the end; tells the page.
    void InsertItem(TLibraryItem* item);
    /// Takes `item` out (the caller owns it then) and tells the page.
    void RemoveItem(TLibraryItem* item);
    /// Deletes every item (rescans): the page's count loses them.
    void DeleteItems();
    /// The item whose file is `file`; null when none.
    TLibraryItem* FindItem(KFileSpec& file);

    int32_t CountItems() const { return int32_t(fItems.size()); }
    /// Item `index` (1-based).
    TLibraryItem* GetItem(int32_t index) const { return fItems.at(size_t(index - 1)).get(); }
    /// The 1-based index of `item`; 0 when it is not here.
    int32_t IndexOf(const TLibraryItem* item) const;
    KFileSpec& GetFolder() { return *fFolder; }
    TLibraryFamilyList* GetList() const { return fList; }
    void SetList(TLibraryFamilyList* list) { fList = list; }

private:
    std::unique_ptr<KFileSpec> fFolder;
    std::vector<std::unique_ptr<TLibraryItem>> fItems;
    TLibraryFamilyList* fList = nullptr;
};

/// A page's families, in the order they were added.
class TLibraryFamilyList {
public:
    explicit TLibraryFamilyList(TBrowserPage* page) : fPage(page) {}
    ~TLibraryFamilyList();
    TLibraryFamilyList(const TLibraryFamilyList&) = delete;
    TLibraryFamilyList& operator=(const TLibraryFamilyList&) = delete;

    /// Appends `family` (taking it) unless a family of its folder exists, then it is deleted;
    /// tells the page. Answers the family that is in the list.
    TLibraryFamily* AddFamily(TLibraryFamily* family);
    /// Deletes the family with its items (never its files) and tells the page.
    void RemoveFamily(TLibraryFamily* family);
    /// The family whose folder is the same file as `folder`; null when none.
    TLibraryFamily* FindFamily(KFileSpec& folder);
    /// Finds or makes the family of the item's folder and inserts the item there (taking it).
    void AddItem(TLibraryItem* item);

    int32_t CountFamilies() const { return int32_t(fFamilies.size()); }
    /// Family `index` (1-based).
    TLibraryFamily* GetFamily(int32_t index) const { return fFamilies.at(size_t(index - 1)).get(); }
    /// The 1-based index of `family`; 0 when it is not here.
    int32_t IndexOf(const TLibraryFamily* family) const;
    TBrowserPage* GetPage() const { return fPage; }

private:
    TBrowserPage* fPage;
    std::vector<std::unique_ptr<TLibraryFamily>> fFamilies;
};

// organizer/browser/TLibraryFamily.cpp - a page's families and their items in name order.
#include "organizer/browser/TLibraryFamily.h"

#include "foundation/Failure.h"
#include "framework/KPlatform.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TLibraryItem.h"

#include <cstring>

namespace {

// Sorts a page's library items into one family per folder and reports changes to the page.
// TLibraryFamilyList::AddItem picks or creates the family for the item's folder, and InsertItem
// then places the item by name. A family reaches the page only through its list, so one that is in
// no list changes silently. Items and families are held by unique_ptr, and raw pointers passed in
// for keeping are taken over at once.
TBrowserPage* PageOf(const TLibraryFamily& family) {
    return family.GetList() ? family.GetList()->GetPage() : nullptr;
}

} // namespace

// TLibraryFamily -----------------------------------------------------------------------------------

TLibraryFamily::TLibraryFamily(KFileSpec& folder) : fFolder(FailIfNull(NewFileSpec())) {
    if (!folder.IsFolder()) Failure(-1, 0);
    fFolder->CopyFrom(folder);
}

// Defined here, where TLibraryItem is a complete type, as deleting the items requires.
TLibraryFamily::~TLibraryFamily() = default;

void TLibraryFamily::InsertItem(TLibraryItem* item) {
    std::unique_ptr<TLibraryItem> owned(item);
    TString255 name, other;
    item->GetDisplayName(name);
    size_t at = fItems.size();
    for (size_t i = 0; i < fItems.size(); ++i) {
        fItems[i]->GetDisplayName(other);
        // This match is case-sensitive while the ordering below is not: "brick" does not replace
        // "Brick", it goes in after it as a tie.
        if (std::strcmp(name.GetText(), other.GetText()) == 0) {
            // The same name: the new item takes the old one's place; the count stays.
            std::unique_ptr<TLibraryItem> old = std::move(fItems[i]);
            item->SetFamily(this);
            fItems[i] = std::move(owned);
            // The old item lives until this call returns, so the page can still look at it.
            if (TBrowserPage* page = PageOf(*this)) page->ItemReplaced(old.get(), item);
            return;
        }
        // With Brick and Wood present, Glass passes Brick and stops at Wood, giving at = 1;
        // without a stop, at stays at the end.
        if (name.CompareIgnoreCase(other) < 0) {
            at = i;
            break;
        }
    }
    item->SetFamily(this);
    fItems.insert(fItems.begin() + std::ptrdiff_t(at), std::move(owned));
    if (TBrowserPage* page = PageOf(*this)) page->ItemAdded(item);
}

void TLibraryFamily::RemoveItem(TLibraryItem* item) {
    for (auto it = fItems.begin(); it != fItems.end(); ++it)
        if (it->get() == item) {
            // Gives up ownership first, otherwise erase would delete the item the caller is about
            // to own.
            it->release();
            fItems.erase(it);
            if (TBrowserPage* page = PageOf(*this)) page->ItemRemoved(item);
            return;
        }
}

void TLibraryFamily::DeleteItems() {
    if (fItems.empty()) return;
    // Told before the clear, while the items still exist and can be counted.
    if (TBrowserPage* page = PageOf(*this)) page->ItemsDeleted(this);
    fItems.clear();
}

TLibraryItem* TLibraryFamily::FindItem(KFileSpec& file) {
    for (auto& item : fItems)
        if (item->GetFile().IsSameFile(file)) return item.get();
    return nullptr;
}

int32_t TLibraryFamily::IndexOf(const TLibraryItem* item) const {
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].get() == item) return int32_t(i + 1);
    return 0;
}

// TLibraryFamilyList -------------------------------------------------------------------------------

TLibraryFamilyList::~TLibraryFamilyList() {
    // The page is going: no notifications.
    for (auto& family : fFamilies) family->SetList(nullptr);
}

TLibraryFamily* TLibraryFamilyList::AddFamily(TLibraryFamily* family) {
    std::unique_ptr<TLibraryFamily> owned(family);
    // On this return the passed family is deleted, so callers must go on with the returned
    // pointer.
    if (TLibraryFamily* existing = FindFamily(family->GetFolder())) return existing;
    family->SetList(this);
    fFamilies.push_back(std::move(owned));
    if (fPage) fPage->FamilyAdded(family);
    return family;
}

void TLibraryFamilyList::RemoveFamily(TLibraryFamily* family) {
    for (auto it = fFamilies.begin(); it != fFamilies.end(); ++it)
        if (it->get() == family) {
            // Must precede SetList(nullptr), since the family finds the page through its list.
            family->DeleteItems();
            std::unique_ptr<TLibraryFamily> removed = std::move(*it);
            fFamilies.erase(it);
            removed->SetList(nullptr);
            // The family has left the list by now but is deleted only on return, so the pointer is
            // still valid here.
            if (fPage) fPage->FamilyRemoved(removed.get());
            return;
        }
}

TLibraryFamily* TLibraryFamilyList::FindFamily(KFileSpec& folder) {
    for (auto& family : fFamilies)
        if (family->GetFolder().IsSameFile(folder)) return family.get();
    return nullptr;
}

void TLibraryFamilyList::AddItem(TLibraryItem* item) {
    // Holds the item so that a failure while making the folder spec or family deletes it.
    std::unique_ptr<TLibraryItem> owned(item);
    std::unique_ptr<KFileSpec> folder(FailIfNull(NewFileSpec()));
    folder->SetToFolderOf(item->GetFile());
    TLibraryFamily* family = FindFamily(*folder);
    if (!family) family = AddFamily(new TLibraryFamily(*folder));
    family->InsertItem(owned.release());
}

int32_t TLibraryFamilyList::IndexOf(const TLibraryFamily* family) const {
    for (size_t i = 0; i < fFamilies.size(); ++i)
        if (fFamilies[i].get() == family) return int32_t(i + 1);
    return 0;
}

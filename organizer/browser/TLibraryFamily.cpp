// organizer/browser/TLibraryFamily.cpp - a page's families and their items in name order.
#include "organizer/browser/TLibraryFamily.h"

#include "foundation/Failure.h"
#include "framework/KPlatform.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TLibraryItem.h"

// FIXME(Browser 2): the least bodies; the order, replacement and the page's notifications follow.

TLibraryFamily::TLibraryFamily(KFileSpec& folder) : fFolder(NewFileSpec()) {
    fFolder->CopyFrom(folder);
}

TLibraryFamily::~TLibraryFamily() = default;

void TLibraryFamily::InsertItem(TLibraryItem* item) {
    item->SetFamily(this);
    fItems.emplace_back(item);
}

void TLibraryFamily::RemoveItem(TLibraryItem* item) {
    for (auto it = fItems.begin(); it != fItems.end(); ++it)
        if (it->get() == item) {
            it->release();
            fItems.erase(it);
            return;
        }
}

void TLibraryFamily::DeleteItems() {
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

TLibraryFamilyList::~TLibraryFamilyList() = default;

TLibraryFamily* TLibraryFamilyList::AddFamily(TLibraryFamily* family) {
    fFamilies.emplace_back(family);
    family->SetList(this);
    return family;
}

void TLibraryFamilyList::RemoveFamily(TLibraryFamily* family) {
    for (auto it = fFamilies.begin(); it != fFamilies.end(); ++it)
        if (it->get() == family) {
            fFamilies.erase(it);
            return;
        }
}

TLibraryFamily* TLibraryFamilyList::FindFamily(KFileSpec& folder) {
    for (auto& family : fFamilies)
        if (family->GetFolder().IsSameFile(folder)) return family.get();
    return nullptr;
}

void TLibraryFamilyList::AddItem(TLibraryItem*) {}

int32_t TLibraryFamilyList::IndexOf(const TLibraryFamily* family) const {
    for (size_t i = 0; i < fFamilies.size(); ++i)
        if (fFamilies[i].get() == family) return int32_t(i + 1);
    return 0;
}

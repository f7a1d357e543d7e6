// organizer/browser/TBrowserPageActions.cpp - what a page does for the user: its set-up with the
// apply panel, the family and file commands, the information dialog and the page classes' own
// items, writer documents and drop targets.
#include "organizer/browser/BrowserPageClasses.h"
#include "organizer/browser/TBrowserPage.h"

#include "controls/KDragTracker.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/browser/TLibraryItem.h"

void TBrowserPage::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    fFamilyList = dynamic_cast<TBrowserFamilyListView*>(FindSubView(kBrowserFamilyListId));
    fFileList = dynamic_cast<TBrowserFileListView*>(FindSubView(kBrowserFileListId));
    if (!fFamilyList || !fFileList) Failure(-5, 0);
    fFamilyList->SetFamilies(fFamilyModel.get());
    fFileList->SetFamilies(fFamilyModel.get());
}

void TBrowserPage::UpdateApplyButton() {}

void TBrowserPage::AddChosenFamily() {}

void TBrowserPage::RemoveSelectedFamily() {
    if (const int32_t family = SelectedFamily()) {
        fFamilyList->DeselectAll(true);
        fFamilyModel->RemoveFamily(fFamilyModel->GetFamily(family));
    }
}

void TBrowserPage::RescanSelectedFamily() {
    if (const int32_t family = SelectedFamily()) ScanFolder(TString255(GetFamilyPath(family).c_str()));
}

void TBrowserPage::ShowFileInformation() {}

void TBrowserPage::NewLibraryItem() {}

void TBrowserPage::DuplicateSelectedFile() {}

void TBrowserPage::OpenSelectedFile() {}

KObject* TBrowserPage::GetSelectedItemObject() {
    return nullptr;
}

TSceneDocumentBase* TBrowserPage::NewWriterDocument(KFileSpec&, void*) {
    return nullptr;
}

KDropTarget* TBrowserPage::MakeFamilyDropTarget(TLibraryFamily*) {
    return nullptr;
}

TLibraryItem* TBrowserPage::NewItem() {
    return nullptr;
}

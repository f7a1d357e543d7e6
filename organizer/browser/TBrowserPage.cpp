// organizer/browser/TBrowserPage.cpp - the least browser page.
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/BrowserPageClasses.h"

#include "controls/KDragTracker.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/TDynamicArray.h"
#include "framework/KApplication.h"
#include "framework/KIconCache.h"
#include "organizer/browser/BrowserModule.h"
#include "organizer/browser/BrowserPrefs.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/browser/TLibraryItem.h"

#include <algorithm>

namespace {

TRegisteredClass<TBrowserFamilyListView> gFamilyListClass("TBrowserFamilyListView");
TRegisteredClass<TBrowserFileListView> gFileListClass("TBrowserFileListView");
TRegisteredClass<TObjectBrowserPage> gObjectPageClass("TObjectBrowserPage");
TRegisteredClass<TLightBrowserPage> gLightPageClass("TLightBrowserPage");
TRegisteredClass<TCameraBrowserPage> gCameraPageClass("TCameraBrowserPage");
TRegisteredClass<TShaderBrowserPage> gShaderPageClass("TShaderBrowserPage");
TRegisteredClass<TDeformerBrowserPage> gDeformerPageClass("TDeformerBrowserPage");
TRegisteredClass<TBehaviorBrowserPage> gBehaviorPageClass("TBehaviorBrowserPage");
TRegisteredClass<TLinkBrowserPage> gLinkPageClass("TLinkBrowserPage");
TRegisteredClass<TRenderFilterBrowserPage> gRenderFilterPageClass("TRenderFilterBrowserPage");

/// The program's folder, ending in '/'; empty without an application that knows it.
void ProgramFolder(TString& folder) {
    folder.SetText("");
    KApplication* application = GetApplication();
    if (!application) return;
    TFailureFrame frame;
    try {
        application->GetProgramFolder(folder, true);
        frame.Remove();
    } catch (const TFailure&) { // no program file: relative paths stay under the root
    }
}

} // namespace

void RegisterBrowserPageClasses() {
    for (KClassCreator* creator : std::initializer_list<KClassCreator*>{
             &gFamilyListClass, &gFileListClass, &gObjectPageClass, &gLightPageClass, &gCameraPageClass,
             &gShaderPageClass, &gDeformerPageClass, &gBehaviorPageClass, &gLinkPageClass,
             &gRenderFilterPageClass})
        RegisterClassCreator(creator);
}

OSType TBrowserPage::GetPageViewId() {
    OSType id = 0;
    GetId(id);
    return id;
}

const TBrowserPageInfo* TBrowserPage::GetPageInfo() {
    return FindBrowserPageInfo(GetPageViewId());
}

OSType TBrowserPage::GetPageKind() {
    const TBrowserPageInfo* info = GetPageInfo();
    return info ? info->kind : 0;
}

void TBrowserPage::StartLoading(int32_t) {
    if (fLoading) return;
    ++fLoadsStarted;
    fLoading = true;
    fFamilies.clear();
    BrowserModule* module = GetBrowserModule();
    const int16_t index = PageListIndex(GetPageViewId());
    if (module && index >= 0)
        if (const TDynamicArray* stored = module->GetPrefs().familyPaths[index]) {
            TString255 programFolder;
            ProgramFolder(programFolder);
            for (int32_t i = 1; i <= stored->Count(); ++i) {
                THeapString folder;
                ResolveFamilyPath(reinterpret_cast<const char*>(stored->Get(i)), programFolder, folder);
                fFamilies.emplace_back(folder.GetText());
            }
        }
    fLoading = false;
    fLoaded = true;
    Refresh();
}

void TBrowserPage::ScanFolder(const TString& folder) {
    const std::string path = folder.GetText();
    if (std::find(fFamilies.begin(), fFamilies.end(), path) == fFamilies.end()) fFamilies.push_back(path);
    Refresh();
}

void TBrowserPage::Refresh() {
    InvalidateAll();
}

void TBrowserPage::UpdateCountText() {}

int32_t TBrowserPage::SelectedFamily() const {
    if (!HasSelectedFamily()) return 0;
    const int32_t row = fFamilyList->GetSelectedCell().v;
    return row >= 1 && row <= CountFamilies() ? row : 0;
}

TBrowserPage::TBrowserPage() : fFamilyModel(std::make_unique<TLibraryFamilyList>(this)) {}

TBrowserPage::~TBrowserPage() = default;

TLibraryFamilyList& TBrowserPage::GetFamilies() {
    return *fFamilyModel;
}

TLibraryItem* TBrowserPage::GetSelectedItem() {
    return nullptr;
}

int16_t TBrowserPage::GetDefaultSmallIcon() {
    const TBrowserPageInfo* info = GetPageInfo();
    return info ? info->smallIcon : kBrowserPages[0].smallIcon;
}

int16_t TBrowserPage::GetDefaultLargeIcon() {
    const TBrowserPageInfo* info = GetPageInfo();
    return info ? info->largeIcon : kBrowserPages[0].largeIcon;
}

OSType TBrowserPage::GetWrittenType() {
    const TBrowserPageInfo* info = GetPageInfo();
    return info ? info->writtenType : 0;
}

void TBrowserPage::FamilyAdded(TLibraryFamily*) {}

void TBrowserPage::FamilyRemoved(TLibraryFamily*) {}

void TBrowserPage::ItemAdded(TLibraryItem*) {
    ++fItemCount;
}

void TBrowserPage::ItemRemoved(TLibraryItem*) {
    --fItemCount;
}

void TBrowserPage::ItemReplaced(TLibraryItem*) {}

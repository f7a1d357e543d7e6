// organizer/browser/TBrowserPage.cpp - a browser page's families, its loader thread, the scan of a
// folder, the rebuilding of its two lists, its count text and the family model's notifications.
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/BrowserPageClasses.h"

#include "controls/KDragTracker.h"
#include "controls/KStaticText.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"
#include "framework/KApplication.h"
#include "framework/KIconCache.h"
#include "framework/KPlatform.h"
#include "framework/KWindow.h"
#include "organizer/browser/BrowserModule.h"
#include "organizer/browser/BrowserPrefs.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/browser/TLibraryItem.h"
#include "platform/win32/KWinDirIterator.h"

#include <algorithm>
#include <vector>

namespace {

// The page names must equal the className strings of the page table. These objects only describe
// the classes; RegisterBrowserPageClasses hands them to the registry.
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
    // Cleared first, so that a missing application leaves empty text and not the caller's old
    // value.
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

// Answers 0 for a view id outside the page table, for which ScanFolder lists no files.
OSType TBrowserPage::GetPageKind() {
    const TBrowserPageInfo* info = GetPageInfo();
    return info ? info->kind : 0;
}

namespace {

/// The loader thread's entry (its data is the page, which outlives it: the page kills it before
/// it goes). A thread killed before it ran never enters here, so nothing is handed over to free.
void RunLoader(int32_t threadId, void* data) {
    auto* page = static_cast<TBrowserPage*>(data);
    try {
        page->Load(page->GetLoaderTab());
    } catch (...) {
        // The loading flag must fall on failure too: while it stands, StartLoading ignores every
        // request.
        page->LoaderEnded(threadId);
        throw; // aborts and out-of-memory pass on
    }
    page->LoaderEnded(threadId);
}

/// The file entries of one listing, in the order listed.
class TFileCollector final : public KDirVisitor {
public:
    bool VisitEntry(const TString& path, bool isFolder) override {
        if (!isFolder) fPaths.emplace_back(path.GetText());
        return true;
    }
    std::vector<std::string> fPaths;
};

} // namespace

// Loading ----------------------------------------------------------------------------------------------

void TBrowserPage::StartLoading(int32_t tab) {
    // One load at a time: a request made during a load is dropped, not queued. The flag is raised
    // before the thread is created, so the page already counts as loading when the loader first
    // runs.
    if (fLoading) return;
    ++fLoadsStarted;
    fLoading = true;
    if (!GetCoThreadManager()) {
        // No thread manager (a tool run or a test without one): the load runs here.
        try {
            Load(tab);
        } catch (...) {
            fLoading = false;
            throw;
        }
        fLoading = false;
        return;
    }
    // Stored before the thread starts, because RunLoader reads the tab from the page and not from
    // an argument.
    fLoaderTab = tab;
    try {
        fLoaderThread = StartCoThread("", nullptr, kBrowserLoaderStack, &RunLoader, this, this);
    } catch (...) {
        // Without a thread nobody would call LoaderEnded, so the flag is lowered here before the
        // failure goes on.
        fLoading = false;
        throw;
    }
}

void TBrowserPage::LoaderEnded(int32_t threadId) {
    // Only the thread recorded as the loader clears the record; the loading flag falls whatever
    // the id.
    if (fLoaderThread == threadId) fLoaderThread = 0;
    fLoading = false;
}

void TBrowserPage::KillLoader() {
    // Safe to repeat: after the first call the recorded id is 0 and no thread is killed. The state
    // is reset here because a killed loader cannot be relied on to reach LoaderEnded itself.
    const int32_t thread = fLoaderThread;
    if (thread != 0 && CoThreadExists(thread)) KillCoThread(thread, 0);
    fLoaderThread = 0;
    fLoading = false;
}

void TBrowserPage::WindowChanged(KWindow* window) {
    // The loader sets titles and refreshes views, so it is stopped before the base class handles
    // the loss of the window.
    if (!window) KillLoader();
    KView::WindowChanged(window);
}

void TBrowserPage::Load(int32_t tab) {
    TString255 title;
    TFailureFrame frame;
    try {
        // 1. The preferences and the program's folder.
        BrowserModule* module = GetBrowserModule();
        TString255 programFolder;
        ProgramFolder(programFolder);
        // 2. The icon caches with the default icons.
        if (!fSmallIcons) fSmallIcons = std::make_unique<KIconCache>(0, 32, 32, 20, 400, true);
        // The caches are made once and kept for later loads, because the items hold plain pointers
        // to them.
        if (!fLargeIcons) fLargeIcons = std::make_unique<KIconCache>(0, 64, 64, 20, 400, true);
        fSmallIcons->LoadIcon(GetDefaultSmallIcon(), 3);
        fLargeIcons->LoadIcon(GetDefaultLargeIcon(), 3);
        // 3. The loading title.
        TString255 part;
        // The title is joined from strings 7, 8, the tab's own and 17. Tabs 1 to 8 use strings 9
        // to 16, so tab 3 takes string 11.
        for (int16_t index : {int16_t(7), int16_t(8), int16_t(tab + 8), int16_t(17)}) {
            GetIndexedString(part, kBrowserTexts, index);
            title.Append(part);
        }
        SetWindowTitle(title);
        // 4. The stored folders that exist.
        const int16_t list = PageListIndex(GetPageViewId());
        // Without a module, or with an unknown view id, no folder is read and the page still ends
        // up loaded.
        if (module && list >= 0)
            if (const TDynamicArray* stored = module->GetPrefs().familyPaths[list])
                for (int32_t i = 1; i <= stored->Count(); ++i) {
                    THeapString path;
                    ResolveFamilyPath(reinterpret_cast<const char*>(stored->Get(i)), programFolder, path);
                    std::unique_ptr<KFileSpec> folder(FailIfNull(NewFileSpec()));
                    folder->SetPath(path.GetText(), true);
                    // A folder that does not exist is passed over; its path stays in the
                    // preferences, as the stored list is only read here.
                    if (folder->Exists()) ScanFolder(path);
                }
        // 5. Loaded.
        fLoaded = true;
        GetIndexedString(title, kBrowserTexts, 7);
        SetWindowTitle(title);
        frame.Remove();
    } catch (const TFailure& failure) {
        // The plain title comes back before the failure is sorted, so the loading text does not
        // stay in the window. fLoaded is not set on this path.
        GetIndexedString(title, kBrowserTexts, 7);
        SetWindowTitle(title);
        // Aborts and out-of-memory are raised again and reach the caller through RunLoader, or
        // through StartLoading when the load runs without a thread.
        if (IsAbortFailure(failure) || IsOutOfMemoryFailure(failure))
            Failure(failure.Number(), failure.Message());
        // Any other failure ends the load quietly with what was loaded.
    }
}

void TBrowserPage::SetWindowTitle(const TString& text) {
    if (KWindow* window = GetWindow()) window->SetTitle(text);
}

// Scanning ---------------------------------------------------------------------------------------------

void TBrowserPage::ScanFolder(const TString& folderPath) {
    // Marks the scan for its whole length; both the normal end and the catch below lower it again.
    fScanning = true;
    try {
        std::unique_ptr<KFileSpec> folder(FailIfNull(NewFileSpec()));
        folder->SetPath(folderPath.GetText(), true);
        // 1. A family of the folder loses its items and keeps its place.
        if (TLibraryFamily* family = fFamilyModel->FindFamily(*folder)) {
            // The selection goes first, so that the file list does not hold an item that
            // DeleteItems is about to free.
            if (fFileList) fFileList->DeselectAll(true);
            family->DeleteItems();
        }
        // 2. The files of each type in order; those of the page's kind join.
        TString255 folderText;
        folder->GetFullPath(folderText);
        const TBrowserPageInfo* info = GetPageInfo();
        const OSType kind = GetPageKind();
        bool added = false;
        // A page without a table row skips the loop, and its folder then becomes an empty family.
        for (int16_t type = 0; info && type < info->scannedCount; ++type) {
            TFileCollector files;
            {
                // The whole listing is collected and the iterator closed before any item is made.
                // The loop below can yield to other threads, and no open directory search is
                // carried across that.
                std::unique_ptr<KWinDirIterator> entries(
                    NewDirIterator(folderText, info->scannedTypes[type]));
                for (bool more = entries->First(files); more; more = entries->Next(files)) {
                }
            }
            for (const std::string& path : files.fPaths) {
                std::unique_ptr<TLibraryItem> item(NewItem());
                if (!item) continue;
                item->SetIconCaches(fSmallIcons.get(), fLargeIcons.get());
                std::unique_ptr<KFileSpec> file(FailIfNull(NewFileSpec()));
                file->SetPath(path.c_str(), false);
                item->SetFile(*file);
                // The file type alone does not decide: the link page also lists 'VTBW' files,
                // which may hold shaders. An item of another kind is freed by its unique_ptr on
                // `continue`.
                if (item->GetKind() != kind) continue;
                // From here the model owns the item, hence the release.
                fFamilyModel->AddItem(item.release());
                added = true;
                // Only a loader thread yields. A scan on the program thread, such as a load
                // without a thread manager, runs through in one go.
                if (!IsProgramThread()) CoYieldBackground(kScanYieldTicks);
            }
        }
        // 3. Nothing of the page's kind: the folder is an empty family (an existing one stays).
        if (!added) fFamilyModel->AddFamily(new TLibraryFamily(*folder));
    } catch (...) {
        fScanning = false;
        throw;
    }
    fScanning = false;
    Refresh();
}

// The lists --------------------------------------------------------------------------------------------

void TBrowserPage::GetCellGeometry(int16_t& columns, int16_t& width, int16_t& height) {
    // At least one column is enforced because Refresh divides by this number. Without a module the
    // cells are those of the small icons, 56 by 51, two to a family.
    if (BrowserModule* module = GetBrowserModule()) {
        columns = std::max<int16_t>(1, module->GetColumnsPerFamily());
        width = module->GetColumnWidth();
        height = module->GetRowHeight();
        return;
    }
    const TBrowserCellInfo& cells = BrowserCellInfo(1);
    columns = 2;
    width = cells.width;
    height = cells.height;
}

namespace {

/// Adds or removes columns (rows when `rows`) at the end so that there are `count`, new ones
/// `size` wide; then every one is `size` when the first is not.
void FitAxis(KTableView& table, bool rows, int16_t count, int16_t size) {
    // Comparing only the first row or column is enough as long as sizes are changed here, since
    // they are then set for the whole axis at once.
    const int16_t now = rows ? table.GetRowCount() : table.GetColumnCount();
    if (now < count) {
        if (rows)
            table.AppendRows(int16_t(count - now), size);
        else
            table.AppendColumns(int16_t(count - now), size);
    } else if (now > count) {
        if (rows)
            table.DeleteLastRows(int16_t(now - count));
        else
            table.DeleteLastColumns(int16_t(now - count));
    }
    // An empty axis has no first row or column to measure.
    if (count < 1) return;
    if (rows && table.GetRowHeight(1) != size) table.SetRowHeight(1, count, size);
    if (!rows && table.GetColumnWidth(1) != size) table.SetColumnWidth(1, count, size);
}

} // namespace

void TBrowserPage::Refresh() {
    if (!fFamilyList || !fFileList) {
        InvalidateAll();
        return;
    }
    int16_t k = 1, width = 0, height = 0;
    GetCellGeometry(k, width, height);
    // The two lists must line up: with three families, two columns each and cells 56 wide, the
    // family list gets 3 columns of 112 and the file list 6 of 56.
    const int16_t families = int16_t(fFamilyModel->CountFamilies());
    // 1. The family list: one column per family, a band wide.
    FitAxis(*fFamilyList, false, families, int16_t(width * k));
    // 2. The file list: k columns per family; as many rows as the fullest family needs, plus one.
    FitAxis(*fFileList, false, int16_t(families * k), width);
    // The added row leaves a free cell after the last item: with two columns, 5 items need 5 / 2 +
    // 1 = 3 rows, and 4 items also get 3, the last one empty. Without families there are no rows.
    int32_t rows = 0;
    for (int32_t i = 1; i <= families; ++i)
        rows = std::max(rows, fFamilyModel->GetFamily(i)->CountItems() / k + 1);
    FitAxis(*fFileList, true, int16_t(rows), height);
    // 3. The selected item's cell again.
    if (TLibraryItem* item = fFileList->GetSelectedItem())
        fFileList->ReselectCell(fFileList->CellOfItem(item));
    InvalidateAll();
}

void TBrowserPage::UpdateCountText() {
    BrowserModule* module = GetBrowserModule();
    // The pages share one count text, so a page that is not the current one must not write its
    // number there.
    if (!module || module->GetCurrentPage() != this) return;
    KView* tree = module->GetViewTree();
    auto* count = tree ? dynamic_cast<KStaticText*>(tree->FindSubView(kBrowserCountTextId)) : nullptr;
    if (!count) return;
    TString255 text, unit;
    text.SetInteger(fItemCount);
    // String 2 is the unit for exactly one item; 0 takes string 3 like larger counts.
    GetIndexedString(unit, kBrowserTexts, fItemCount == 1 ? 2 : 3);
    text.Append(unit);
    count->SetText(text, true);
}

int32_t TBrowserPage::SelectedFamily() const {
    // Family indexes start at 1, which leaves 0 free to mean that none is selected.
    if (!fFamilyList) return 0;
    TLibraryFamily* family = fFamilyList->GetSelectedFamily();
    return family ? fFamilyModel->IndexOf(family) : 0;
}

int32_t TBrowserPage::CountFamilies() const {
    return fFamilyModel->CountFamilies();
}

std::string TBrowserPage::GetFamilyPath(int32_t index) const {
    TString255 path;
    // `index` must lie between 1 and CountFamilies, as the family is used without a test.
    fFamilyModel->GetFamily(index)->GetFolder().GetFullPath(path);
    std::string text = path.GetText();
    // The final '/' is cut, so "/lib/lights/" becomes "/lib/lights", but the root "/" keeps its
    // only character.
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool TBrowserPage::HasSelectedFamily() const {
    return fFamilyList && fFamilyList->GetSelectedFamily() != nullptr;
}

bool TBrowserPage::HasSelectedFile() const {
    return fFileList && fFileList->GetSelectedItem() != nullptr;
}

TBrowserPage::TBrowserPage() : fFamilyModel(std::make_unique<TLibraryFamilyList>(this)) {}

TBrowserPage::~TBrowserPage() {
    // The order matters: the loader stops before the data it fills goes, then the lists let go of
    // the model, and only then is the model freed. The explicit reset does this while the page's
    // other members, such as the icon caches, still exist.
    KillLoader();
    if (fFamilyList) fFamilyList->SetFamilies(nullptr);
    if (fFileList) fFileList->SetFamilies(nullptr);
    fFamilyModel.reset();
}

TLibraryFamilyList& TBrowserPage::GetFamilies() {
    return *fFamilyModel;
}

void TBrowserPage::InvalidateItem(TLibraryItem* item) {
    if (!fFileList) return;
    const Point16 cell = fFileList->CellOfItem(item);
    // A column below 1 means the item has no cell in the list, so there is nothing to redraw.
    if (cell.h > 0) fFileList->InvalidateCell(cell);
}

Rect32 TBrowserPage::GetFamilyBandRect(TLibraryFamily* family) {
    // A null or unknown family, or a missing file list, gives index 0 and an empty rectangle.
    const int32_t index = fFileList && family ? fFamilyModel->IndexOf(family) : 0;
    if (!index) return {};
    const int16_t k = fFileList->GetColumnsPerFamily();
    Rect32 first, last;
    // The band spans the family's first to last column in row 1: family 3 with two columns covers
    // columns (3 - 1) * 2 + 1 = 5 to 3 * 2 = 6.
    fFileList->GetCellRect({int16_t((index - 1) * k + 1), 1}, first);
    fFileList->GetCellRect({int16_t(index * k), 1}, last);
    if (first.right <= first.left || last.right <= last.left) return {};
    return {first.top, first.left, last.bottom, last.right};
}

void TBrowserPage::SelectFileCell(Point16 cell) {
    if (fFileList) fFileList->SelectCell(cell, false, true, true);
}

TLibraryItem* TBrowserPage::GetSelectedItem() {
    return fFileList ? fFileList->GetSelectedItem() : nullptr;
}

int16_t TBrowserPage::GetDefaultSmallIcon() {
    const TBrowserPageInfo* info = GetPageInfo();
    // An unknown view id falls back to the icon of the objects page, the first table row.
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

// Notifications ----------------------------------------------------------------------------------------

void TBrowserPage::FamilyAdded(TLibraryFamily*) {
    Refresh();
}

void TBrowserPage::FamilyRemoved(TLibraryFamily*) {
    // The item count is not changed here; only the item notifications below move it.
    UpdateCountText();
    Refresh();
}

void TBrowserPage::ItemAdded(TLibraryItem*) {
    ++fItemCount;
    UpdateCountText();
    Refresh();
}

void TBrowserPage::ItemRemoved(TLibraryItem* item) {
    --fItemCount;
    UpdateCountText();
    // Deselected before Refresh, which would otherwise look up a cell for the removed item and
    // select it again.
    if (fFileList && fFileList->GetSelectedItem() == item) fFileList->DeselectAll(true);
    Refresh();
}

void TBrowserPage::ItemReplaced(TLibraryItem* old, TLibraryItem* item) {
    // The selection passes to the replacement, whose cell is looked up here, so the new item must
    // already stand in its family. The number of items stays the same.
    if (fFileList && fFileList->GetSelectedItem() == old)
        fFileList->ReselectCell(fFileList->CellOfItem(item));
    UpdateCountText();
    Refresh();
}

void TBrowserPage::ItemsDeleted(TLibraryFamily* family) {
    // Must be called while the family still holds its items, because their number is subtracted
    // here; after the deletion it would be 0 and the page's count too high. Refresh is left to the
    // caller, as ScanFolder does at its end.
    fItemCount -= family->CountItems();
    if (fFileList)
        if (TLibraryItem* selected = fFileList->GetSelectedItem();
            selected && selected->GetFamily() == family)
            fFileList->DeselectAll(true);
    UpdateCountText();
}

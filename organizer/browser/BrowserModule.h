// organizer/browser/BrowserModule.h - the window module of the browser (family and id 'bwsr'):
// a floating window whose tab view shows the eight library pages. One browser module exists at a
// time (`GetBrowserModule`). Its settings are a `BrowserPrefs` record: its own with the defaults,
// or the 'bwsr' descriptor's preference block once attached. The window is opened at start-up on
// the object catalogue, which is no scene node: the module keeps it without reading it. Main
// thread only.
#pragma once

#include "components/ModuleBase.h"
#include "organizer/browser/BrowserPrefs.h"

#include <cstdint>
#include <memory>

class KFileSpec;
class TBrowserPage;
class TBrowserTabView;
class TComponentInfo;

/// The browser's menu commands.
namespace BrowserCommand {
constexpr int32_t kAddFamily = 18500;
constexpr int32_t kRemoveFamily = 18501;
constexpr int32_t kRescanFamily = 18502;
constexpr int32_t kFileInformation = 18503;
constexpr int32_t kListMode = 18504, kSmallIconsMode = 18505, kLargeIconsMode = 18506;
constexpr int32_t kNewItem = 18507;
constexpr int32_t kDuplicateFile = 18508;
constexpr int32_t kOpenShaderLists = 18509;
constexpr int32_t kOpenFile = 18510; ///< posted by a double click; no menu item
} // namespace BrowserCommand

/// Messages the module answers beyond the base's.
namespace BrowserMessage {
constexpr OSType kHasApply = 'APLM';      ///< answers 1
constexpr OSType kCurrentShader = 'CUSH'; ///< the shaders page's selected shader
} // namespace BrowserMessage

/// The application's command that chooses and opens shader list files.
constexpr int32_t kOpenShaderListsCommand = 25;

/// Virtual operations in slot order: those of `ModuleBase` it overrides, in the base's order.
class BrowserModule : public ModuleBase {
public:
    /// An unnumbered module with its own record of defaults; the records of 'FTYP' 18000 join the
    /// file-type table (those whose key it lacks).
    BrowserModule();
    /// Frees its own record (never the descriptor's block) and stops being the browser module.
    ~BrowserModule() override;

    /// Adopts the descriptor's preference block when it has one, finds the window's 'TABV' (-5
    /// when missing), selects tab currentTab and runs the page-shown step for the current page.
    /// The object is never read.
    void AttachObject(TSceneNode* object) override;
    /// Keeps `object` as it is, without the module host's `useObject`: the browser is shown the
    /// object catalogue, which is no node.
    void SetObject(TSceneNode* object) override;
    void ReleaseObject() override;
    TSceneNode* GetObject() override;
    /// Builds view tree 18001 in the client view and keeps it.
    void InstallViews(KView* clientView) override;
    /// Takes the kept tree out of the client view and deletes it.
    void RemoveViews(KView* clientView) override;
    /// Deletes the kept tree.
    void SaveViewState() override;
    /// The base's; then, with a current page that is not loading, the browser's commands.
    void SetupMenus() override;
    /// Commands 18500-18510 (each handled); others go to the base.
    bool DoCommand(int32_t command) override;
    /// 'APLM' answers 1; 'CUSH' the shaders page's selected item's object (-5 when none is
    /// selected); other messages, and 'CUSH' without a shaders page, go to the base.
    intptr_t HandleMessage(OSType message, intptr_t data) override;
    /// The current page updates its apply button; then the base.
    void SelectionChanged() override;

    // The browser's own -----------------------------------------------------------------------------

    BrowserPrefs& GetPrefs() const { return *fPrefs; }
    /// Whether the record is the descriptor's block.
    bool HasAdoptedPrefs() const { return !fOwnPrefs; }
    /// The kept view tree; null while not installed.
    KView* GetViewTree() const { return fViewTree; }
    /// The tab view of the kept tree; null without one.
    TBrowserTabView* GetTabView() const;
    /// The page of the selected tab; page 1 when no tab is selected (-5 when there is none);
    /// null without a view tree.
    TBrowserPage* GetCurrentPage() const;
    /// The first page in tab order whose kind is `kind`; null when none.
    TBrowserPage* FindPage(OSType kind) const;
    /// The page-shown step for tab `number`: it becomes currentTab; without a view tree, or when
    /// the page is loaded or loading, its lists are rebuilt; otherwise its loader starts.
    void PageShown(int32_t number);
    /// For every loaded page in tab order: its family path list becomes the full paths of its
    /// families in order (stopping at the first page whose view id has no list).
    void StoreFamilyPaths();

    /// The cell table by the record's view mode.
    int16_t GetColumnWidth() const;
    int16_t GetRowHeight() const;
    /// Columns per family band: the record's in the icon modes, 1 in the list mode.
    int16_t GetColumnsPerFamily() const;
    int16_t GetViewMode() const { return fPrefs->viewMode; }
    void SetColumnsPerFamily(int16_t columns) { fPrefs->columnsPerFamily = columns; }

private:
    void SetViewMode(int16_t mode);

    std::unique_ptr<BrowserPrefs> fOwnPrefs;
    BrowserPrefs* fPrefs;
    KView* fViewTree = nullptr;    ///< owned while installed (weak: a window deleted first takes it)
    TSceneNode* fObject = nullptr; ///< the object catalogue, never read
};

/// The browser module the creator made last, while it lives; null otherwise.
BrowserModule* GetBrowserModule();
/// The creator of the 'bwsr' module.
TExternalComponent* NewBrowserModule(TComponentInfo* info);
/// The 'bwsr' descriptor; null when the family or its module is missing.
TModuleInfo* GetBrowserModuleInfo();
/// After a library document of `kind` was saved as `file`: when the browser module exists, is
/// registered and its addSavedFiles is set, the page of that kind adds the file's folder as a
/// family or rescans it. Nothing otherwise.
void AddSavedLibraryFile(OSType kind, KFileSpec& file);

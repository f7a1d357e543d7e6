// app/TPropertiesPalette.h - the properties palette: one floating window (kind 'PPWi') that
// follows the current selection, shows the tab set of pages that fits it (a node by its kind, a
// pair of nodes, a master, or a module's own properties view) and applies the pages' edits as
// one undoable command, at once (auto-apply) or when the user presses Apply.
//
// Scene notices reach it through `Notify`; a burst of them leads to one posted update. Its two
// flags live in the 'PPal' preference record. Main thread only.
#pragma once

#include "controls/TWindowMenu.h"

#include <array>
#include <cstdint>

class KCheckBox;
class KControl;
class ModuleBase;
class TMaster;
class TPropPalPage;
class TPropPalTabView;
class TScene;
class TSceneNode;
class TDocumentManager;
class TSelection;

/// The 'PPal' record: the skip flag of alerts 8550 and 8551, auto-apply, show-in-view (the three
/// words the preferences keep), then the skip flag of alert 8553, kept for the run only.
struct TPropPalPrefs {
    int16_t alertSkip = 0;
    int16_t autoApply = 0;
    int16_t showInView = 0;
    int16_t animationAlertSkip = 0;
};
static_assert(sizeof(TPropPalPrefs) == 8, "four 16-bit words");

/// The palette's record; one palette exists.
TPropPalPrefs& GetPropPalPrefs();

/// The palette's resources and numbers.
constexpr int16_t kPaletteTabSetView = 8501;
constexpr int16_t kPaletteMessageView = 8502;
constexpr int16_t kPaletteMessages = 8511;   ///< 1 nothing selected, 2 nothing to edit
constexpr int16_t kPaletteNames = 8512;      ///< 1 the preference entry's name
constexpr int16_t kPaletteTitleTexts = 8560; ///< the parts of the window title
constexpr int16_t kPalettePrefs = 8520;      ///< map, pane and defaults of 'PPal'
constexpr int16_t kPaletteShowInViewAlert = 8550;
constexpr int16_t kPaletteAutoApplyOffAlert = 8551;
constexpr int32_t kPaletteShowInViewCommand = 8500;
constexpr int32_t kPaletteAutoApplyCommand = 8501;
constexpr OSType kPalettePrefsKey = 'PPal';
/// Notices the palette reads.
constexpr int32_t kPaletteNodeInvalidatedNotice = int32_t(0x80000010);
constexpr int32_t kPaletteSceneTimeNotice = int32_t(0x80000054);
/// Events between the palette, its pages and a module's properties view.
constexpr int32_t kPaletteTitleEvent = 8500;
constexpr int32_t kPaletteModuleViewShowEvent = 4002;
constexpr int32_t kPaletteModuleViewApplyEvent = 4003;
constexpr int32_t kPaletteModuleViewRevertEvent = 4005;

/// The tab sets, in the palette's field order.
constexpr std::array<int16_t, 10> kPaletteTabSets = {8501, 8508, 8510, 8502, 8503,
                                                     8504, 8506, 8507, 8505, 8509};

class TPropertiesPalette : public ToggleFloatWindow {
public:
    /// Which of the palette's cases is showing.
    enum class Case { None, Node, Pair, Master, ModuleView };

    /// Flags from the 'PPal' record; installs the host's `refreshPropertiesPalette`.
    TPropertiesPalette();
    /// Deletes the tab sets not shown, gives back the shared pages and clears the document
    /// manager's and the host's reference to the palette.
    ~TPropertiesPalette() override;

    /// Finds 'CONT', 'APPN', 'AUTO', 'APLY' and 'REST' (-5 when one is missing) and builds,
    /// hidden, the tab sets 8501 (tab 2), 8502 (tab 3) and 8503 (tab 3).
    void DoPostCreate(KContentHandler* document) override;

    /// A notice of the document manager: 0x80000010 about a node other than the shown node is
    /// ignored; otherwise one deferred update is posted for a burst.
    void Notify(TScene* sender, int32_t code, intptr_t data);
    /// Follows the current selection (nothing unless an update is pending; clears it).
    void UpdateForSelection(TScene* sender, int32_t code, intptr_t data);
    /// Chooses the content for the case and loads its pages (nothing while an apply runs).
    void ShowPages(TScene* sender, int32_t code, intptr_t data, bool loadAll);
    /// Selects the tab of the page that serves request code `code` (see the table in the .cpp);
    /// a code without page, or a page the shown set lacks, leaves the tab.
    void ShowPageFor(int32_t code);
    /// Applies the changed pages to the shown objects and posts their undoable command. The
    /// applying flag is cleared and clones not handed to a command are released on every path;
    /// a page's failure goes on to the caller.
    void Apply();
    /// Enables Apply and Revert exactly when an edit is pending (`changed` for content without
    /// pages); both dimmed with auto-apply.
    void UpdateButtons(bool changed);
    /// The window title from 'STR#' 8560 and the shown objects' names.
    void UpdateTitle();
    /// The show-in-view control 'WIRE' of the current page and, in show-in-view mode, the
    /// selection's shown item.
    void UpdateShowInViewControl();
    /// Takes `view` out of the content host when it is the current content.
    void RemoveModuleView(KView* view);

    /// The apply and revert buttons, the auto-apply box, the edit events of pages and 8500.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Return and Enter press an enabled Apply; other keys go to the view.
    bool DoKeyEvent(KEvent& event) override;
    /// 8500 toggles show-in-view, 8501 auto-apply; refused while the module is busy.
    bool DoMenuCommand(int32_t command) override;
    /// Enables 2600 to 2603 and 8500, 8501 and updates the show-in-view control.
    void DoSetupMenus() override;
    /// The target of the window of the selection's editing module.
    KEventHandler* GetNextHandler() override;
    /// Shown (and not loading): reloads.
    void SetShown(bool shown, bool redraw) override;
    /// Its kind 'PPWi', under which workspaces keep it and the application opens it again.
    OSType GetWindowID() override;

    Case GetCase() const;
    TSceneNode* GetShownNode() const { return fShownNode; }
    TSceneNode* GetSecondNode() const { return fSecondNode; }
    TMaster* GetShownMaster() const { return fShownMaster; }
    KView* GetContent() const { return fContent; }
    KView* GetMessageView() const { return fMessageView; }
    /// The tab set of 'TABS' `id` when it is made; null otherwise.
    KView* GetTabSet(int16_t id) const;
    /// The tab view of the shown tab set; null when the content is no tab set.
    TPropPalTabView* GetShownTabView() const;
    /// The current page of the shown tab set; null when none.
    TPropPalPage* GetCurrentPage() const;
    bool IsAutoApply() const { return fAutoApply != 0; }
    bool IsShowInView() const { return fShowInView != 0; }
    bool IsApplying() const { return fApplying; }
    bool IsUpdatePending() const { return fUpdatePending; }

private:
    void ClearCases();
    KView* MakeTabSet(int16_t id, int32_t firstTab);
    void ShowTabSet(int16_t id, int32_t firstTab);
    void SetContent(KView* view);
    void ShowMessage();
    /// Post `command` through the palette, or run it now.
    void PostApply();
    void ApplyNow();
    void ShowItemInView();
    ModuleBase* GetEditingModule() const;
    bool IsModuleBusy() const;
    void ToggleAutoApply();
    void ToggleShowInView();
    void WritePrefs();

    // Fields, in declaration order.
    TSceneNode* fShownNode = nullptr;
    TSceneNode* fSecondNode = nullptr;
    TMaster* fShownMaster = nullptr;
    ModuleBase* fModuleSource = nullptr;
    KView* fContentHost = nullptr;
    KView* fContent = nullptr;
    std::array<KView*, kPaletteTabSets.size()> fTabSets{};
    KView* fMessageView = nullptr;
    KView* fApplyArea = nullptr;
    KCheckBox* fAutoBox = nullptr;
    KControl* fApplyButton = nullptr;
    KControl* fRevertButton = nullptr;
    uint8_t fAutoApply = 0;
    uint8_t fShowInView = 0;
    int32_t fLastSceneTime = -1;
    // Palette-wide flags.
    bool fApplying = false;
    bool fLoading = false;
    bool fUpdatePending = false;
};

/// The palette of the running program; null when none is made.
TPropertiesPalette* GetPropertiesPalette();

/// Registers "TPropertiesPalette", "TPropPalTabView" and "TCenteringView".
void RegisterPropertiesPaletteClasses();
/// The preference entry 'PPal' (map, pane and defaults 8520, name 'STR#' 8512/1) over the
/// palette's record.
void AddPropertiesPalettePreference(TDocumentManager& manager);

// render_windows/SceneSettingsWindow.h - the scene settings window of a scene document ('View'
// 19000, window 'tScS'): the set view 'SSVw' with its tab view 'TABV' of five pages (renderer,
// output, filters, effects, scene data). Every edit in a page is applied to the document at once
// and recorded as one undoable command holding the settings and the effects from before and
// after it; the set view loads and saves presets. The same set view cut to its first two pages is
// the modal form ('View' 19100) that edits a render job's settings. Main thread only.
#pragma once

#include "app/TSceneDocument.h"
#include "controls/KTabsView.h"
#include "foundation/KCommand.h"
#include "framework/KStdDialog.h"
#include "framework/KWindow.h"
#include "render_windows/SceneSettingsPage.h"

#include <cstdint>
#include <memory>

class TRenderSettings;
class TRenderingEffects;
class TScene;
class TSceneSettingsSubView;

/// The window's view tree, the modal form's, the window id, the set view and its tab view.
constexpr int16_t kSceneSettingsModalView = 19100;
constexpr OSType kSceneSettingsWindowId = 'tScS';
constexpr OSType kSetViewId = 'SSVw';
constexpr OSType kSettingsTabViewId = 'TABV';
/// The preset commands: load into the window, save the window's values.
constexpr int32_t kLoadScenePresetCommand = 19001;
constexpr int32_t kSaveScenePresetCommand = 19002;
/// The message the window sends its document after applying an edit.
constexpr int32_t kSceneSettingsAppliedMessage = kUntoldDocumentChange;
/// The command number of the settings change and the scene message it posts.
constexpr int32_t kSceneSettingsChangeCommand = 9483;
constexpr uint32_t kSceneSettingsChangedMessage = 50;
/// The events of the pages' controls the window applies.
constexpr int32_t kAppliedEvents[] = {3, 4, 11, 12, 1500, 1600, 1602};

/// The tab view 'TABV': one page per entry of its 'TABS' resource. Registered as
/// "TSceneSettingsTabView".
class TSceneSettingsTabView : public KShowHideTabView {
public:
    /// `LoadTabsFromResource`.
    void LoadTabs(int16_t id) override;
    /// Each entry's view tree is made without a superview and added as a page with its title and
    /// icon, selected; a missing tree is passed over. False when the resource is missing.
    bool LoadTabsFromResource(int16_t id);
};

/// The set view 'SSVw'. Registered as "TSceneSetView".
class TSceneSetView : public KView {
public:
    /// The view's, then 'TABV' (-5 when missing) with tab 1 selected.
    void DoPostCreate(KContentHandler* document) override;
    /// 19001 and 19002: the presets (true); others: the view's.
    bool DoMenuCommand(int32_t command) override;

    /// Every page loads from the document, tab 1 first.
    void LoadFromDocument(TSceneDocument* document);
    /// Notes the session's settings and the scene's effects, every page applies, then posts a
    /// `TSceneSettingsCommand` with both (-5 without scene or session).
    void ApplyToDocument(TSceneDocument* document);
    /// The preset sub-views 'ImSz', 'OUTV', 'GBUV', 'EXTV', 'TCam' load the record (each -5
    /// when missing).
    void LoadSubViews(TRenderSettings& settings);
    /// 'ImSz', 'OUTV', 'GBUV' (when present), 'EXTV' and 'TCam' save into the record.
    void SaveSubViews(TRenderSettings& settings);
    /// The window's title: item 1 of 'STR#' 5120 and the name (item 2 for an empty one).
    void SetPresetTitle(const TString& name);

    TSceneSettingsTabView* GetTabView() const { return fTabView; }
    /// The page of tab `number` (null outside).
    TSceneSettingsPage* GetPage(int32_t number);
    int32_t CountPages();

private:
    TSceneSettingsSubView& RequiredSubView(OSType id);

    TSceneSettingsTabView* fTabView = nullptr;
};

/// The scene settings window ('tScS'). Registered as "TSceneSettingsWindow".
class TSceneSettingsWindow : public KWindow, public KSceneSettingsFace {
public:
    /// 3, 4, 11, 12, 1500, 1600 and 1602: with the set view found, it applies the pages to the
    /// document, sends 9480 to the document and reloads; they go no further. Others: the base's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// 19002 goes to the set view (-5 without one) whatever the target; 5101 (Render Effects...)
    /// shows the effects page (true); others: the base's.
    bool DoMenuCommand(int32_t command) override;
    /// Shown: reloads first.
    void SetShown(bool shown, bool redraw) override;
    /// The window's.
    void SetTitleName(const TString& name) override;

    /// Finds and keeps the set view and loads it from the window's document.
    void Reload() override;
    /// 'TCam', 'ImSz' and 'FFMT', those that exist, hear `message`.
    void DocumentChanged(int32_t message) override;

    TSceneSetView* GetSetView() const { return fSetView; }

private:
    TSceneDocument* GetSceneDocument();

    TSceneSetView* fSetView = nullptr;
};

/// The modal form of a render job's settings. Registered as "TSceneSettingsModalDlog".
class TSceneSettingsModalDlog : public KStdDialog {
public:
    /// Deletes tabs 5, 4 and 3, selects tab 1, and each remaining page loads from the document
    /// then from `settings`.
    void Prepare(TSceneDocument* document, TRenderSettings& settings);
    /// Each remaining page saves into `settings`.
    void Commit(TRenderSettings& settings);

private:
    TSceneSetView* SetView();
};

/// The undoable change of a scene settings edit (9483, target the document): the settings and the
/// effects from before and after. Owns its two records and its two effects clones.
class TSceneSettingsCommand : public KCommand {
public:
    /// Takes over `oldEffects` (a clone); copies `oldSettings`, the session's settings (the new
    /// ones) and clones the scene's effects (the new ones).
    TSceneSettingsCommand(TSceneSetView* setView, TSceneDocument* document,
                          const TRenderSettings& oldSettings, TRenderingEffects* oldEffects);
    /// Releases the clones.
    ~TSceneSettingsCommand() override;
    TSceneSettingsCommand(const TSceneSettingsCommand&) = delete;
    TSceneSettingsCommand& operator=(const TSceneSettingsCommand&) = delete;

    /// The change is in place: posts message 50.
    void DoIt() override;
    /// The old effects and settings back, the pages reloaded, message 50.
    void UndoIt() override;
    /// The new ones back, the same way.
    void RedoIt() override;

    const TRenderSettings& GetOldSettings() const { return *fOldSettings; }
    const TRenderSettings& GetNewSettings() const { return *fNewSettings; }
    TRenderingEffects* GetOldEffects() const { return fOldEffects; }
    TRenderingEffects* GetNewEffects() const { return fNewEffects; }

private:
    void Restore(const TRenderSettings& settings, TRenderingEffects* effects);

    std::unique_ptr<TRenderSettings> fNewSettings;
    std::unique_ptr<TRenderSettings> fOldSettings;
    TRenderingEffects* fOldEffects = nullptr;
    TRenderingEffects* fNewEffects = nullptr;
    TScene* fScene = nullptr;
    TSceneDocument* fDocument = nullptr;
    TSceneSetView* fSetView = nullptr;
};

/// The start-up's step 5: the window, tab view, modal form and set view, the sub-views of the
/// output page, and the posing of a render job's settings by the render session.
void RegisterSceneSettingsClasses();
/// The start-up's step 23: the page classes.
void RegisterSceneSettingsPageClasses();

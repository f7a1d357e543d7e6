// render_windows/TRenderSettingsDialog.h - the render settings dialog ('View' 5410): the pane
// trees 5409 and 5408 placed side by side (button placement 2) or one below the other,
// the standard buttons, and 'SAVE' and 'LOAD', which save the shown settings as a preset and load
// one into the panes. `Pose` links the panes, shows a settings record and stores the panes into
// it on OK. Main thread only.
#pragma once

#include "framework/KStdDialog.h"
#include "render_windows/RenderSettingsPanes.h"

#include <cstdint>

class TRenderSession;
class TRenderSettings;
class TScene;

/// The dialog's 'View', and the pane trees it adds, in that order.
constexpr int16_t kRenderSettingsDialogView = 5410;
constexpr int16_t kFirstPaneTree = 5409;
constexpr int16_t kSecondPaneTree = 5408;
/// Items of 'STR#' 5120: the title's head and the name of an unnamed preset.
constexpr int16_t kDialogTitleItem = 1;
constexpr int16_t kUntitledPresetItem = 2;

/// The dialog. Registered as "TRenderSettingsDialog".
class TRenderSettingsDialog : public KStdDialog {
public:
    /// The standard dialog's, then the pane trees 5409 and 5408 as subviews: with button placement
    /// 2 side by side from the left edge, each at v = (dialog height - (tree height + hb)) / 2;
    /// otherwise one below the other from v = hb, each at h = (dialog width - (tree width + wb))
    /// / 2 (hb, wb: the standard buttons' size). Then 'SAVE' and 'LOAD' (each must exist, -5).
    void DoPostCreate(KContentHandler* document) override;
    /// 3 from 'SAVE' or 'LOAD': the preset dialogs; then every event goes to the window.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// The title: item 1 of 'STR#' 5120 and the name (item 2 for an empty name).
    void SetPresetTitle(const TString& name);
    /// Each pane of the table, index 0 to 4, loads from or stores into `settings`.
    void LoadPanes(TRenderSettings& settings);
    void SavePanes(TRenderSettings& settings);

    /// The pane table: each pane in the slot of its `GetPaneIndex` (null where none).
    const TRenderSettingsPaneTable& GetPanes() const { return fPanes; }
    /// Fills the table from the dialog's panes and gives them their links: the image size pane
    /// the table and the session's estimates, the output panes the shared output-type cell, the
    /// camera pane the scene. Any may be null.
    void LinkPanes(TRenderSession* session, TScene* scene);

    /// Makes the dialog, links its panes, shows `settings` and poses it modally; on 'ok  ' the
    /// panes store into `settings`. Answers the dismissing item. -5 when it cannot be made.
    static OSType Pose(TRenderSettings& settings, TRenderSession* session, TScene* scene);

private:
    TRenderSettingsPaneTable fPanes{};
    Point32 fOffset{};  // where the next pane goes while they are placed
    Point32 fButtons{}; // the standard buttons' size (height hb, width wb)
    KView* fSaveButton = nullptr;
    KView* fLoadButton = nullptr;
    OSType fOutputType = 0;
};

/// Registers "TRenderSettingsDialog".
void RegisterRenderSettingsDialogClass();

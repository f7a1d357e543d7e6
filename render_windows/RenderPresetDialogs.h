// render_windows/RenderPresetDialogs.h - the render settings presets' dialogs: saving a preset
// (window 19200: its name 'NAME', comment 'comt', the boxes 'pipo' (store the animation range)
// and 'came' (store the camera)), and loading or deleting one (window 19300: the list 'LIST' of
// presets, the selected one's comment in 'comt', the text 'toto'), over the program's presets
// store (`TRenderSettingsLibrary`). Main thread only.
#pragma once

#include "controls/KTextListView.h"

#include <cstdint>

class KStaticText;
class TRenderSettings;
class TRenderSettingsLibrary;

/// The presets' windows.
constexpr int16_t kSavePresetView = 19200;
constexpr int16_t kChoosePresetView = 19300;

/// The list of presets of window 19300: one row per entry, its name; a change of the selection
/// shows the selected entry's comment in the bound text view; a double click chooses the window's
/// default button. Registered as "KRSettingsListView" ('View' fields: those of the text list).
class KRSettingsListView : public KTextListView {
public:
    /// The library listed and the view of the comment (either may be null).
    void Bind(TRenderSettingsLibrary* library, KStaticText* commentView);
    /// One row per entry of the library, none selected.
    void Fill();
    /// The entry's name.
    void GetRowText(int16_t row, TString& text) override;
    /// The list's, then the comment of the first selected row (empty for none).
    void SetSelection(const KRegion& cells, bool extend, bool redraw, bool select) override;

private:
    TRenderSettingsLibrary* fLibrary = nullptr;
    KStaticText* fCommentView = nullptr;
};

/// The save dialog: on 'ok  ' the settings take the name, comment and boxes, and are written
/// over the preset of that name or into a new preset file (message 6 of 'STR#' 5120 when no
/// name can be made); the presets menu is rebuilt. True when a file was written.
bool SaveRenderSettingsPreset(TRenderSettings& settings);
/// The load dialog: on 'ok  ' the selected preset is loaded into `settings`. True when one was.
bool LoadRenderSettingsPreset(TRenderSettings& settings);
/// The delete dialog over `library`: on 'ok  ' the selected preset is deleted and the menu
/// rebuilt. True when one was deleted. `TRenderSettingsLibrary::DeletePresetDialog` runs it.
bool RunDeletePresetDialog(TRenderSettingsLibrary& library);

/// Registers "KRSettingsListView" and installs the delete dialog in the presets store.
void RegisterRenderPresetClasses();

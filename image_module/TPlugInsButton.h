// image_module/TPlugInsButton.h - the button of the preferences pane that chooses the plug-ins
// folder. The folder it chose is module state until the pane applies its settings.
//
// Registered as "TPlugInsButton". Main OS thread only.
#pragma once

#include "controls/KButton.h"
#include "foundation/TString.h"

/// The platform's folder chooser: runs it and answers whether a folder was chosen, then in
/// `folder`. The program installs it at start-up (the module may not include the platform).
using PlugInsFolderChooser = bool (*)(TString& folder);
/// Installs the chooser (null: none, a click chooses nothing); answers the previous one.
PlugInsFolderChooser SetPlugInsFolderChooser(PlugInsFolderChooser chooser);

/// The folder chosen with the button, ending in '/'; and whether it was chosen since the pane
/// opened.
const TString255& GetChosenPlugInsFolder();
bool WasPlugInsFolderChosen();

/// The 'PLGD' view of the preferences pane, whose text shows the plug-ins folder.
constexpr OSType kPlugInsFolderViewId = 0x504C4744; // 'PLGD'

class TPlugInsButton : public KButton {
public:
    /// Clears the folder-chosen byte.
    TPlugInsButton();

    /// The button's message (3) runs the folder chooser: a chosen folder (with '/' added when
    /// missing) becomes the module's plug-ins folder, unless its path holds '"', which a
    /// preference line cannot carry; the folder-chosen byte is set and the window's 'PLGD' text
    /// shows it. Other events: the button's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
};

// extension_views/TAboutXWindow.h - the component information window (window command 1050): the
// families list "FAMI" and the component list "COMP" of 'View' 2650 (TCompListView.h), the
// chosen entry's texts, and the button "PSAB" that shows an image plug-in's about box.
//
// The window is posed modally; OK (the default item, also for Enter and Escape) closes it. A
// double click in either list does not choose the default item: it sends the table's event 46,
// which the window lets pass. Main thread only.
#pragma once

#include "framework/KWindow.h"

#include <cstdint>

/// The window's 'View' resource.
constexpr int16_t kExtensionsAboutView = 2650;
/// The message of the about button "PSAB".
constexpr int32_t kPlugInAboutEvent = 3;

/// The window. Registered as "TAboutXWindow" ('View' fields: the window's).
class TAboutXWindow : public KWindow {
public:
    /// Event 3 from the view "PSAB" shows the about box of the plug-in chosen in "COMP"
    /// (`TCompListView::ShowPlugInAbout`); then every event goes on as the window's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
};

/// Registers "TAboutXWindow", "TCompFamilyListView" and "TCompListView" (idempotent).
void RegisterAboutXClasses();

/// Builds window 2650, fills its families list and rebuilds its component list (double clicks
/// in both send event 46 instead of choosing the default item), poses it modally and closes it.
/// -5 when the window or one of its two lists is missing.
void OpenExtensionsAboutWindow();

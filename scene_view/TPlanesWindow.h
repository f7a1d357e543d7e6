// scene_view/TPlanesWindow.h - the planes window: the one small dockable window of the program
// that shows a planes view. Made once from 'View' 9411 with its default planes view 'PlnV'
// (dimmed, shown while no 3D window is active); an active 3D window lends it its own pane's
// planes view. The window's visibility follows the palettes' (`TPlanesPaletteBehavior`).
#pragma once

#include "foundation/KBehavior.h"
#include "framework/KDockableWindow.h"

#include <cstdint>

class KApplication;
class TPlanesView;

/// The planes window's 'View' resource, the id of its default planes view, its dock side.
constexpr int16_t kPlanesWindowViewId = 9411;
constexpr OSType kDefaultPlanesViewId = 'PlnV';
constexpr int16_t kPlanesWindowDockSide = 2;
/// The application event after which the palettes were shown or hidden.
constexpr int32_t kPalettesShownEvent = 41;
/// The id of `TPlanesPaletteBehavior`.
constexpr OSType kPlanesPaletteBehaviorId = 'PlPB';

/// The planes window. Registered as "TPlanesWindow".
class TPlanesWindow : public KDockableWindow {
public:
    using KView::GetSize16;
    TPlanesWindow() = default;
    /// The shared window lets go of a pane's planes view it holds (the pane owns it) and deletes
    /// its default planes view when that is outside; the shared pointers are cleared.
    ~TPlanesWindow() override;
    /// Each subview's answer in turn, each given the answer before it (the first the size
    /// asked); the size asked when there is no subview.
    Point16 GetSize16(int16_t orientation, Point16 size, bool apply) override;
};

/// The classes "TPlanesView" and "TPlanesWindow" for the view server (start-up step 3); their
/// registrations run before `main`, calling this keeps them linked.
void RegisterPlanesWindowClasses();

/// The shared planes window; null until `MakeSharedPlanesWindow` made it, and again once it is
/// deleted (the program's quit deletes it with every window; `FreeSharedPlanesWindow` too).
TPlanesWindow* GetSharedPlanesWindow();
/// Makes the shared planes window when it does not exist: 'View' 9411 through the view server,
/// its default planes view 'PlnV' dimmed, docked on side 2 and opened. Answers the existing one
/// otherwise. -5 when the resource or its 'PlnV' is missing (nothing is kept then).
TPlanesWindow& MakeSharedPlanesWindow();
/// The shared window's default planes view 'PlnV' (also while a pane's view is shown instead);
/// null without the window.
TPlanesView* GetDefaultPlanesView();
/// Deletes the shared planes window (and its default view); nothing when there is none.
void FreeSharedPlanesWindow();

/// Activation of a 3D window: the shared window is emptied of every subview, `view` joins it
/// when it has no superview, is placed at (2, 5) and the window invalidated. Nothing without
/// the shared window.
void ShowPlanesViewInSharedWindow(TPlanesView& view);
/// Deactivation: the shared window is emptied, its default planes view put back when it has no
/// superview, placed at (2, 5) and the window invalidated. Nothing without the shared window.
void RestoreDefaultPlanesView();

/// Shows the shared planes window with the palettes: on event 41, when the window exists, it is
/// shown exactly when the palettes are visible (`ArePalettesVisible`), with a redraw; the event
/// then goes on to the next behaviour.
class TPlanesPaletteBehavior : public KBehavior {
public:
    TPlanesPaletteBehavior() : KBehavior(kPlanesPaletteBehaviorId) {}
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
};

/// Attaches a `TPlanesPaletteBehavior` to the application once (a second call finds it by its
/// id and adds nothing).
void InstallPlanesPaletteBehavior(KApplication& application);

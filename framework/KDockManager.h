// framework/KDockManager.h - the dock manager: it keeps the dockable windows in layout order,
// lays the docked ones out along the four edges of the frame's client area, shrinks the
// document area by the space they take, finds the edge under a dragged point and keeps the
// dock state as token text.
//
// Dock sides: 0 floating, 1 left, 2 top, 3 right, 4 bottom. A side's orientation: 1 and 3 give
// a vertical strip (4), 2 and 4 a horizontal strip (2), 0 floating (1).
//
// Dock state as token text (a 'dock' block):
//   'lock' 0 or 1, then per window in order 'name' (the title up to its first ":") followed by
//   the window's 'dwin' block: 'shwn' visible, 'dsts' dock side, 'lsts' last dock side, 'ubnd'
//   undocked bounds, 'dbnd' docked bounds, 'nbnd' last non-empty undocked bounds (each four
//   integers top, left, bottom, right separated by ",").
// Reading raises the token reader's failures (-36 for a missing brace).
//
// One manager per process, made by `InitDocking` and freed at the application's tear-down.
// Main thread only.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/TPointerList.h"

#include <cstdint>
#include <functional>

using OSType = uint32_t;

class KDockableWindow;
class TStream;
class TString;

/// Dock sides.
constexpr int16_t kDockFloating = 0;
constexpr int16_t kDockLeft = 1;
constexpr int16_t kDockTop = 2;
constexpr int16_t kDockRight = 3;
constexpr int16_t kDockBottom = 4;
/// Orientations of a side.
constexpr int16_t kFloatingOrientation = 1;
constexpr int16_t kHorizontalStrip = 2;
constexpr int16_t kVerticalStrip = 4;
/// The band thickness in pixels before scaling by the dialog base.
constexpr int32_t kDockBandThickness = 30;
/// The 'CMNU' the dock menu starts with, and the command of its first window item (the window
/// items follow in dock order).
constexpr int16_t kDockMenuId = 13100;
constexpr int32_t kDockMenuFirstWindowCommand = 13101;
/// The menu command of the tool bar list dialog.
constexpr int32_t kToolbarListCommand = 67;

/// The orientation of a dock side.
constexpr int16_t DockOrientation(int16_t side) {
    return side == kDockLeft || side == kDockRight ? kVerticalStrip
           : side == kDockTop || side == kDockBottom ? kHorizontalStrip
                                                     : kFloatingOrientation;
}

/// Keeps and lays out the dockable windows.
class KDockManager {
public:
    /// The band thickness scaled by the vertical dialog base.
    KDockManager();
    ~KDockManager() = default;
    KDockManager(const KDockManager&) = delete;
    KDockManager& operator=(const KDockManager&) = delete;

    /// The dockable windows in layout order (not owned), 1..count.
    int32_t CountWindows() const { return fWindows.Count(); }
    KDockableWindow* GetWindow(int32_t index) const;
    /// Appends once; removes. Every dockable window joins when made and leaves when destroyed.
    void AddWindow(KDockableWindow* window);
    void RemoveWindow(KDockableWindow* window);
    /// Takes the window out of the order and puts it back before `before` (null: at the end).
    void MoveWindowBefore(KDockableWindow* window, KDockableWindow* before);
    /// The first window whose title up to ":" is `name`; null when none.
    KDockableWindow* FindWindowNamed(const TString& name) const;

    int32_t GetBandThickness() const { return fBand; }

    /// Places the window on the side: (client width - band, 0) on the right, (0, client height
    /// - band) at the bottom, (0, 0) otherwise, at its docked size for the side's orientation
    /// (`GetDockedSize` without apply), through its `DockAt`; with `relayout` every docked
    /// window is re-placed for the application's frame client size.
    void DockWindowAt(int16_t side, KDockableWindow* window, bool relayout);
    /// `Layout` (size, true) then `Layout` (size, false); `clientSize` is {width, height}.
    void Relayout(Point16 clientSize);
    /// The same for the application's frame client size; nothing without an application.
    void Relayout();
    /// Lays the docked windows out in order along their sides in the client area ({width,
    /// height}). With `setInsets` no window moves and the application's document area is
    /// shrunk by the space they take; otherwise each docked window that is not in its place
    /// moves there.
    void Layout(Point16 clientSize, bool setInsets);
    /// The side whose band (2 x band thick, centred on that edge of the frame's client area)
    /// holds the screen point, tested top, left, right, bottom; 0 for none or while the frame
    /// is minimised.
    int16_t DockSideAt(Point16 point);

    /// The dock state as a 'dock' block (see the file comment).
    void WriteState(TStream& stream);
    /// Reads the value of a 'dock' key: every window's show-after-loading flag is cleared; a
    /// name that matches a window reads that window's 'dwin' block (which docks it at its side)
    /// and moves the window to the end of the order; other keys are skipped. Then every window
    /// is shown or hidden by its flag and the windows are laid out again.
    void ReadState(TStream& stream);

    /// A popup of 'CMNU' 13100 followed by one item per window (checked while it is visible)
    /// at the point (frame coordinates); a window's item toggles its visibility, the menu's own
    /// items go to the application's `HandleMenuCommand`.
    void ShowDockMenu(int16_t h, int16_t v);
    /// Enables the window items of the dock menu, checked for the visible windows.
    void SetupMenus();
    /// The command a dock-menu choice is: toggles the window of a window item and answers true;
    /// false for any other command.
    bool DoMenuCommand(int32_t command);

private:
    TPointerList fWindows;
    int32_t fBand;
};

/// The dock manager; null before `InitDocking` and after `FreeDocking`.
KDockManager* GetDockManager();
/// Registers the dockable window classes and the tool bar list view, and makes the dock manager
/// when there is none.
void InitDocking();
/// Frees the dock manager (the windows stay; they forget it).
void FreeDocking();
/// The lock that forbids dragging docked windows.
bool IsDockingLocked();
void SetDockingLocked(bool locked);
/// Reads a "{" ... "}" block of the dock state, handing each key to `entry`, which reads its
/// value (-36 for a missing brace, -39 for a block that does not end).
void ReadDockStateBlock(TStream& stream, const std::function<void(OSType key)>& entry);
/// The title up to its first ":".
void GetDockName(KDockableWindow& window, TString& name);

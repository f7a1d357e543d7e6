// controls/TWindowMenu.h - windows that switch between floating palette and ordinary window from
// their toggle menu (`ToggleFloatWindow`), and the menu bar an ordinary window shows inside its
// own frame (`TWindowMenu`).
//
// The platform turns the toggle item of a window's menu into window event 12 (make it float)
// or 13 (make it an ordinary window again). A window menu bar draws the titles of its menus
// along the top of its window with the font of text style 2700 ('TxSt') and tracks clicks on
// them through the platform's native menu; its menus join the active menus while it is active,
// so that the menu setup and command enabling reach them. Main thread only.
#pragma once

#include "framework/KView.h"
#include "framework/KWindow.h"

#include <cstdint>

class KMenu;

/// The text style of window menu bars.
constexpr int16_t kWindowMenuTextStyle = 2700;
/// The first menu number of a window menu bar's menus.
constexpr int16_t kWindowMenuFirstNumber = 10000;

/// A window that floats or not as the user toggles it. Registered as "ToggleFloatWindow" and
/// "ToggleFloatWindowInWS"; "T71FloatWindow" makes a plain `KFloatWindow`.
class ToggleFloatWindow : public KWindow {
public:
    ToggleFloatWindow() = default;

    /// The window's fields; then it is shown in the Window menu and kept in workspaces when it
    /// has a close box, as a floating window is.
    void ReadFields(TStream& stream) override;
    /// 12 makes an ordinary window float; 13 makes a floating window ordinary and activates it
    /// afresh; after a switch the menus are set up again. 12 on a floating window and 13 on an
    /// ordinary one are taken and change nothing. Other events are the window's.
    void HandleWindowEvent(KEvent& event) override;
};

/// A menu bar inside a window: the menus of one or two 'MBAR' lists.
class TWindowMenu : public KView {
public:
    TWindowMenu() = default;
    /// Takes the native menu out of the active menus and deletes it.
    ~TWindowMenu() override;

    /// Sets the bar up in `superview`: at its top-left, as wide as it and stretching with it, one
    /// menu row high when `visible`, else 0 high; keeps the ids (0: none) and the value; gives
    /// the superview's port the font of text style 2700; builds the menus and activates the bar
    /// when its window is active.
    void Create(KView* superview, int16_t firstBarId, int16_t secondBarId, int16_t value, bool visible);
    /// A new native menu for the window with the menus of both lists; an active bar stays active.
    void Rebuild();
    /// The menus join the active menus; a visible bar is redrawn. Nothing when active.
    void Activate();
    /// The menus leave the active menus; a visible bar is redrawn. Nothing when inactive.
    void Deactivate();
    /// Invalidates the bar when the native menu reports a change. The value is kept for the
    /// owner (the native menu takes none).
    void Refresh(int16_t value);

    /// Activating the view, or any activation while the window floats, activates the bar;
    /// deactivating an ordinary window deactivates it. Then the subviews'.
    void DoActivate(bool active) override;
    /// A visible bar: the pen reset, the native menu draws its titles over the extent.
    void Draw(KPort& port, const Rect32& area) override;
    /// A single click: the bar active for the duration, the menus set up, the view focused, and
    /// the native menu tracks the click; the bar is invalidated when the menu reports a change.
    /// Double clicks are taken and do nothing.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;

    bool IsBarVisible() const { return fVisible; }
    bool IsBarActive() const { return fActive; }
    int16_t GetValue() const { return fValue; }
    KMenu* GetMenu() const { return fMenu; }

private:
    bool fVisible = false;
    bool fActive = false;
    int16_t fValue = 0;
    int16_t fFirstBarId = 0;
    int16_t fSecondBarId = 0;
    KMenu* fMenu = nullptr; ///< owned
};

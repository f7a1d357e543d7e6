// app/TShellWindow.h - the window of every window module: a thin frame that hands the module
// its keys, menu commands, menu setup, activation, tool changes, closing, busy questions and
// saved state, and lays out the template's client view 'CliV', palette strip 'ShPl', tool bar
// 'tool' and menu bar 'Menu'.
//
// The window owns no document data; its module is not owned either (the document manager
// installs and removes it). Main thread only.
#pragma once

#include "controls/TWindowMenu.h"

#include <cstdint>

class KCommandHandler;
class ModuleBase;

/// The subviews the shell window lays out.
constexpr OSType kShellClientView = 'CliV';
constexpr OSType kShellPaletteView = 'ShPl';
constexpr OSType kShellToolbarView = 'tool';
constexpr OSType kShellMenuView = 'Menu';
/// The event that folds the column of tool bar and palette strip to zero width.
constexpr int32_t kFoldToolColumnEvent = 41;
/// The messages the window sends its module.
constexpr OSType kBusyMessage = 'busy';
constexpr OSType kCloseWindowMessage = 'ClsW';
constexpr OSType kReadStateMessage = 'read';
constexpr OSType kWriteStateMessage = 'writ';
/// The smallest shell window: height, width.
constexpr int16_t kShellMinimumHeight = 60;
constexpr int16_t kShellMinimumWidth = 200;

/// A module's window. Registered as "TShellWindow".
class TShellWindow : public ToggleFloatWindow {
public:
    /// No module, no menu bar, window tool 0, minimum size 60 x 200; the window carries its own
    /// menu bar unless the UI defaults' look flags have the value 2 or 4.
    TShellWindow();
    /// Asks the document manager to remove the window (when one exists); deletes the menu bar.
    ~TShellWindow() override;

    /// 41 with 'CliV', 'ShPl' and 'tool' present: the left edge of 'CliV' and the right edges of
    /// the other two become 0. Then the window's handling. A press (34) of the pane buttons
    /// 'APLY' and 'REST' runs the menu command 9428 respectively 9458 (`DoMenuCommand`) instead.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// A tool change (old, new tool): the window tool becomes the new one and the module's
    /// `ToolChanged` runs; true. A silent failure of the module restores the old tool and
    /// answers false; other failures pass on.
    bool AllowsAction(intptr_t oldTool, intptr_t newTool) override;
    /// The module first, then the view's key handling.
    bool DoKeyEvent(KEvent& event) override;
    /// The module's key handling first, then the handler's.
    bool DoCommandKey(KEvent& event) override;
    /// The module's `DoCommand` first, then the window's.
    bool DoMenuCommand(int32_t command) override;
    /// The window's setup, then the module's.
    void DoSetupMenus() override;
    /// 0, 10, 20, 67, 68, 701, 4002, 4003 and 5113 always; otherwise, when the module answers
    /// 'busy', exactly when it is not busy; else the next handler decides.
    bool AllowsCommand(int32_t command) override;
    /// The window's activation; on a change of a non-floating window the module's `Activate`.
    /// Activating remembers the current tool when the window has none, selects the window tool
    /// on a change, and lays out the subviews (no menu bar) or asks for a menu setup and
    /// redraws its menu bar.
    void DoActivate(bool active) override;
    /// The view's click handling (not the window's).
    bool HandleMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The view's context menu inside the module's resources.
    void DoContextMenu(Point32 point, KEvent& event, void* data) override;
    /// The module descriptor's 'CMNU'; -1 without module.
    int32_t GetContextMenuID() override;
    /// Marks the Window menu for rebuilding; a window that is not its document's main window
    /// notes that it is closing; the module hears 'ClsW'; then the window's close request.
    void CloseRequest() override;
    /// The window's platform peer; then a menu bar (with a module) is rebuilt and the module
    /// told (`UpdateMenuBar`).
    void MakePeer() override;
    /// False for a window with its own menu bar, a floating one or one that may float; else the
    /// module builds its menus into `menu`.
    bool BuildWindowMenus(KMenu* menu) override;
    /// The saved state of the window goes to and comes from the module ('writ', 'read').
    void ReadWindowData(TStream& stream) override;
    void WriteWindowData(TStream& stream) override;

    /// The module's family (its descriptor's component id); 0 without module or descriptor.
    virtual uint32_t GetModuleFamily();
    /// The kind a document records for the window when its module's family has one ('PeRs' for
    /// the 3D window, 'HieG' for the hierarchy); else the window's own id.
    OSType GetWindowID() override;
    /// Where the module posts its commands (`ModuleBase::GetCommandHandler`); the window's next
    /// handler without module.
    virtual KCommandHandler* GetCommandHandler();

    void SetOwner(ModuleBase* owner) { fOwner = owner; }
    /// The module; null without one.
    ModuleBase* GetOwner() const { return fOwner; }
    /// The module of `window`; raises -5 for a null window.
    static ModuleBase* GetOwnerOf(const TShellWindow* window);
    /// Selects the tool when the window is active, else keeps it for the next activation.
    void SetWindowTool(int16_t tool, bool redraw);
    int16_t GetWindowTool() const { return fWindowTool; }

    /// A module newly installed in the window: its 'MBAR' (0: nothing). Without an own menu bar
    /// (and neither floating nor able to float) the module's menus join the application's menu
    /// bar; otherwise a `TWindowMenu` is made inside 'Menu' (or the window) and the subviews
    /// are laid out with it.
    void InstallMenuBar(ModuleBase* module, int16_t menuBarId, int16_t flag, bool windowMenu);
    /// Places 'CliV', 'tool' and 'ShPl' below the menu row (with a menu bar) in that order from
    /// the top; left, right and bottom edges are kept. Nothing when the template has 'Menu'.
    void ArrangeViews(bool hasMenuBar);
    /// Deletes the menu bar view.
    void RemoveMenuBar();
    /// Forward to the menu bar view when there is one.
    void HideMenuBar();
    void RestoreMenuBar();
    void RebuildMenuBar();

    TWindowMenu* GetMenuBar() const { return fMenuBar; }
    bool HasOwnMenuBar() const { return fOwnMenu; }
    bool IsClosing() const { return fClosing; }

private:
    TWindowMenu* fMenuBar = nullptr; ///< a subview of the window, owned through the view tree
    int16_t fWindowTool = 0;
    ModuleBase* fOwner = nullptr;
    bool fOwnMenu = true;
    bool fClosing = false;
};

/// A shell window always listed in the Window menu. Registered as "TWIMShellWindow".
class TWIMShellWindow : public TShellWindow {
public:
    TWIMShellWindow();
    /// The window's fields; then it is listed in the Window menu whatever its template says.
    void ReadFields(TStream& stream) override;
};

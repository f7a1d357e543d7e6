// platform/win32/WindowProcedures.h - the window procedures of the program's window classes
// and the message handling they share.
//
// The MDI frame ("MDIFrame") and its MDI client (subclassed), document windows ("Document"),
// movable modal windows ("MoveableDialog"), the hidden owner of native controls
// ("VTRepository"), the clipping parents of native controls ("Clipper") and the subclass
// procedures of the program's scroll bar, button, combo box and edit classes. Messages a window
// procedure hands to the framework become `KWinEvent`s (`KWinEvent.h`). The frame keeps the
// restored frame rectangle of the platform state up to date, shows and hides the modal state
// of the floating windows and the frame, and ends the session through the application's quit.
// Main thread only.
#pragma once

#include "platform/winapi/WinApi.h"

#include <cstdint>

class KWindow;

/// The input method's messages and the candidate window's notifications. The system layer here
/// has no input method and never sends them; they are handled as where one exists.
constexpr UINT kImeSetContextMessage = 0x0281;
constexpr UINT kImeNotifyMessage = 0x0282;
constexpr WPARAM kImeCloseCandidate = 4;
constexpr WPARAM kImeOpenCandidate = 5;

// Window procedures --------------------------------------------------------------------------------

/// "MDIFrame": makes the MDI client on WM_CREATE, runs the timers (1: popup hover, 2: timer
/// tasks), posts the quit command on WM_CLOSE and quits on WM_QUERYENDSESSION; everything it does
/// not take goes to `DefFrameProc`.
LRESULT FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/// Whether a right-button release on the frame at `lParam` (its client coordinates) pops up the
/// dock manager's menu there: not over the MDI client, outside a modal state, with a dock manager.
bool FrameReleaseOpensDockMenu(HWND frame, LPARAM lParam);
/// The MDI client's subclass: commands go on to the active document window, system commands to
/// the frame; a right click on the background shows the frame's system menu.
LRESULT MDIClientWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/// "Document": the common handling, then the system menu and caption menu of document windows;
/// the rest goes to `DefMDIChildProc`.
LRESULT MDIChildWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/// "MoveableDialog": showing one disables the frame and every floating window, hiding the last
/// one shown enables them again.
LRESULT ModalWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/// "VTRepository": passes the messages of a tracking native control to the control's parent.
LRESULT RepositoryWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/// "Clipper": passes erasing, scrolling and control colours to its parent.
LRESULT ClipperWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/// The procedures of the program's native control classes; each ends in the class procedure it
/// replaces.
LRESULT ScrollBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/// Swallows focus changes unless the focus-pass flag is set, and always WM_IME_SETCONTEXT.
LRESULT ButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/// With CTL3D loaded, each message passes once through its combo box procedure.
LRESULT ComboBoxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/// Swallows focus changes unless the focus-pass flag is set.
LRESULT EditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shared handling ----------------------------------------------------------------------------------

/// The handling every procedure runs first: activation and paint messages are swallowed while
/// the activation-quiet flag is set, and while a native control or a popup menu tracks, what
/// they must not see is swallowed. True (with `result`) when the message is fully handled.
bool PreFilterMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
/// `PreFilterMessage`, then what every framework window shares: the framework's events, erasing,
/// mouse activation in a modal state, size limits, owner-drawn items, the grow box and the
/// system menu's float item. True (with `result`) when the message is handled.
bool HandleCommonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
/// The control colour messages of the 3D look; true (with `result`) when answered.
bool HandleControlColor(LRESULT& result, HWND window, UINT message, HDC dc, LPARAM lParam);
/// WM_DRAWITEM of owner-drawn menu items and combo box items.
void DrawOwnerDrawnItem(const DRAWITEMSTRUCT& item);
/// WM_MEASUREITEM of owner-drawn menu items and combo box items.
void MeasureOwnerDrawnItem(MEASUREITEMSTRUCT& item);
/// WM_DRAWITEM and WM_MEASUREITEM to the two above; false (nothing done) for other messages.
bool HandleOwnerDrawMessage(UINT message, LPARAM lParam);

// Windows ------------------------------------------------------------------------------------------

/// The framework window of the window list whose peer shows this native window; null for any
/// other window (controls, the frame, the MDI client).
KWindow* FindFrameworkWindow(HWND window);
/// The active document window of the MDI client (null when none) and, when asked, whether it
/// is maximised.
HWND GetActiveDocumentWindow(bool* maximised = nullptr);
/// Calls `function` with the native window of every framework window whose peer is floating.
void ForEachFloatingWindow(void (*function)(HWND window, void* data), void* data);
/// While the frame is neither minimised nor maximised, its window rectangle becomes the restored
/// frame rectangle and the screen area that rectangle widened on every side by the frame's
/// non-client insets.
void UpdateRestoredFrameRect();

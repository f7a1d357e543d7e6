// platform/win32/ToolboxUtilities.h - small Win32 services the platform layer and the
// framework share: the Windows version tests, the start-up and shut-down of the shared
// utilities, the clock (`base/SystemServices.h`), the mouse and keyboard state, dialog-unit
// scaling, the target view saver, frame geometry, native fonts, the 3D dialog frame of the old
// shell look, help, the shell, the component event flag and the CTL3D library.
//
// The services the framework calls by name (`StillDown`, `GetModifierKeys`, `ShowHelp`,
// `SetCursorById`, `FindWindowAtPoint`, `GetDocumentAreaRect`, `GetFontLineHeight`,
// `ScaleToDialogFont`, the screen rectangles, `IsInComponentEvent`) are its free functions of
// `framework/KPlatform.h`, which reach the `KWinPlatform` that implements them with these.
// Cursors are in `Cursors.h`, the palette manager in `PaletteManager.h`, the hosting of native
// controls in `NativeControlHosting.h` and the tool tips in `ToolTips.h`. Main thread only.
#pragma once

#include "foundation/Rect16.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

class KFileSpec;
class KFontSpec;
class KView;
class KViewReference;
class TString;

/// Reads the Windows version (major × 100 + minor) and platform id into the platform state;
/// makes the palette manager and the list of created cursors once.
void InitPlatformUtilities();
/// Disposes of the palette manager and destroys every created cursor.
void FreePlatformUtilities();

// Windows version ---------------------------------------------------------------------------------

/// The new shell look: Windows 4.00 or later.
bool IsNewShell();
/// Platform id 2.
bool IsWindowsNT();
/// The CTL3D look: the 3D look of the UI defaults below Windows 4.00; with `libraryOnly`, only
/// when CTL3D is also loaded.
bool IsCTL3DActive(bool libraryOnly = false);
/// The stock DEFAULT_GUI_FONT from Windows 4.00 on, else ANSI_VAR_FONT.
HFONT GetDefaultGUIFont();

// Mouse and keyboard --------------------------------------------------------------------------------

/// The double-click interval in ticks: 20.
constexpr int32_t GetDoubleClickTicks() {
    return 20;
}
/// Takes the frame window's waiting messages (all but WM_PAINT) one by one: WM_SETCURSOR,
/// WM_SYSKEYDOWN and WM_SYSKEYUP are dropped, the others translated and dispatched. A button-up
/// is posted again to its window and answers false; true when none is left.
bool WaitMouseUp();
/// The framework's `StillDown`: true only while a mouse button is down by the event
/// translation, the application has no queued mouse-up and `WaitMouseUp` finds no button-up.
bool IsMouseStillDown();
/// Whether a button's release waits: a mouse-up event in the application's queue or a button-up
/// message in the thread's queue.
bool IsMouseUpQueued();
/// The framework's `GetModifierKeys`: bit 0 Ctrl, bit 2 Alt, bit 3 Shift (held now), bit 4 Caps
/// Lock toggled; bit 1 never.
uint32_t ReadModifierKeys();
/// Whether Escape went down since the last asynchronous query of it.
bool EscapeKeyDown();

// Dialog units ------------------------------------------------------------------------------------

/// The inverse of the framework's `ScaleToDialogFont`: values in the system's dialog units
/// become values for an 8 × 16 dialog font (width × 8 ÷ unit, height × 16 ÷ unit), only when
/// both base units are larger than 8 × 16.
void ScaleFromDialogFont(int32_t& width, int32_t& height);

// Target view ------------------------------------------------------------------------------------

/// A counted reference to the view that the port of the view's window is focused on; null when
/// there is none. Give it back to `RestoreTargetView`.
KViewReference* SaveTargetView(KView* view);
/// Focuses the view again when it still exists and releases the reference (null: nothing).
void RestoreTargetView(KViewReference* reference);

// Screen and frame ----------------------------------------------------------------------------------

/// The framework's `GetDocumentAreaRect`: the MDI client's client rectangle; when that is
/// empty, the frame's client rectangle with its top moved down by the menu bar's height.
void ReadDocumentAreaRect(Rect16& rect);
/// For a maximised frame its window's top-left plus the border sizes, else (0, 0).
POINT GetMaximizedFrameOrigin();
/// The window of class "Shell_TrayWnd", searched once; null when there is none.
HWND FindTaskbarWindow();

// Fonts -----------------------------------------------------------------------------------------

/// The native font of a font spec. The application font maps to the port layer's
/// user-interface fonts by style (1 the emphasised one, 2 the italic one, else the standard one)
/// and the system font to the system user-interface font: those answer false (shared fonts).
/// Otherwise a new font is made (name, size, bold for style bit 0, italic for bit 1; "A" and "a"
/// take the default GUI font's face; the height scaled to the dialog font) and the answer is
/// true: the caller deletes it.
bool MakeNativeFont(const KFontSpec& spec, HFONT& font);

/// The framework's `GetFontLineHeight`: ascent + descent + external leading of the
/// font spec's native font, in pixels.
int16_t MeasureFontLineHeight(const KFontSpec& spec);

// Drawing ---------------------------------------------------------------------------------------

/// Draws the 3D frame of the old shell look into the window's non-client area: button-face
/// strips as wide as the frame, highlight and shadow edges `lineWidth` wide, a black outer edge
/// at the right and bottom, and with `captionEdge` a sunken edge around the caption bar.
void DrawDialogFrame3D(HWND window, bool captionEdge, int lineWidth);

// Help and the shell ------------------------------------------------------------------------------

/// What `ShowHelp` asks WinHelp for.
struct HelpRequest {
    UINT command = 0;   ///< HELP_FINDER, HELP_PARTIALKEY, HELP_HELPONHELP or HELP_CONTEXT
    uintptr_t data = 0; ///< the context of HELP_CONTEXT
    bool noFile = false; ///< help on help names no file
};
/// The request of help command 150 (contents), 151 (keyword search with an empty keyword), 152
/// (help on help) or 153 (topic `context`, contents for -1); false for any other command.
bool GetHelpRequest(int32_t command, int32_t context, HelpRequest& request);
/// Shows help from the help file: the program folder followed by string 1 of 'STR#' 1010 (the
/// platform's `ShowHelp`). Answers 0, or command - 150 for a command that is no help command
/// (nothing shown). Raises -1 when WinHelp fails.
int32_t ShowWinHelp(int32_t command, int32_t context);
/// Replaces the path by its last component.
void GetFileNamePart(TString& path);
/// Opens the file with the shell ("open", shown).
void OpenWithShell(KFileSpec& file);

// Component event flag ----------------------------------------------------------------------------

/// Sets the component event flag for its lifetime and puts the previous value back.
class ComponentEventGuard {
public:
    explicit ComponentEventGuard(bool value = true);
    ~ComponentEventGuard();
    ComponentEventGuard(const ComponentEventGuard&) = delete;
    ComponentEventGuard& operator=(const ComponentEventGuard&) = delete;

private:
    bool fPrevious;
};

// CTL3D -----------------------------------------------------------------------------------------

/// Loads "CTL3D32.DLL" (below Windows 4.00 only), takes its entries and registers the program;
/// the library is unloaded again when registering fails.
void LoadCTL3D();
/// Whether CTL3D is loaded.
bool IsCTL3DLoaded();
/// Unregisters the program from CTL3D and unloads it.
void UnloadCTL3D();
/// CTL3D's answer to a control colour message; 0 when it is not loaded.
LRESULT CTL3DControlColor(UINT message, WPARAM wParam, LPARAM lParam);
/// CTL3D's subclassing of a dialog's controls; nothing when it is not loaded.
void CTL3DSubclassDialog(HWND dialog);

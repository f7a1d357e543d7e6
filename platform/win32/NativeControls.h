// platform/win32/NativeControls.h - the native control layer: the program's control classes
// (copies of the system's "SCROLLBAR", "BUTTON", "COMBOBOX", "EDIT" and "STATIC" with the
// program's instance and window procedures), the global colour swatch class "colorbutton" that
// dialogs of extension modules use, the pool of reusable clipping parents and the guards the
// control peers draw under. Main thread only.
//
// A program scroll bar, combo box, edit or static control keeps the control that owns it
// (`KControlPeerOwner`) in the pointer-sized window data after its system class's own. A colour
// swatch keeps five 32-bit values {0, red, green, blue, 0} in its window data, each component
// 16-bit (0xFFFF full).
#pragma once

#include "platform/winapi/WinApi.h"

#include <cstdint>

class KControlPeerOwner;
class KEventHandler;

/// The swatch's messages: set the five values from a record of five 32-bit values (lParam) and
/// repaint; copy them out into such a record.
constexpr UINT kSetSwatchMessage = WM_USER + 1;
constexpr UINT kGetSwatchMessage = WM_USER + 2;
/// The window data of a colour swatch: five 32-bit values.
constexpr int kSwatchExtraBytes = 20;

/// The system classes the program's classes copy, in registration order.
enum class ControlClass { ScrollBar, Button, ComboBox, Edit, Static, ColorButton };

/// Registers "VTSCROLLBAR", "VTBUTTON", "COMBOBOX" (again, as the program's class), "VTEDIT" and
/// "VTSTATIC"; a failed registration stops the ones after it. False when one failed.
bool RegisterControlClasses();
/// Registers the program's class of that kind unless it is registered already; true when it is
/// registered afterwards. The edit peer registers "VTEDIT" so on its first control.
bool RegisterControlClass(ControlClass kind);
/// Registers the global class "colorbutton"; false when it could not be registered.
bool RegisterColorButtonClass();
/// Destroys the reusable clipper windows and unregisters the classes above.
void UnregisterControlClasses();
/// The class procedure of the system class the program's class of that kind copies (the
/// program's procedure ends in it); `DefWindowProc` before registration.
WNDPROC GetReplacedClassProcedure(ControlClass kind);
/// The program's class name of that kind ("VTSCROLLBAR", ...).
const char* GetControlClassName(ControlClass kind);

/// Stores the owning control in the window data of a program scroll bar, combo box, edit or
/// static control; false (nothing stored) for another window.
bool SetControlOwner(HWND window, KControlPeerOwner* owner);
/// The owning control of such a window; null for any other window or none stored.
KControlPeerOwner* GetControlOwner(HWND window);
/// The scroll bar control of a program scroll bar, as the event translation hands it its
/// steps; null for any other window.
KEventHandler* GetScrollBarControl(HWND window);
/// Hands one line or page step (`part` 20..23) of a pressed native scroll bar to its control
/// (`KControlPeerOwner::TrackAction`); nothing when the handler is not a peer's owner.
void TrackScrollBarPart(KEventHandler& scrollBar, int16_t part);

// Clipping parents ------------------------------------------------------------------------------

/// With `reuse`, the first of the two reusable clipper windows that is not in use (made on first
/// use under the hidden "VTRepository" window), marked in use; otherwise, or when both are in
/// use, a new clipper window under `parent` (the repository when null). Raises -5 when it cannot
/// be made.
HWND GetClipperWindow(bool reuse, HWND parent = nullptr);
/// A reusable clipper is marked free (and parked under the repository); any other destroyed.
void ReleaseClipperWindow(HWND window);

// Guards -------------------------------------------------------------------------------------------

/// Switches a window's redrawing for its lifetime (shows and hides of peers, attaching). Unless
/// the window is hidden and redrawing is being switched on, it sends the switch now and the
/// opposite one at the end. With `capture` it keeps a copy of the window's update region and
/// invalidates it (with the update region at the end) again, without erasing.
class RedrawGuard {
public:
    RedrawGuard(HWND window, bool redrawOn, bool capture);
    ~RedrawGuard();
    RedrawGuard(const RedrawGuard&) = delete;
    RedrawGuard& operator=(const RedrawGuard&) = delete;

private:
    HWND fWindow;
    bool fRedrawOn;
    bool fSkip;
    HRGN fRegion = nullptr;
};

/// Sets a device context's viewport origin to (0, 0) for its lifetime (the native controls draw
/// in their own coordinates on a context the framework's port may have moved).
class ViewportReset {
public:
    explicit ViewportReset(HDC context);
    ~ViewportReset();
    ViewportReset(const ViewportReset&) = delete;
    ViewportReset& operator=(const ViewportReset&) = delete;

private:
    HDC fContext;
    POINT fOrigin{};
};

/// The window procedure of "colorbutton" (see the file comment and the Win32 colour dialog).
LRESULT ColorButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// platform/win32/WindowProcedures.cpp - the shared message handling, the procedures of document
// windows, movable modal windows, the native controls' owner and clipping windows and the
// control subclasses, and the lookups from native windows to framework windows.
#include "platform/win32/WindowProcedures.h"

#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KControlPeer.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "platform/win32/KWinControlPeer.h"
#include "platform/win32/KWinEditPeer.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinMenu.h"
#include "platform/win32/KWinPort.h"
#include "platform/win32/KWinWindow.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/SystemMenus.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WinPlatformState.h"

#include <cstring>

namespace {

/// The command notifications a tracking native control may send: a combo box's list closed,
/// an edit field's text changed.
constexpr WORD kCloseUpNotification = 8;
constexpr WORD kChangeNotification = 768;

/// Hands the message to the framework as a window-procedure event. The translation runs it,
/// posts it or frees it.
void HandOver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A window procedure gets only four of the message's values. The time and the screen position
    // are taken from the message the thread retrieved last, and the position is split with sign so
    // that monitors left of or above the primary one keep their negative coordinates.
    MSG native{};
    native.hwnd = window;
    native.message = message;
    native.wParam = wParam;
    native.lParam = lParam;
    native.time = DWORD(GetMessageTime());
    const DWORD position = GetMessagePos();
    native.pt = {GET_X_LPARAM(LPARAM(position)), GET_Y_LPARAM(LPARAM(position))};
    NewWinEvent(native, false);
}

bool IsControlColorMessage(UINT message) {
    return message == WM_CTLCOLOREDIT || message == WM_CTLCOLORBTN || message == WM_CTLCOLORDLG ||
           message == WM_CTLCOLORSCROLLBAR;
}

// Callback for `ForEachFloatingWindow`: the data pointer is used as a flag and never followed.
// Null disables the window, any other value enables it.
void EnableFloatingWindow(HWND window, void* enable) {
    EnableWindow(window, enable != nullptr);
}

/// Enables or disables the frame and every floating window.
void EnableFrameAndFloatingWindows(bool enable) {
    EnableWindow(WinState().frameWindow, enable);
    ForEachFloatingWindow(EnableFloatingWindow, enable ? reinterpret_cast<void*>(1) : nullptr);
}

// Answers false for a null window. A class name too long for the buffer is cut to 15 characters
// and so cannot be mistaken for the 12 characters compared here.
bool IsRepositoryWindow(HWND window) {
    char name[16] = {};
    return window && GetClassName(window, name, int(sizeof name)) > 0 && std::strcmp(name, "VTRepository") == 0;
}

LRESULT CallReplaced(ControlClass kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProc(GetReplacedClassProcedure(kind), window, message, wParam, lParam);
}

} // namespace

// Shared handling ----------------------------------------------------------------------------------

bool PreFilterMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Answering true ends the message with `result`; false lets the caller go on with it. The
    // quiet test comes before the tracking test, so it works whether or not anything is being
    // tracked.
    TWinPlatformState& state = WinState();
    if (state.activationQuiet && (message == WM_ACTIVATE || message == WM_PAINT || message == WM_NCACTIVATE)) {
        result = 0;
        return true;
    }
    if (!state.controlTracking && !state.popupTracking) return false;
    switch (message) {
    case WM_COMMAND:
        // The first command during popup tracking is the user's choice: its id is kept for the
        // code that runs the popup, and clearing the flag ends the tracking, so a second command
        // is no longer caught here.
        if (state.popupTracking) {
            PopupMenuState().chosenCommand = LOWORD(wParam);
            state.popupTracking = false;
            result = 1;
            return true;
        }
        // While a control tracks the mouse, only notification codes 0, 8 and 768 go on to the
        // normal handling. With `wParam` 0x0008002A the code is 8 and the message passes; with
        // 0x0007002A it is 7 and the message is answered with 0.
        if (const WORD code = HIWORD(wParam); code == 0 || code == kCloseUpNotification || code == kChangeNotification)
            return false;
        result = 0;
        return true;
    case WM_MENUSELECT:
        if (wParam != 0 && state.popupTracking) PopupMenuState().itemSelected = true;
        return false;
    case WM_MOUSEMOVE:
        if (state.popupTracking) HoverOpenPopupMenu(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return false;
    default:
        return false;
    }
}

bool HandleCommonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // The filter has to run first: a message it swallows must not reach the framework through
    // `HandOver` below.
    if (PreFilterMessage(window, message, wParam, lParam, result)) return true;
    switch (message) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_PAINT:
    case WM_CLOSE:
    case WM_NCCREATE:
    case WM_NCACTIVATE:
    case WM_KEYUP:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        // The framework gets its event, yet the answer is false, so the calling procedure still
        // applies its own handling. `MDIChildWndProc` and `ModalWndProc` rely on this for
        // WM_CLOSE: they return 0 afterwards, which keeps the default procedure from destroying
        // the window.
        HandOver(window, message, wParam, lParam);
        return false;
    case WM_ERASEBKGND: {
        // The window system asks only for areas it uncovered (the framework invalidates without
        // erasing): they take the dialogs' background, so that a view tree without a background
        // drawer never shows what lay beneath.
        RECT client{};
        GetClientRect(window, &client);
        // White wins when asked for, then the shared frame brush, then the system's button-face
        // brush while no frame brush exists. None of them is made here, so none is deleted.
        HBRUSH brush = WinState().eraseWhite   ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))
                       : WinState().frameBrush ? WinState().frameBrush
                                               : GetSysColorBrush(COLOR_BTNFACE);
        // The window's own context keeps the origin of the view drawn last: fill from the corner.
        auto dc = reinterpret_cast<HDC>(wParam);
        POINT origin{};
        SetViewportOrgEx(dc, 0, 0, &origin);
        FillRect(dc, &client, brush);
        SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
        result = 1;
        return true;
    }
    case WM_MOUSEACTIVATE: {
        KApplication* application = GetApplication();
        // Clicks are held back only in a modal state; otherwise Windows activates the window as
        // usual.
        if (!application || !application->CanInteract() || !application->InModalState()) return false;
        KWindow* front = application->GetFrontModalWindow();
        KWindowPeer* peer = front ? front->GetWindowPeer() : nullptr;
        // The front modal window itself must stay clickable. Any other window is refused: the
        // answer below neither activates it nor delivers the click to it.
        if (!peer || peer->GetNativeWindowData() == window) return false;
        result = MA_NOACTIVATEANDEAT;
        application->Beep(10);
        return true;
    }
    case WM_GETMINMAXINFO: {
        KWindow* framework = FindFrameworkWindow(window);
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (!framework || !info) return false;
        Rect16 limits; // minimum height and width, maximum height and width
        framework->GetPlacement(limits);
        info->ptMinTrackSize = {limits.left, limits.top};
        // A floating window takes the limits as they stand. For the others the caption and borders
        // are added to the minimum, and the maximum stays as Windows filled it in. With a minimum
        // of 200 × 100, a border of 1 and a caption of 20, the smallest tracking size is 202 ×
        // 122.
        if (framework->IsFloating()) {
            info->ptMaxTrackSize = {limits.right, limits.bottom};
        } else {
            info->ptMinTrackSize.x += 2 * GetSystemMetrics(SM_CXBORDER);
            info->ptMinTrackSize.y += GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYBORDER);
        }
        return false;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        HandleOwnerDrawMessage(message, lParam);
        result = 1;
        return true;
    case WM_NCHITTEST: {
        KWindow* framework = FindFrameworkWindow(window);
        // Windows that are not resizable and those whose parent is the frame get the default hit
        // test.
        if (!framework || !framework->GetAttributes().resizable || GetParent(window) == WinState().frameWindow)
            return false;
        Rect16 grow;
        framework->GetGrowBoxRect(grow);
        POINT topLeft{grow.left, grow.top}, bottomRight{grow.right, grow.bottom};
        // The hit point arrives in screen coordinates and the grow box in client coordinates, so
        // both corners are converted before the comparison. The right and bottom edges do not
        // belong to the box.
        ClientToScreen(window, &topLeft);
        ClientToScreen(window, &bottomRight);
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        if (x < topLeft.x || x >= bottomRight.x || y < topLeft.y || y >= bottomRight.y) return false;
        // Reporting the bottom-right corner makes Windows show the sizing cursor and run its own
        // resize loop from inside the client area.
        result = HTBOTTOMRIGHT;
        return true;
    }
    case WM_INITMENUPOPUP:
        // A non-zero high word means that a window menu is opening. The float command is greyed
        // while the active document window is maximised or minimised, and enabled when there is no
        // active one.
        if (HIWORD(uintptr_t(lParam)) != 0) {
            bool maximised = false;
            HWND active = GetActiveDocumentWindow(&maximised);
            const bool grey = active && (maximised || IsIconic(active));
            EnableMenuItem(reinterpret_cast<HMENU>(wParam), kToggleFloatCommand,
                           MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED));
        }
        return false;
    case kImeNotifyMessage:
        if (wParam == kImeOpenCandidate) SetCandidateWindowOpen(true);
        if (wParam == kImeCloseCandidate) SetCandidateWindowOpen(false);
        return false;
    default:
        return false;
    }
}

bool HandleControlColor(LRESULT& result, HWND, UINT message, HDC dc, LPARAM lParam) {
    // Without the 3D look the control colours are left to the default handling.
    if (!GetUIDefaults().look3D) return false;
    switch (message) {
    case WM_ERASEBKGND:
        if (!WinState().controlTracking) return false;
        result = 0;
        return true;
    case WM_CTLCOLOREDIT: {
        if (IsCTL3DLoaded()) return false;
        const COLORREF color = GetEditPeerTextColor();
        SetTextColor(dc, color);
        // The answer is a white brush, so it is given only when the system's window colour is
        // white too and the text differs from the normal colour. Red text on a white window gets
        // the brush; text in the system's own colour takes the default path.
        if (color == GetSysColor(COLOR_WINDOWTEXT) || GetSysColor(COLOR_WINDOW) != RGB(255, 255, 255)) return false;
        result = reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
        return true;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
        if (IsCTL3DLoaded()) {
            result = CTL3DControlColor(message, reinterpret_cast<WPARAM>(dc), lParam);
            return true;
        }
        // The brush fills only the area around the characters, so the text background colour has
        // to be set as well.
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        result = reinterpret_cast<LRESULT>(WinState().frameBrush);
        return true;
    default:
        return false;
    }
}

void DrawOwnerDrawnItem(const DRAWITEMSTRUCT& item) {
    if (item.CtlType == ODT_MENU) {
        DrawMenuItem(item);
        return;
    }
    if (item.CtlType != ODT_COMBOBOX) return;
    // One pixel is added on each side, so a frame along this rectangle lies just outside the
    // entry: an item of (0, 0)–(100, 16) gives (-1, -1)–(101, 17). The white frame and the focus
    // rectangle share it, so the white frame wipes out an old focus rectangle.
    RECT grown = item.rcItem;
    grown.left -= 1;
    grown.top -= 1;
    grown.right += 1;
    grown.bottom += 1;
    if (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        // The popup's control draws the entry of its menu item into a port on the item's context.
        KControlPeerOwner* owner = GetControlOwner(item.hwndItem);
        KWinPopupPeer* popup = KWinPopupPeer::FindByWindow(item.hwndItem);
        FrameRect(item.hDC, &grown, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // Windows gives the entry's list index, which is -1 for an empty combo box. `MenuItemAt`
        // turns it into a menu item number, and nothing is drawn unless that is above 0 and an
        // owner exists.
        if (const int16_t menuItem = popup ? popup->MenuItemAt(int32_t(item.itemID)) : 0;
            owner && menuItem > 0) {
            KWinPort port(item.hDC);
            try {
                owner->DrawItem(menuItem, port, ToRect16(item.rcItem), (item.itemState & ODS_SELECTED) != 0);
            } catch (const TFailure&) { // an entry that cannot be drawn stays blank; the list goes on
            }
        }
        // The order of the tests protects the four-byte buffer: the text is fetched only after its
        // length proved to be 1, so one character and its terminator are written.
        char text[4] = {};
        const bool separator =
            SendMessage(item.hwndItem, CB_GETLBTEXTLEN, item.itemID, 0) == 1 &&
            SendMessage(item.hwndItem, CB_GETLBTEXT, item.itemID, LPARAM(text)) == 1 && std::strcmp(text, "-") == 0;
        // The line goes one pixel above the entry, so an item with top 16 gets it at y = 15.
        // Entries with a top of 6 or less, such as the first one at 0, get none.
        if (item.rcItem.top > 6 && separator) {
            MoveToEx(item.hDC, item.rcItem.left, item.rcItem.top - 1, nullptr);
            LineTo(item.hDC, item.rcItem.right, item.rcItem.top - 1);
        }
    }
    // `DrawFocusRect` inverts, so a second call on the same rectangle removes it. A message with
    // ODA_FOCUS alone therefore toggles the rectangle, while a full redraw, which has just cleared
    // the surroundings, draws it only when the entry has the focus.
    if (item.itemAction == ODA_FOCUS || ((item.itemAction & ODA_DRAWENTIRE) && (item.itemState & ODS_FOCUS)))
        DrawFocusRect(item.hDC, &grown);
}

void MeasureOwnerDrawnItem(MEASUREITEMSTRUCT& item) {
    if (item.CtlType == ODT_MENU) MeasureMenuItem(item);
    else if (item.CtlType == ODT_COMBOBOX) item.itemHeight = 0;
}

// `lParam` is taken as a structure only after the message number is known, so any message may be
// passed in; false tells the caller that it was neither of the two.
bool HandleOwnerDrawMessage(UINT message, LPARAM lParam) {
    if (message == WM_DRAWITEM) DrawOwnerDrawnItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    else if (message == WM_MEASUREITEM) MeasureOwnerDrawnItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    else return false;
    return true;
}

// Windows ------------------------------------------------------------------------------------------

HWND GetActiveDocumentWindow(bool* maximised) {
    HWND client = WinState().mdiClient;
    BOOL zoomed = FALSE;
    // WM_MDIGETACTIVE returns the active child and writes its maximised state through `lParam`.
    // Before the MDI client exists the answer is null and `maximised` is set to false.
    HWND active = client ? reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, LPARAM(&zoomed))) : nullptr;
    if (maximised) *maximised = active && zoomed;
    return active;
}

// Compares native handles along the window list, which counts from 1. Windows without a peer are
// passed over, and a handle that belongs to no framework window, such as that of a native control,
// gives null.
KWindow* FindFrameworkWindow(HWND window) {
    if (!window) return nullptr;
    TPointerList& windows = GetWindowList();
    for (int32_t i = 1; i <= windows.Count(); ++i) {
        auto* framework = static_cast<KWindow*>(windows.At(i));
        KWindowPeer* peer = framework->GetWindowPeer();
        if (peer && peer->GetNativeWindowData() == window) return framework;
    }
    return nullptr;
}

// The callback runs while the list is being walked by index, so it must not remove windows: the
// following entry would move into the current place and be skipped.
void ForEachFloatingWindow(void (*function)(HWND window, void* data), void* data) {
    TPointerList& windows = GetWindowList();
    for (int32_t i = 1; i <= windows.Count(); ++i) {
        // The cast gives null for a missing peer as well as for one of another kind, so both are
        // skipped.
        auto* peer = dynamic_cast<KWinWindow*>(static_cast<KWindow*>(windows.At(i))->GetWindowPeer());
        if (peer && peer->IsFloatingPeer() && peer->GetNativeWindow()) function(peer->GetNativeWindow(), data);
    }
}

// Window procedures --------------------------------------------------------------------------------

LRESULT MDIChildWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleCommonMessage(window, message, wParam, lParam, result)) return result;
    if (HandleControlColor(result, window, message, reinterpret_cast<HDC>(wParam), lParam)) return result;
    switch (message) {
    case WM_CLOSE:
    case WM_GETICON:
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == WPARAM(HTSYSMENU)) {
            int16_t menuId = -1;
            KWindow* framework = nullptr;
            FindWindowMenuId(window, menuId, framework);
            // The added items have to be in place before the default procedure below opens the
            // menu.
            if (auto* peer = framework ? dynamic_cast<KWinWindow*>(framework->GetWindowPeer()) : nullptr)
                PrepareSystemMenu(window, menuId, peer->AddSystemMenuItems());
        }
        return DefMDIChildProc(window, message, wParam, lParam);
    case WM_NCLBUTTONUP:
        if (KWindow* framework = FindFrameworkWindow(window); framework && GetApplication()) {
            // A click on the window's frame gives the commands back to this window: its own target
            // becomes the application's target, or the window itself when it has none.
            KView* target = framework->GetTarget();
            GetApplication()->SetTarget(target ? static_cast<KEventHandler*>(target) : framework);
        }
        return 0;
    case WM_NCRBUTTONUP:
        if (wParam == WPARAM(HTCAPTION)) ShowCaptionMenu(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_SYSCOMMAND:
        // Windows' own system commands start at 0xF000, so lower ids come from items added to the
        // menu. They return to this window as WM_COMMAND, where `HandleCommonMessage` hands them
        // to the framework: 0x0105 is posted again, while 0xF060 (SC_CLOSE) goes to the default
        // procedure.
        if (wParam < 0xF000 && wParam != kToggleFloatCommand) {
            PostMessage(window, WM_COMMAND, wParam, 0);
            return 0;
        }
        return DefMDIChildProc(window, message, wParam, lParam);
    default:
        return DefMDIChildProc(window, message, wParam, lParam);
    }
}

LRESULT ModalWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TWinPlatformState& state = WinState();
    // The frame is enabled while the modal window is still visible. If it were still disabled when
    // the window disappears, Windows could not activate it and might bring another program
    // forward. With two modal windows shown, hiding one leaves the count at 1 and the frame
    // disabled; hiding the second enables it.
    if (message == WM_SHOWWINDOW && !wParam) {
        --state.modalCount;
        if (GetApplication() && state.modalCount <= 0) {
            // A hide without a counted show would take the count to -1 and upset the next pair, so
            // it is set back to 0.
            state.modalCount = 0;
            EnableFrameAndFloatingWindows(true);
        }
    }
    LRESULT result = 0;
    if (HandleCommonMessage(window, message, wParam, lParam, result)) return result;
    if (message == WM_NCPAINT || message == WM_NCACTIVATE) {
        // The default procedure paints the standard frame first; the 3D frame of the old shell has
        // to go on top of it.
        result = DefWindowProc(window, message, wParam, lParam);
        if (GetUIDefaults().look3D && !IsNewShell()) DrawDialogFrame3D(window, true, 1);
        return result;
    }
    if (HandleControlColor(result, window, message, reinterpret_cast<HDC>(wParam), lParam)) return result;
    if (message == WM_CLOSE) return 0;
    if (message == WM_SHOWWINDOW && wParam) {
        EnableFrameAndFloatingWindows(false);
        // Region value 1 asks for the whole non-client area of the frame to be redrawn.
        if (state.frameWindow) SendMessage(state.frameWindow, WM_NCPAINT, 1, 0);
        ++state.modalCount;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT RepositoryWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HandleOwnerDrawMessage(message, lParam)) return 1;
    if ((message == WM_COMMAND || IsControlColorMessage(message)) && WinState().controlTracking) {
        // For these messages `lParam` is the control's handle. A control keeps notifying the
        // window it was created under, so the message is sent on to its present parent. A menu
        // command has no handle and therefore no parent, and the comparison with `window` prevents
        // sending to itself.
        HWND parent = GetParent(reinterpret_cast<HWND>(lParam));
        if (parent && parent != window) SendMessage(parent, message, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT ClipperWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
    case WM_HSCROLL:
    case WM_VSCROLL:
        // The clipping window has no background or scrolling of its own; its parent answers for
        // it.
        return SendMessage(GetParent(window), message, wParam, lParam);
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        return HandleOwnerDrawMessage(message, lParam);
    case WM_COMMAND:
        NoteControlCommand(wParam, lParam);
        return DefWindowProc(window, message, wParam, lParam);
    default:
        if (IsControlColorMessage(message)) {
            HWND parent = GetParent(window);
            // The repository must not get colour messages from here: while a control is tracking,
            // `RepositoryWndProc` sends them to the control's parent, which can be this very
            // window, and the two would call each other without end.
            if (!IsRepositoryWindow(parent)) return SendMessage(parent, message, wParam, lParam);
        }
        return DefWindowProc(window, message, wParam, lParam);
    }
}

LRESULT ScrollBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallReplaced(ControlClass::ScrollBar, window, message, wParam, lParam);
}

LRESULT ButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The class procedure does not see focus changes unless `focusPass` is set, so the button
    // neither draws nor acts on them. The input-method message is dropped regardless of that flag.
    if (((message == WM_SETFOCUS || message == WM_KILLFOCUS) && !WinState().focusPass) ||
        message == kImeSetContextMessage)
        return 0;
    return CallReplaced(ControlClass::Button, window, message, wParam, lParam);
}

LRESULT ComboBoxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // With CTL3D loaded each message passes once through its combo box procedure: the message
    // number waits in the window's user data while that call runs, and the same message coming
    // back meanwhile goes to the class procedure.
    HMODULE ctl3d = IsCTL3DLoaded() ? GetModuleHandle("CTL3D32.DLL") : nullptr;
    auto ctl3dProc = ctl3d ? reinterpret_cast<WNDPROC>(GetProcAddress(ctl3d, "ComboWndProc3d")) : nullptr;
    // Only the same message number takes this short way. A different message sent during the call
    // goes through CTL3D as well and stores its own number, and saving the previous value lets
    // such nested calls unwind in order.
    if (!ctl3dProc || GetWindowLongPtr(window, GWLP_USERDATA) == intptr_t(message))
        return CallReplaced(ControlClass::ComboBox, window, message, wParam, lParam);
    const intptr_t previous = SetWindowLongPtr(window, GWLP_USERDATA, intptr_t(message));
    const LRESULT result = CallWindowProc(ctl3dProc, window, message, wParam, lParam);
    // The message may have destroyed the window, so its user data is restored only if it still
    // exists.
    if (IsWindow(window)) SetWindowLongPtr(window, GWLP_USERDATA, previous);
    return result;
}

LRESULT EditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // As with the buttons, a focus message is answered here without reaching the class procedure,
    // so no caret is made or destroyed unless `focusPass` is set.
    if ((message == WM_SETFOCUS || message == WM_KILLFOCUS) && !WinState().focusPass) return 0;
    return CallReplaced(ControlClass::Edit, window, message, wParam, lParam);
}

// platform/win32/FrameWndProc.cpp - the MDI frame window's procedure, its MDI client's subclass
// and the restored frame rectangle.
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KDockManager.h"
#include "framework/KPlatform.h"
#include "framework/KUIDefaults.h"
#include "platform/win32/KWinClipboard.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinMenu.h"
#include "platform/win32/KWinPixMap.h"
#include "platform/win32/KWinSystem.h"
#include "platform/win32/PaletteManager.h"
#include "platform/win32/SoundPlayer.h"
#include "platform/win32/SystemMenus.h"
#include "platform/win32/Tablet.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/WindowProcedures.h"

#include <optional>

namespace {

/// The frame's timers: the hover opening of menu-bar popups and the program's timer tasks.
constexpr uintptr_t kPopupHoverTimer = 1;
constexpr uintptr_t kTimerTasksTimer = 2;
/// The MDI client's child id and the id of its first document window.
constexpr int kMDIClientId = 1;
constexpr UINT kFirstDocumentId = 30000;
/// Makes the MDI client of the frame and puts the client's subclass in front of its procedure.
void CreateMDIClient(HWND frame) {
    TWinPlatformState& state = WinState();
    CLIENTCREATESTRUCT create{nullptr, kFirstDocumentId};
    const DWORD exStyle = IsNewShell() ? WS_EX_CLIENTEDGE : 0;
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtr(frame, GWLP_HINSTANCE));
    HWND client = CreateWindowEx(exStyle, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                 frame, reinterpret_cast<HMENU>(intptr_t(kMDIClientId)), instance, &create);
    state.mdiClient = client;
    if (!client) return;
    state.mdiClientPreviousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(client, GWLP_WNDPROC, reinterpret_cast<intptr_t>(&MDIClientWndProc)));
}

void RepaintFrame(HWND window, void*) {
    SendMessage(window, WM_NCPAINT, 1, 0);
}

/// A window-system event of the application's, made here and run at once.
KEvent* NewFrameEvent(int32_t type) {
    auto* event = new KEvent(nullptr);
    event->fType = type;
    event->fTime = GetMessageTime() >> 4;
    return event;
}

/// Fills the frame's update area with button face and draws the edge above a placed client.
void PaintFrame(HWND frame) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(frame, &paint);
    FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    RECT client{};
    if (HWND mdiClient = WinState().mdiClient) {
        GetWindowRect(mdiClient, &client);
        MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&client), 2);
    }
    if (!IsNewShell()) {
        RECT edge{client.left - 1, client.top - 1, client.right + 1, client.bottom + 1};
        FrameRect(dc, &edge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    } else if (client.top > 5) {
        const struct {
            int y;
            int color;
        } kLines[] = {{0, COLOR_BTNSHADOW}, {1, COLOR_BTNHIGHLIGHT}};
        for (const auto& line : kLines) {
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(line.color));
            HGDIOBJ previous = SelectObject(dc, pen);
            MoveToEx(dc, 0, line.y, nullptr);
            LineTo(dc, paint.rcPaint.right, line.y);
            SelectObject(dc, previous);
            DeleteObject(pen);
        }
    }
    EndPaint(frame, &paint);
}

/// The session ends: the application quits with its save questions. 1 when it quit, 0 (and the
/// quit flag cleared) when quitting failed, so that the session goes on.
LRESULT QueryEndSession(HWND frame) {
    KApplication* application = GetApplication();
    if (!application) return TRUE;
    application->SetActive(true, false);
    BringWindowToTop(frame);
    SetActiveWindow(frame);
    TFailureFrame failureFrame;
    try {
        application->SetQuitFlag(true);
        application->QuitAll();
        failureFrame.Remove();
    } catch (const TFailure&) { // the user cancelled, or a document could not be closed
        application->SetQuitFlag(false);
        application->SetActive(false, false);
        return 0;
    }
    application->SetActive(false, false);
    return 1;
}

/// Whether the point (screen) lies on the system-menu box that a maximised document window
/// shows at the left of the frame's menu bar.
bool IsOnChildSystemBox(HWND frame, LPARAM point) {
    RECT window{};
    GetWindowRect(frame, &window);
    const int x = GET_X_LPARAM(point) - window.left, y = GET_Y_LPARAM(point) - window.top;
    const int left = GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXBORDER);
    const int top = GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYSIZE) + GetSystemMetrics(SM_CYFRAME);
    return x >= left && x < left + GetSystemMetrics(SM_CXSIZE) && y >= top && y < top + GetSystemMetrics(SM_CYSIZE);
}

} // namespace

bool FrameReleaseOpensDockMenu(HWND frame, LPARAM lParam) {
    KApplication* application = GetApplication();
    if (!GetDockManager() || !application || application->InModalState()) return false;
    if (HWND client = WinState().mdiClient) {
        POINT screen{short(LOWORD(uintptr_t(lParam))), short(HIWORD(uintptr_t(lParam)))};
        ClientToScreen(frame, &screen);
        RECT area{};
        GetWindowRect(client, &area);
        if (screen.x >= area.left && screen.x < area.right && screen.y >= area.top && screen.y < area.bottom)
            return false;
    }
    return true;
}

LRESULT FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (PreFilterMessage(window, message, wParam, lParam, result)) return result;
    TWinPlatformState& state = WinState();
    switch (message) {
    case WM_TIMER:
        if (wParam == kPopupHoverTimer && state.popupTracking) {
            POINT cursor{};
            GetCursorPos(&cursor);
            HoverOpenPopupMenu(cursor.x, cursor.y);
        } else if (wParam == kTimerTasksTimer) {
            RunDueTimerTasks();
        }
        break;
    case WM_CREATE:
        CreateMDIClient(window);
        OpenTablet(window);
        break;
    case WM_DESTROY:
        SetCursorById(-2);
        CloseTablet();
        PostQuitMessage(0);
        return 0;
    case WM_MOVE:
        UpdateRestoredFrameRect();
        break;
    case WM_SIZE: {
        UpdateRestoredFrameRect();
        state.clientPlaced = false;
        KEvent* event = NewFrameEvent(kFrameResizedEvent);
        event->fSecondPoint = {int16_t(LOWORD(uintptr_t(lParam))), int16_t(HIWORD(uintptr_t(lParam)))};
        if (GetApplication()) event->Process(); // the application frees it
        else delete event;
        if (state.clientPlaced) return 0;
        break;
    }
    case WM_ACTIVATE:
        if (HWND active = GetActiveDocumentWindow()) SendMessage(active, WM_ACTIVATE, wParam, 0);
        break;
    case WM_PAINT:
        PaintFrame(window);
        break;
    case WM_CLOSE:
        PostMessage(window, WM_COMMAND, kQuitCommand, 0);
        return 0;
    case WM_QUERYENDSESSION:
        return QueryEndSession(window);
    case WM_SYSCOLORCHANGE:
        if (KWinSystem* system = GetWinSystem()) system->GetUIMetrics(GetUIDefaults());
        ClearCachedButtonFace();
        break;
    case WM_ACTIVATEAPP:
        state.applicationActive = wParam != 0;
        ForEachFloatingWindow(RepaintFrame, nullptr);
        if (KApplication* application = GetApplication()) {
            KEvent* event = NewFrameEvent(wParam ? kResumeEvent : kSuspendEvent);
            event->fCharacter = 1;
            application->PostEvent(event);
        }
        break;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        return HandleOwnerDrawMessage(message, lParam);
    case WM_NCACTIVATE:
        if (state.controlTracking) return 1;
        break;
    case WM_NCLBUTTONDOWN:
        if (wParam == WPARAM(HTSYSMENU)) PrepareFrameSystemMenu();
        break;
    case WM_NCLBUTTONDBLCLK: {
        bool maximised = false;
        HWND active = GetActiveDocumentWindow(&maximised);
        if (active && maximised && IsOnChildSystemBox(window, lParam)) {
            SendMessage(active, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        }
        break;
    }
    case WM_NCRBUTTONDOWN:
        if (wParam == WPARAM(HTCAPTION)) PrepareFrameSystemMenu();
        break;
    case WM_COMMAND:
        if (HWND active = GetActiveDocumentWindow(); active && IsWindow(active))
            SendMessage(active, WM_COMMAND, wParam, lParam);
        break;
    case WM_SYSCOMMAND:
        if (wParam >= 0xF000) break;
        if (HWND active = GetActiveDocumentWindow(); active && IsWindow(active))
            PostMessage(active, WM_COMMAND, wParam, lParam);
        return 0;
    case WM_INITMENU:
        if (KApplication* application = GetApplication()) application->SetupMenus();
        break;
    case WM_INITMENUPOPUP:
        if (HIWORD(uintptr_t(lParam)) != 0) {
            bool maximised = false;
            GetActiveDocumentWindow(&maximised);
            EnableMenuItem(reinterpret_cast<HMENU>(wParam), kToggleFloatCommand,
                           MF_BYCOMMAND | (maximised ? MF_GRAYED : MF_ENABLED));
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // A press handed over by a document window's procedure took the capture for the frame:
        // its release comes here, and only the translation gives the capture back. A capture
        // that another window took since then stays where it is.
        if (WinEventState().frameCapture && GetCapture() == window)
            HandleCommonMessage(window, message, wParam, lParam, result);
        if (message == WM_RBUTTONUP && FrameReleaseOpensDockMenu(window, lParam)) {
            // A failure cannot leave through the window procedure: without its menu none pops up.
            TFailureFrame failures;
            try {
                GetDockManager()->ShowDockMenu(short(LOWORD(uintptr_t(lParam))),
                                               short(HIWORD(uintptr_t(lParam))));
                failures.Remove();
            } catch (const TFailure&) {
            }
        }
        break;
    case kImeNotifyMessage:
        HandleCommonMessage(window, message, wParam, lParam, result);
        break;
    case WM_RENDERFORMAT:
    case WM_RENDERALLFORMATS:
        // The program's clipboard hands its announced contents over. While one format is asked
        // for, the asker holds the clipboard open and takes the data as it is put.
        if (const KClipboardServices& clipboard = GetClipboardServices(); clipboard.exportContents) {
            std::optional<KWinClipboard::RenderingScope> rendering;
            if (message == WM_RENDERFORMAT) rendering.emplace();
            clipboard.exportContents(true);
        }
        break;
    case kTabletPacketMessage:
        HandleTabletPacket(wParam, lParam);
        break;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        return HandlePaletteMessage(window, message, wParam);
    case MM_WOM_OPEN:
    case MM_WOM_CLOSE:
    case MM_WOM_DONE:
        HandleWaveOutMessage(window, message);
        break;
    }
    return DefFrameProc(window, state.mdiClient, message, wParam, lParam);
}

LRESULT MDIClientWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TWinPlatformState& state = WinState();
    switch (message) {
    case WM_COMMAND:
        if (HWND active = GetActiveDocumentWindow(); active && IsWindow(active))
            SendMessage(active, WM_COMMAND, wParam, lParam);
        break;
    case WM_SYSCOMMAND:
        SendMessage(state.frameWindow, WM_SYSCOMMAND, wParam, lParam);
        return 0;
    case WM_RBUTTONUP: {
        PrepareFrameSystemMenu();
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window, &point);
        TrackSystemMenu(window, -1, GetSystemMenu(state.frameWindow, FALSE), point);
        break;
    }
    default:
        break;
    }
    WNDPROC previous = state.mdiClientPreviousProc ? state.mdiClientPreviousProc : DefWindowProc;
    return CallWindowProc(previous, window, message, wParam, lParam);
}

void UpdateRestoredFrameRect() {
    TWinPlatformState& state = WinState();
    HWND frame = state.frameWindow;
    if (!frame || IsIconic(frame) || IsZoomed(frame)) return;
    RECT window{};
    GetWindowRect(frame, &window);
    // The non-client insets of the frame's style: AdjustWindowRect grows a client rectangle by
    // them, so the client area of the window is the window rectangle less them.
    RECT adjusted = window;
    AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, FALSE);
    state.restoredFrameRect = {int16_t(window.top), int16_t(window.left), int16_t(window.bottom),
                               int16_t(window.right)};
    state.screenArea = {int16_t(window.top + (window.top - adjusted.top)),
                        int16_t(window.left + (window.left - adjusted.left)),
                        int16_t(window.bottom - (adjusted.bottom - window.bottom)),
                        int16_t(window.right - (adjusted.right - window.right))};
}

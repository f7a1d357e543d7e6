// platform/win32/KWinFloatWindow.cpp - the floating palette peer: geometry, hit testing,
// tracking, the window menu and the drawing of the non-client area.
#include "platform/win32/KWinFloatWindow.h"

#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KFloatWindow.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/PaletteManager.h"
#include "platform/win32/SystemMenus.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/WindowProcedures.h"
#include "platform/win32/base/SystemServices.h"

#include <algorithm>
#include <cstring>

namespace {

// The comparison in PressPart is strict: two presses 59 ticks apart count as a double press, 60
// ticks apart do not.
constexpr uint32_t kDoubleClickTicks = 60;
// Inclusive, unlike the double-press limit: a press exactly 10 ticks after the menu closed is
// still ignored.
constexpr uint32_t kMenuReopenTicks = 10;
// Measured along each edge from the outer corner of the window, so it includes the frame's own
// thickness.
constexpr int kCornerLength = 20;
constexpr int kScreenMargin = 8;
constexpr int32_t kZoomEvent = 9;
constexpr int32_t kUnzoomEvent = 8;

/// A press on a palette brings the program forward (its frame window) only when the program has
/// no active window: the flag of the last activation news may be stale (no news came at all
/// when the program started), and activating the frame over an active window of the program
/// would deactivate that window and take its target away.
bool ProgramInBackground() {
    // The test of frameWindow comes last so that a true answer also guarantees a handle that
    // callers can pass to SetActiveWindow.
    return !WinState().applicationActive && !GetActiveWindow() && WinState().frameWindow;
}

// Right and bottom are excluded, so two boxes that share an edge never both claim a point, and the
// empty rectangle GetPartRect returns for an absent part contains no point.
bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void ShiftRect(RECT& r, int dx, int dy) {
    r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool IsEmptyRect(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Null when the handle has no framework window, when its peer is of another class, or when the
// peer found owns a different native window. FloatWndProc then leaves the message to the common
// and default handling.
KWinFloatWindow* FloatPeerOf(HWND window) {
    KWindow* framework = FindFrameworkWindow(window);
    auto* peer = framework ? dynamic_cast<KWinFloatWindow*>(framework->GetWindowPeer()) : nullptr;
    return peer && peer->GetNativeWindow() == window ? peer : nullptr;
}

// The casts to short keep the sign: a point left of or above the primary screen has negative
// coordinates, so a low word of 0xFFF6 must give -10, not 65526.
POINT PointOf(LPARAM lParam) {
    return {short(LOWORD(lParam)), short(HIWORD(lParam))};
}

/// Keeps the other visible floating windows for the snapping.
bool IsOtherWindow(KWindow* window, void* data) {
    // `data` is the framework window being dragged, passed by NewOutline; without this test the
    // palette would be compared with itself.
    return window != data;
}

void FillColor(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// LineTo leaves out the end point, so callers pass a coordinate one past the last pixel they want.
// The old pen goes back into the DC before the new one is deleted, since a selected pen must not
// be deleted.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The one-pixel border lies inside `r`: its last column is right - 1 and its last row bottom - 1.
void FrameColor(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// The boxes use these fixed colours, while the caption behind them follows the system colours.
constexpr COLORREF kBoxBlack = RGB(0, 0, 0);
constexpr COLORREF kBoxWhite = RGB(255, 255, 255);
constexpr COLORREF kBoxGrey = RGB(128, 128, 128);
constexpr COLORREF kBoxLightGrey = RGB(192, 192, 192);

} // namespace

// A palette that cannot be resized is fixed as floating. Clearing mayFloat here also decides which
// submenu AddSystemMenuItems takes and, on the new shell, whether ComputeSizes gives the window a
// system menu.
KWinFloatWindow::KWinFloatWindow(const KWindowAttributes& attributes, KWindow& window)
    : KWinWindow(attributes, window) {
    if (!fAttributes.resizable) {
        fAttributes.mayFloat = false;
        fAttributes.floating = true;
    }
}

// The peer owns the caption font. DrawFloatCaption takes it out of the DC after each use, so it is
// not selected anywhere when it is deleted.
KWinFloatWindow::~KWinFloatWindow() {
    if (fCaptionFont) DeleteObject(fCaptionFont);
}

// Sizes -------------------------------------------------------------------------------------------

void KWinFloatWindow::ComputeSizes(bool child) {
    const bool newShell = IsNewShell();
    // A child window, or one without close box, zoom box and sizing, has no caption or frame of
    // its own; the drawing and hit-testing code relies on this flag and on the zero sizes set
    // below.
    fBare = child || (!fAttributes.hasCloseBox && !fAttributes.hasZoomBox && !fAttributes.resizable);
    fHasCaption = !fBare;
    fStyle = WS_POPUP | (fHasCaption ? WS_CAPTION : WS_BORDER);
    // On the new shell even a palette of fixed size gets the thick frame, so this style does not
    // mean the window can be sized; FloatHitTest asks `resizable` for that.
    if (fAttributes.resizable || newShell) fStyle |= WS_THICKFRAME;
    if (fAttributes.hasZoomBox) fStyle |= WS_MAXIMIZEBOX;
    // On the new shell a palette with nothing but a close box gets no system menu, because HTCLOSE
    // has a box of its own there. On the old shell the system box is the only way to close, so the
    // close box alone is enough.
    if (fAttributes.hasCloseBox && (!newShell || fAttributes.mayFloat || fAttributes.hasZoomBox))
        fStyle |= WS_SYSMENU;
    if (fBare) {
        // All sizes must be zero, not left from an earlier call: SetParentToDesktop can turn a
        // framed palette into a bare one.
        fBorderWidth = fBorderHeight = fFrameWidth = fFrameHeight = fCaptionHeight = 0;
        return;
    }
    fBorderWidth = GetSystemMetrics(SM_CXBORDER);
    fBorderHeight = GetSystemMetrics(SM_CYBORDER);
    if (fStyle & WS_THICKFRAME) {
        fFrameWidth = GetSystemMetrics(SM_CXFRAME);
        fFrameHeight = GetSystemMetrics(SM_CYFRAME);
    } else {
        fFrameWidth = fBorderWidth;
        fFrameHeight = fBorderHeight;
    }
    // The caption is a little over half the standard height, in integer arithmetic. With a caption
    // metric of 19 and a border of 1, 20 * 54 / 100 gives 10, and the new shell makes it 12.
    fCaptionHeight = (GetSystemMetrics(SM_CYCAPTION) + fBorderHeight) * 54 / 100 + (newShell ? 2 : 0);
}

// Depends on fCaptionHeight and fBorderHeight, so it must run after ComputeSizes. It may run
// repeatedly; the previous font is deleted first.
void KWinFloatWindow::MakeCaptionFont() {
    if (fCaptionFont) DeleteObject(fCaptionFont);
    fCaptionFont = nullptr;
    LOGFONT font{};
    // On failure fCaptionFont stays null, and DrawFloatCaption then draws with the font already in
    // the DC.
    if (!GetObject(GetDefaultGUIFont(), int(sizeof font), &font)) return;
    // A positive lfHeight asks for a cell height, so the whole line of text, not just its letters,
    // fits in the caption less one border. The zero width below lets the system choose the
    // matching proportions.
    font.lfHeight = fCaptionHeight - fBorderHeight;
    font.lfWidth = 0;
    fCaptionFont = CreateFontIndirect(&font);
}

void KWinFloatWindow::Create(const Rect16& bounds, const TString& title) {
    fTitle.Assign(title);
    // Sizes and fNonClientHandling must be ready before the base class makes the native window:
    // WM_NCCALCSIZE arrives during that call, and FloatWndProc then reads them from the peer being
    // created.
    ComputeSizes(false);
    MakeCaptionFont();
    fNonClientHandling = true;
    KWinWindow::Create(bounds, title);
    fFloating = true;
    fPainted = true;
    // Position, size and order stay as they are; SWP_FRAMECHANGED makes the system send
    // WM_NCCALCSIZE again and so apply the palette's own frame.
    if (fNativeWindow) SetWindowPos(fNativeWindow, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                                                           SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Becoming a child makes the palette bare and leaving that state brings its caption back, so sizes
// and then the font are worked out again.
void KWinFloatWindow::SetParentToDesktop(bool child) {
    KWinWindow::SetParentToDesktop(child);
    ComputeSizes(child);
    MakeCaptionFont();
}

void KWinFloatWindow::SetTitle(const TString& title) {
    // Stored before the drawing, because DrawFloatCaption takes its text from fTitle.
    fTitle.Assign(title);
    KWinWindow::SetTitle(title);
    DrawFloatCaption();
}

void KWinFloatWindow::GetTitle(TString& title) {
    title.Assign(fTitle);
}

// Answers a popup cut loose from its menu resource, or null when the resource or the submenu is
// missing. The caller owns it and passes it to ReleaseSystemMenu.
HMENU KWinFloatWindow::AddSystemMenuItems() {
    HMENU loaded = LoadMenu(WinState().instance, "ToggleFloatMenu");
    if (!loaded) return nullptr;
    const int which = fAttributes.mayFloat ? 0 : 1;
    HMENU popup = GetSubMenu(loaded, which);
    // DestroyMenu also destroys submenus; removing the popup from its parent first is what keeps
    // the returned handle valid.
    if (popup) RemoveMenu(loaded, UINT(which), MF_BYPOSITION);
    DestroyMenu(loaded);
    return popup;
}

void KWinFloatWindow::ReleaseSystemMenu(HMENU menu) {
    if (menu) DestroyMenu(menu);
}

// Geometry ----------------------------------------------------------------------------------------

RECT KWinFloatWindow::GetPartRect(LRESULT part) const {
    // Rectangles are relative to the window's upper left corner, as a DC from GetWindowDC expects,
    // not to the screen or the client area. Apart from the caption test, no attribute is checked
    // here: callers decide whether the window has the box.
    if (!fHasCaption || !fNativeWindow) return {};
    RECT window{};
    GetWindowRect(fNativeWindow, &window);
    const int width = window.right - window.left;
    const int ch = fCaptionHeight;
    // With a frame of 4, a caption height of 12 and a window 200 wide, this is {4, 4, 196, 16}. On
    // the new shell the close box is then {184, 4, 196, 16} and the maximize box {172, 4, 184,
    // 16}.
    const RECT caption{fFrameWidth, fFrameHeight, width - fFrameWidth, fFrameHeight + ch};
    const bool newShell = IsNewShell();
    switch (part) {
    case HTCAPTION:
        return caption;
    case HTSYSMENU:
        if (newShell) return {caption.left + 1, caption.top + 1, caption.left + 1 + ch, caption.bottom - 1};
        // The box reaches one pixel out over the frame, so its black border falls on the inner
        // black line drawn by DrawFloatFrame instead of doubling it.
        return {caption.left - 1, caption.top - 1, caption.left + ch, caption.bottom};
    case HTCLOSE:
        // The old shell shows no close box; there a double press on the system box closes the
        // palette.
        if (!newShell) return {};
        return {caption.right - ch, caption.top, caption.right, caption.bottom};
    case HTMAXBUTTON:
        // The place next to the close box is used even when the palette has no close box.
        if (newShell) return {caption.right - 2 * ch, caption.top, caption.right - ch, caption.bottom};
        return {caption.right - ch, caption.top - 1, caption.right + 1, caption.bottom};
    default:
        return {};
    }
}

// True means `part` is decided here; false leaves the point, normally one in the client area, to
// DefWindowProc. The tracking code also calls this with points outside the window, which never
// give one of the boxes.
bool KWinFloatWindow::FloatHitTest(POINT screenPoint, LRESULT& part) const {
    if (!fNonClientHandling || !fNativeWindow) return false;
    RECT window{};
    GetWindowRect(fNativeWindow, &window);
    const POINT p{screenPoint.x - window.left, screenPoint.y - window.top};
    const int width = window.right - window.left, height = window.bottom - window.top;
    const RECT inner{fFrameWidth, fFrameHeight, width - fFrameWidth, height - fFrameHeight};
    if (Inside(inner, p)) {
        // The boxes lie inside the caption rectangle, so they must be tested before it, or every
        // press on them would start a drag.
        if ((fStyle & WS_SYSMENU) && Inside(GetPartRect(HTSYSMENU), p)) {
            part = HTSYSMENU;
        } else if (fAttributes.hasCloseBox && Inside(GetPartRect(HTCLOSE), p)) {
            part = HTCLOSE;
        } else if ((fStyle & WS_MAXIMIZEBOX) && Inside(GetPartRect(HTMAXBUTTON), p)) {
            part = HTMAXBUTTON;
        } else if (Inside(GetPartRect(HTCAPTION), p)) {
            part = HTCAPTION;
        } else {
            return false;
        }
        return true;
    }
    // Without sizing, the frame answers HTNOWHERE instead of a border code, so that pressing it
    // starts nothing. This also covers the new shell's thick frame around a palette of fixed size.
    if (!fAttributes.resizable || fBare || (fFrameWidth == fBorderWidth && fFrameHeight == fBorderHeight)) {
        part = HTNOWHERE;
        return true;
    }
    const bool left = p.x < fFrameWidth, right = p.x >= width - fFrameWidth;
    const bool top = p.y < fFrameHeight, bottom = p.y >= height - fFrameHeight;
    const bool nearLeft = p.x < kCornerLength, nearRight = p.x >= width - kCornerLength;
    const bool nearTop = p.y < kCornerLength, nearBottom = p.y >= height - kCornerLength;
    // Corners come before edges, since a corner point also lies on an edge. In a window 200 wide
    // with a frame of 4, the point (10, 2) gives HTTOPLEFT, while (30, 2) is past the corner
    // length and gives HTTOP.
    if ((top && nearLeft) || (left && nearTop))
        part = HTTOPLEFT;
    else if ((top && nearRight) || (right && nearTop))
        part = HTTOPRIGHT;
    else if ((bottom && nearLeft) || (left && nearBottom))
        part = HTBOTTOMLEFT;
    else if ((bottom && nearRight) || (right && nearBottom))
        part = HTBOTTOMRIGHT;
    else if (left)
        part = HTLEFT;
    else if (right)
        part = HTRIGHT;
    else if (top)
        part = HTTOP;
    else
        part = HTBOTTOM;
    return true;
}

// Tracking ----------------------------------------------------------------------------------------

void KWinFloatWindow::CloseWindow() {
    // The message goes through FloatWndProc, where the common handling sees it first. Both callers
    // return right after this call and touch no member afterwards.
    SendMessage(fNativeWindow, WM_CLOSE, 0, 0);
}

// Only flips the flag and posts an event; the window's size is not changed here. Without an
// application the flag still flips but no event goes out.
void KWinFloatWindow::ToggleZoom() {
    fZoomed = !fZoomed;
    if (KApplication* application = GetApplication()) {
        auto* event = new KEvent(nullptr);
        // The flag has already changed: 9 is posted when the palette has just become zoomed, 8
        // when it goes back.
        event->fType = fZoomed ? kZoomEvent : kUnzoomEvent;
        event->fWindow = &fWindow;
        event->fTime = int32_t(TickCount());
        application->PostEvent(event);
    }
}

void KWinFloatWindow::ShowWindowMenu() {
    int16_t menuId = -1;
    KWindow* framework = nullptr;
    FindWindowMenuId(fNativeWindow, menuId, framework);
    HMENU menu = AddSystemMenuItems();
    if (!menu) return;
    PrepareSystemMenu(fNativeWindow, menuId, menu);
    RECT box = GetPartRect(HTSYSMENU);
    RECT window{};
    GetWindowRect(fNativeWindow, &window);
    // The call returns only once the menu has closed, so the menu can be released straight after
    // it. The chosen command arrives separately as WM_COMMAND at this window, under the box's
    // lower left corner where the menu hung.
    TrackPopupMenu(menu, TPM_LEFTBUTTON, window.left + box.left + 1, window.top + box.bottom - 1, 0, fNativeWindow,
                   nullptr);
    ReleaseSystemMenu(menu);
}

// Starts whatever a press on a non-client part begins. Drags and the close and maximize boxes only
// set up tracking and capture here, and TrackTo and ReleaseAt finish them; the system box runs its
// menu to the end within this call.
void KWinFloatWindow::PressPart(LRESULT part, POINT screenPoint) {
    const uint32_t now = TickCount();
    // A press on the system box just after its menu closed is the click that closed it.
    if (part == HTSYSMENU && fMenuClosedOnce && now - fMenuClosedTick <= kMenuReopenTicks) return;
    if (part == fLastPressPart && now - fLastPressTick < kDoubleClickTicks && part == HTSYSMENU &&
        fAttributes.hasCloseBox) {
        // Forgetting the part keeps a quick third press from counting as another double press.
        fLastPressPart = 0;
        CloseWindow();
        return;
    }
    // Recorded before the menu opens, so the double-press time runs from the first press and not
    // from the closing of the menu.
    fLastPressTick = now;
    fLastPressPart = part;
    HDC dc = nullptr;
    switch (part) {
    case HTCAPTION:
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        // This press only brings the program forward; moving the palette takes another one.
        if (ProgramInBackground()) {
            SetActiveWindow(WinState().frameWindow);
            return;
        }
        // Raises the palette above other windows without activating it, so the document window
        // keeps its active state.
        SetWindowPos(fNativeWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        fTrackedPart = part;
        fAnchor = fCurrent = screenPoint;
        fDragging = true;
        GetWindowRect(fNativeWindow, &fOutline);
        // Draws the first outline on the window's present edges. TrackTo and ReleaseAt start by
        // erasing the outline in fOutline, so one must be on the screen before they run.
        DrawOutline(fOutline);
        fPressedLook = true;
        // Capture makes the mouse messages reach this window while the pointer is outside it;
        // TrackTo gives up moving the outline once the capture is lost.
        SetCapture(fNativeWindow);
        return;
    case HTSYSMENU:
        if (!fAttributes.hasCloseBox) return;
        dc = GetWindowDC(fNativeWindow);
        DrawBox(dc, HTSYSMENU, true);
        fMenuOpen = true;
        ShowWindowMenu();
        fMenuOpen = false;
        // Taken after the menu has closed, since the click that closed it may arrive next as a
        // press on the system box.
        fMenuClosedTick = TickCount();
        fMenuClosedOnce = true;
        DrawBox(dc, HTSYSMENU, false);
        ReleaseDC(fNativeWindow, dc);
        return;
    case HTMAXBUTTON:
    case HTCLOSE:
        // Nothing happens yet but the pressed look; the action waits for ReleaseAt, so the user
        // can still slide off the box to cancel.
        fTrackedPart = part;
        fPressedLook = true;
        SetCapture(fNativeWindow);
        dc = GetWindowDC(fNativeWindow);
        DrawBox(dc, part, true);
        ReleaseDC(fNativeWindow, dc);
        return;
    default:
        return;
    }
}

// Works from the window's real rectangle and the whole distance from fAnchor, not from the
// previous outline. The window stays put until release, so snapping and size limits do not add up
// from one mouse move to the next.
RECT KWinFloatWindow::NewOutline(POINT current) const {
    RECT window{};
    GetWindowRect(fNativeWindow, &window);
    const int dx = current.x - fAnchor.x, dy = current.y - fAnchor.y;
    RECT r = window;
    if (fTrackedPart == HTCAPTION) {
        ShiftRect(r, dx, dy);
        // The usable area: the screen less the taskbar, shrunk by the margin.
        RECT usable{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (HWND taskbar = FindTaskbarWindow()) {
            RECT bar{};
            GetWindowRect(taskbar, &bar);
            // The bars that span the full width are tested first. On a 1024 by 768 screen a bar
            // {0, 740, 1024, 768} sets the bottom to 740 and {0, 0, 1024, 28} the top to 28; {964,
            // 0, 1024, 768} fails both tests and sets the right to 964.
            if (bar.top > usable.top && bar.left <= usable.left && bar.right >= usable.right) usable.bottom = bar.top;
            else if (bar.bottom < usable.bottom && bar.left <= usable.left && bar.right >= usable.right)
                usable.top = bar.bottom;
            else if (bar.left > usable.left) usable.right = bar.left;
            else if (bar.right < usable.right) usable.left = bar.right;
        }
        usable = {usable.left + kScreenMargin, usable.top + kScreenMargin, usable.right - kScreenMargin,
                  usable.bottom - kScreenMargin};
        // The palette may hang over the edge; it is pulled back only when it lies wholly outside.
        // With a usable right of 1016, a left of 1100 moves back by 84, which leaves the screen
        // margin's 8 pixels in view to grab.
        if (r.left > usable.right) ShiftRect(r, usable.right - r.left, 0);
        if (r.right < usable.left) ShiftRect(r, usable.left - r.right, 0);
        if (r.top > usable.bottom) ShiftRect(r, 0, usable.bottom - r.top);
        if (r.bottom < usable.top) ShiftRect(r, 0, usable.top - r.bottom);
        // Rect16 lists top before left, unlike RECT, hence the changed order here and on the way
        // back.
        Rect16 snapped{int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
        if (IntersectsFloatingWindow(snapped, IsOtherWindow, &fWindow))
            r = {snapped.left, snapped.top, snapped.right, snapped.bottom};
        return r;
    }
    const LRESULT p = fTrackedPart;
    if (p == HTLEFT || p == HTTOPLEFT || p == HTBOTTOMLEFT) r.left += dx;
    if (p == HTRIGHT || p == HTTOPRIGHT || p == HTBOTTOMRIGHT) r.right += dx;
    if (p == HTTOP || p == HTTOPLEFT || p == HTTOPRIGHT) r.top += dy;
    if (p == HTBOTTOM || p == HTBOTTOMLEFT || p == HTBOTTOMRIGHT) r.bottom += dy;
    // The client size, adjusted by the framework window and held by the tracking limits.
    Point16 size;
    // The limits apply to the client area, so frame and caption come off first: with a frame of 4
    // and a caption of 12, an outline of 200 by 100 gives 192 by 80.
    size.h = int16_t(r.right - r.left - 2 * fFrameWidth);
    size.v = int16_t(r.bottom - r.top - fCaptionHeight - 2 * fFrameHeight);
    fWindow.AdjustTrackedSize(size);
    MINMAXINFO limits{};
    // Starting values in case nobody changes them; the WM_GETMINMAXINFO sent below lets the
    // window's own handling narrow them before they are read.
    limits.ptMinTrackSize = {0, 0};
    limits.ptMaxTrackSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SendMessage(fNativeWindow, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    // std::clamp needs an upper bound no smaller than the lower one; the inner max ensures that
    // even when the window reports a maximum below its minimum.
    const int clientWidth = std::clamp<int>(size.h, limits.ptMinTrackSize.x,
                                            std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
    const int clientHeight = std::clamp<int>(size.v, limits.ptMinTrackSize.y,
                                             std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
    const int width = clientWidth + 2 * fFrameWidth;
    const int height = clientHeight + fCaptionHeight + 2 * fFrameHeight;
    // The edge opposite the dragged one stays fixed. The height is set as well, because
    // AdjustTrackedSize may change both dimensions when only one was dragged.
    if (p == HTLEFT) {
        r.left = r.right - width;
        r.bottom = r.top + height;
    } else if (p == HTRIGHT) {
        r.right = r.left + width;
        r.bottom = r.top + height;
    } else if (p == HTTOP || p == HTTOPLEFT || p == HTTOPRIGHT) {
        // The bottom stays where it is and the height is measured upward from it.
        r.top = r.bottom - height;
        r.right = r.left + width;
    } else {
        r.bottom = r.top + height;
        r.right = r.left + width;
    }
    return r;
}

// Inverts the pixels, so drawing the same rectangle a second time restores the screen. Every
// outline must therefore be erased with exactly the rectangle it was drawn with, which is what
// fOutline keeps.
void KWinFloatWindow::DrawOutline(const RECT& outline) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, GetStockObject(DKGRAY_BRUSH));
    const int thickness = 3 * GetSystemMetrics(SM_CXBORDER);
    const int w = outline.right - outline.left, h = outline.bottom - outline.top;
    PatBlt(screen, outline.left, outline.top, w, thickness, PATINVERT);
    PatBlt(screen, outline.left, outline.bottom - thickness, w, thickness, PATINVERT);
    // The side strips start below the top strip and end above the bottom one; overlapping corners
    // would be inverted twice and vanish.
    PatBlt(screen, outline.left, outline.top + thickness, thickness, h - 2 * thickness, PATINVERT);
    PatBlt(screen, outline.right - thickness, outline.top + thickness, thickness, h - 2 * thickness, PATINVERT);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
}

void KWinFloatWindow::TrackTo(POINT screenPoint) {
    if (!fTrackedPart) return;
    if (fDragging) {
        if (GetCapture() != fNativeWindow) return;
        // A repeated position would erase and redraw the same outline, which only flickers.
        if (screenPoint.x == fCurrent.x && screenPoint.y == fCurrent.y) return;
        // The old outline goes before fOutline is overwritten, as its rectangle is needed to erase
        // it.
        DrawOutline(fOutline);
        fCurrent = screenPoint;
        fOutline = NewOutline(fCurrent);
        DrawOutline(fOutline);
        return;
    }
    LRESULT part = 0;
    const bool over = FloatHitTest(screenPoint, part) && part == fTrackedPart;
    // Redraws the box only when the pointer crosses its border: it comes up when the pointer
    // leaves and goes down again when it returns.
    if (over != fPressedLook) {
        fPressedLook = over;
        HDC dc = GetWindowDC(fNativeWindow);
        DrawBox(dc, fTrackedPart, over);
        ReleaseDC(fNativeWindow, dc);
    }
}

void KWinFloatWindow::ReleaseAt(POINT screenPoint) {
    if (!fTrackedPart) return;
    // The part is copied and the state cleared before ReleaseCapture, which sends messages to the
    // window at once; any mouse message arriving from then on finds no tracking in progress.
    const LRESULT tracked = fTrackedPart;
    fTrackedPart = 0;
    fPressedLook = false;
    if (GetCapture() == fNativeWindow) ReleaseCapture();
    if (fDragging) {
        fDragging = false;
        // Erases the last outline before the window itself moves and repaints beneath it.
        DrawOutline(fOutline);
        RECT old{};
        GetWindowRect(fNativeWindow, &old);
        const bool sized = (old.right - old.left) != (fOutline.right - fOutline.left) ||
                           (old.bottom - old.top) != (fOutline.bottom - fOutline.top);
        // A size set by hand ends the zoomed state, so the next toggle posts the zoom event again.
        // A plain move keeps the state.
        if (sized) fZoomed = false;
        RECT oldClient{};
        ::GetClientRect(fNativeWindow, &oldClient);
        SetWindowPos(fNativeWindow, nullptr, fOutline.left, fOutline.top, fOutline.right - fOutline.left,
                     fOutline.bottom - fOutline.top, SWP_NOACTIVATE | SWP_NOZORDER);
        if (old.left != fOutline.left || old.top != fOutline.top) {
            ::InvalidateRect(fNativeWindow, &oldClient, TRUE);
            ::InvalidateRect(fNativeWindow, nullptr, TRUE);
        }
        return;
    }
    LRESULT part = 0;
    const bool over = FloatHitTest(screenPoint, part) && part == tracked;
    HDC dc = GetWindowDC(fNativeWindow);
    // The box is drawn up again before any action, since closing may take the window away.
    DrawBox(dc, tracked, false);
    ReleaseDC(fNativeWindow, dc);
    // Letting go away from the box cancels the press.
    if (!over) return;
    if (tracked == HTCLOSE && fAttributes.hasCloseBox)
        CloseWindow();
    else if (tracked == HTSYSMENU && fAttributes.hasCloseBox && !fAttributes.mayFloat)
        CloseWindow();
    else if (tracked == HTMAXBUTTON)
        ToggleZoom();
}

// Drawing -----------------------------------------------------------------------------------------

void KWinFloatWindow::DrawBox(HDC dc, LRESULT part, bool pressed) {
    RECT r = GetPartRect(part);
    if (IsEmptyRect(r) || !dc) return;
    const bool newShell = IsNewShell();
    // The background.
    if (newShell) {
        Line(dc, r.right - 1, r.top, r.right - 1, r.bottom, kBoxBlack);
        Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, kBoxBlack);
        FillColor(dc, {r.left, r.top, r.right - 1, r.bottom - 1}, kBoxLightGrey);
    } else {
        FrameColor(dc, r, kBoxBlack);
        FillColor(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kBoxLightGrey);
    }
    // The area within the black lines: the new shell has them only at the right and bottom, the
    // old shell on all four sides.
    const RECT in = newShell ? RECT{r.left, r.top, r.right - 1, r.bottom - 1}
                             : RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    // The bevel needs five pixels each way; a smaller box would have little room left for its
    // symbol.
    if (in.right - in.left >= 5 && in.bottom - in.top >= 5) {
        if (pressed) {
            Line(dc, in.left, in.top, in.right, in.top, kBoxGrey);
            Line(dc, in.left, in.top, in.left, in.bottom, kBoxGrey);
        } else {
            // The white lines stop one pixel short, leaving the upper right and lower left corners
            // to the grey shadow.
            Line(dc, in.left, in.top, in.right - 1, in.top, kBoxWhite);
            Line(dc, in.left, in.top, in.left, in.bottom - 1, kBoxWhite);
            Line(dc, in.right - 1, in.top, in.right - 1, in.bottom, kBoxGrey);
            Line(dc, in.left, in.bottom - 1, in.right, in.bottom - 1, kBoxGrey);
        }
    }
    // A pressed symbol moves one pixel right and down, in step with the sunken bevel.
    const int shift = pressed ? 1 : 0;
    const int w = in.right - in.left, h = in.bottom - in.top;
    if (part == HTSYSMENU && !newShell) {
        const int barWidth = std::max(3, w / 3);
        const RECT bar{in.left + (w - barWidth) / 2, in.top + h / 2 - 1, in.left + (w - barWidth) / 2 + barWidth,
                       in.top + h / 2 + 1};
        FillColor(dc, {bar.left + 1, bar.top + 1, bar.right + 1, bar.bottom + 1}, kBoxGrey);
        FillColor(dc, bar, kBoxWhite);
        FrameColor(dc, {bar.left - 1, bar.top - 1, bar.right + 1, bar.bottom + 1}, kBoxBlack);
        if (pressed) {
            InvertRect(dc, &r);
            // The inversion turned the black border white, so it is drawn again.
            FrameColor(dc, r, kBoxBlack);
        }
    } else if (part == HTCLOSE) {
        // An X of two diagonals, each two pixels wide.
        const int inset = std::max(2, w / 4);
        const int x0 = in.left + inset + shift, y0 = in.top + inset + shift;
        // In an area 11 by 11 the inset is 2 and the diagonals are 7 pixels long. The smaller side
        // is used, so they stay at 45 degrees in a box that is not square.
        const int size = std::min(w, h) - 2 * inset;
        for (int k = 0; k < 2; ++k) {
            Line(dc, x0 + k, y0, x0 + size + k, y0 + size, kBoxBlack);
            Line(dc, x0 + size - 1 + k, y0, x0 - 1 + k, y0 + size, kBoxBlack);
        }
    } else if (part == HTMAXBUTTON) {
        if (newShell) {
            const RECT box{in.left + 2 + shift, in.top + 2 + shift, in.right - 2 + shift, in.bottom - 2 + shift};
            FrameColor(dc, box, kBoxBlack);
            // A second line under the top edge thickens it into the title bar of a little window.
            Line(dc, box.left, box.top + 1, box.right, box.top + 1, kBoxBlack);
        } else {
            // An upward triangle; a zoomed window adds a downward one below it.
            const int cx = in.left + w / 2, half = std::max(1, w / 4);
            const int top = in.top + (fZoomed ? 1 : h / 3);
            // Row n is 2n + 1 pixels wide: 1, 3 and 5 for a half width of 2.
            for (int row = 0; row <= half; ++row) Line(dc, cx - row, top + row, cx + row + 1, top + row, kBoxBlack);
            if (fZoomed) {
                const int bottom = in.bottom - 2;
                // Drawn from the bottom up, so the single-pixel tip is at the bottom and the
                // triangle points down.
                for (int row = 0; row <= half; ++row)
                    Line(dc, cx - row, bottom - row, cx + row + 1, bottom - row, kBoxBlack);
            }
        }
    }
}

void KWinFloatWindow::DrawFloatCaption() {
    if (!fHasCaption || !fNativeWindow) return;
    HDC dc = GetWindowDC(fNativeWindow);
    if (!dc) return;
    const bool newShell = IsNewShell();
    // The colour follows the program, not this window: palettes are not activated by a press, so
    // they look active whenever the program is.
    const bool active = WinState().applicationActive;
    const RECT caption = GetPartRect(HTCAPTION);
    // A system colour brush belongs to the system and, unlike the brushes made in FillColor, is
    // not deleted.
    HBRUSH fill = GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    FillRect(dc, &caption, fill);
    // The title area: the caption less the boxes.
    RECT area = caption;
    // Each box present takes its share from the title area. With the caption {4, 4, 196, 16} on
    // the new shell, the close box moves the right end to 184 and the maximize box to 172; min and
    // max make the order of these steps irrelevant.
    if (fStyle & WS_MAXIMIZEBOX) area.right = std::min(area.right, GetPartRect(HTMAXBUTTON).left);
    if (newShell && fAttributes.hasCloseBox) area.right = std::min(area.right, GetPartRect(HTCLOSE).left);
    if (fStyle & WS_SYSMENU) area.left = std::max(area.left, GetPartRect(HTSYSMENU).right);
    HGDIOBJ oldFont = fCaptionFont ? SelectObject(dc, fCaptionFont) : nullptr;
    // A copy is shortened, so fTitle keeps the full text for GetTitle and for a later, wider
    // caption. The font must already be selected, because the widths are measured with it; the 4
    // leaves two pixels at each side.
    TString255 title(fTitle);
    ShortenWithEllipsis(dc, title, area.right - area.left - 4);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT textArea = area;
    textArea.left += 2;
    if (!newShell) ShiftRect(textArea, 0, -2);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    DrawText(dc, title.GetText(), -1, &textArea,
             (newShell ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // Lifts the clipping to the title area, without which the boxes drawn below would not appear.
    RestoreDC(dc, saved);
    if (oldFont) SelectObject(dc, oldFont);
    if (!newShell && (fAttributes.hasCloseBox || fAttributes.mayFloat) && (fStyle & WS_SYSMENU))
        DrawBox(dc, HTSYSMENU, false);
    if (newShell && fAttributes.hasCloseBox) DrawBox(dc, HTCLOSE, false);
    if (fStyle & WS_MAXIMIZEBOX) DrawBox(dc, HTMAXBUTTON, false);
    if (!newShell) Line(dc, caption.left, caption.bottom, caption.right, caption.bottom, kBoxBlack);
    ReleaseDC(fNativeWindow, dc);
}

void KWinFloatWindow::DrawFloatFrame() {
    if (fBare || !fNativeWindow) return;
    if (IsNewShell()) {
        // The new shell's frame comes from the shared dialog drawing; the branch below builds the
        // old shell's frame by hand.
        DrawDialogFrame3D(fNativeWindow, false, 1);
    } else {
        HDC dc = GetWindowDC(fNativeWindow);
        RECT window{};
        GetWindowRect(fNativeWindow, &window);
        const int w = window.right - window.left, h = window.bottom - window.top;
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        FillColor(dc, {0, 0, w, fFrameHeight}, face);
        FillColor(dc, {0, h - fFrameHeight, w, h}, face);
        FillColor(dc, {0, 0, fFrameWidth, h}, face);
        FillColor(dc, {w - fFrameWidth, 0, w, h}, face);
        // One black line round the outside and one on the innermost pixels of the frame, with the
        // button face colour between them.
        FrameColor(dc, {0, 0, w, h}, kBoxBlack);
        FrameColor(dc, {fFrameWidth - 1, fFrameHeight - 1, w - fFrameWidth + 1, h - fFrameHeight + 1}, kBoxBlack);
        ReleaseDC(fNativeWindow, dc);
    }
    // The caption comes after the frame, because on the old shell its boxes reach over the inner
    // black line.
    if (fNonClientHandling && !IsIconic(fNativeWindow)) DrawFloatCaption();
}

// Measures with the font selected in `dc`. Text that fits is left alone; otherwise characters go
// from the end until the rest plus "..." fits. At least one character stays, so the result can
// still be wider than `width`, and the caller clips it.
void ShortenWithEllipsis(HDC dc, TString& text, int width) {
    auto widthOf = [dc](const char* t, int length) {
        SIZE size{};
        GetTextExtentPoint32(dc, t, length, &size);
        return int(size.cx);
    };
    const std::string original = text.GetText();
    if (widthOf(original.c_str(), int(original.size())) <= width) return;
    std::string kept = original;
    while (kept.size() > 1) {
        kept.pop_back();
        const std::string candidate = kept + "...";
        if (widthOf(candidate.c_str(), int(candidate.size())) <= width) break;
    }
    text.SetText((kept + "...").c_str());
}

// The window procedure ----------------------------------------------------------------------------

LRESULT FloatWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TWinPlatformState& state = WinState();
    // Answered before the common handling, so that pressing a palette never makes it the active
    // window.
    if (message == WM_MOUSEACTIVATE) {
        if (ProgramInBackground()) SetActiveWindow(state.frameWindow);
        KApplication* application = GetApplication();
        if (application && application->InModalState()) {
            application->Beep(10);
            // In a modal state the press is thrown away as well, so it reaches no control in the
            // palette.
            return MA_NOACTIVATEANDEAT;
        }
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        UpdateWindow(window);
        // Keeps the active window as it is but lets the press through to the palette.
        return MA_NOACTIVATE;
    }
    // Answers without DefWindowProc, which would draw the standard title bar over the palette's
    // own; 1 lets the change of state go ahead.
    if (message == WM_NCACTIVATE) return 1;
    KWinFloatWindow* peer = FloatPeerOf(window);
    if (!peer && message == WM_NCCALCSIZE) {
        // While the native window is made the peer is not listed yet: the one being created.
        peer = dynamic_cast<KWinFloatWindow*>(KWinWindow::GetPeerBeingCreated());
    }
    if (message == WM_PAINT && ((peer && !peer->IsPainted()) || state.controlTracking)) {
        // The region must be validated even though nothing is drawn, or the system would send
        // WM_PAINT again and again.
        ValidateRect(window, nullptr);
        return 0;
    }
    LRESULT result = 0;
    // Only messages the common handling leaves open get to the switch below, so a case there is no
    // guarantee that the palette sees the message.
    if (HandleCommonMessage(window, message, wParam, lParam, result)) return result;
    if (peer) {
        switch (message) {
        case WM_SYSCOMMAND:
            // The system uses the low four bits of wParam itself, so they are masked off. A
            // command that matches the present zoom state falls through to DefWindowProc.
            if (((wParam & 0xFFF0) == SC_MAXIMIZE && !peer->IsZoomed()) ||
                ((wParam & 0xFFF0) == SC_RESTORE && peer->IsZoomed())) {
                peer->ToggleZoom();
                return 0;
            }
            break;
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            if (HandleControlColor(result, window, message, reinterpret_cast<HDC>(wParam), lParam)) return result;
            break;
        case WM_CLOSE:
            // DefWindowProc would destroy the native window here, behind the peer's back.
            return 0;
        case WM_NCCALCSIZE:
            if (peer->HandlesNonClient() && !IsIconic(window)) {
                // The cast holds for either value of wParam, since the longer structure also
                // begins with the proposed window rectangle. A window of 200 by 100 with a frame
                // of 4 and a caption of 12 gets a client area of 192 by 80, matching NewOutline.
                auto* rect = reinterpret_cast<RECT*>(lParam);
                rect->left += peer->GetFrameWidth();
                rect->right -= peer->GetFrameWidth();
                rect->top += peer->GetFrameHeight() + peer->GetCaptionHeight();
                rect->bottom -= peer->GetFrameHeight();
                // A window smaller than its frame and caption gets an empty client area instead of
                // an inverted one.
                if (rect->right < rect->left) rect->right = rect->left;
                if (rect->bottom < rect->top) rect->bottom = rect->top;
                return WVR_REDRAW;
            }
            break;
        case WM_NCHITTEST: {
            LRESULT part = 0;
            if (peer->FloatHitTest(PointOf(lParam), part)) return part;
            break;
        }
        case WM_NCPAINT:
            if (!state.controlTracking) {
                // The default drawing goes first and the palette's frame covers it; the other way
                // round the standard frame would stay on top.
                DefWindowProc(window, message, wParam, lParam);
                peer->DrawFloatFrame();
            }
            return 0;
        case WM_NCLBUTTONDOWN:
            WinEventState().leftButtonDown = true;
            // DefWindowProc must not see this message, as it would run its own move, size or
            // button loop beside the tracking started by PressPart.
            if (!state.componentEvent) peer->PressPart(LRESULT(wParam), PointOf(lParam));
            return 0;
        case WM_NCLBUTTONUP:
            WinEventState().leftButtonDown = false;
            if (KApplication* application = GetApplication())
                if (KView* target = peer->GetWindow().GetTarget()) application->SetTarget(target);
            break;
        case WM_NCLBUTTONDBLCLK:
            // The common handling above may already have destroyed the window, in which case the
            // handle must not go on to DefWindowProc.
            if (state.componentEvent || !IsWindow(window)) return 0;
            break;
        case WM_NCRBUTTONDOWN:
            WinEventState().rightButtonDown = true;
            if (wParam == WPARAM(HTCAPTION)) {
                const POINT p = PointOf(lParam);
                ShowCaptionMenu(window, p.x, p.y);
            }
            return 0;
        case WM_NCRBUTTONUP:
            WinEventState().rightButtonDown = false;
            return 0;
        case WM_COMMAND:
            // Identifiers from 0xF000 up are system commands. The popup is not a real system menu,
            // so they arrive as WM_COMMAND and are sent on as WM_SYSCOMMAND, where the zoom case
            // above can catch them.
            if (wParam >= 0xF000) {
                peer->SetMenuOpen(false);
                return SendMessage(window, WM_SYSCOMMAND, wParam, lParam);
            }
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            if (peer->IsTracking()) {
                POINT p = PointOf(lParam);
                // These messages carry client coordinates, negative when the captured pointer is
                // above or left of the client area, while fAnchor and FloatHitTest work in screen
                // coordinates.
                ClientToScreen(window, &p);
                if (message == WM_MOUSEMOVE)
                    peer->TrackTo(p);
                else
                    peer->ReleaseAt(p);
                return 0;
            }
            break;
        case WM_QUERYNEWPALETTE:
        case WM_PALETTECHANGED:
            return HandlePaletteMessage(window, message, wParam);
        default:
            break;
        }
    }
    return DefWindowProc(window, message, wParam, lParam);
}

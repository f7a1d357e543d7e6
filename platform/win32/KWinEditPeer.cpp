// platform/win32/KWinEditPeer.cpp - the Win32 text-field peer.
#include "platform/win32/KWinEditPeer.h"

#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KFontSpec.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/ToolboxUtilities.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/WindowProcedures.h"

#include <string>

namespace {

constexpr int kCaretWidth = 2;

struct TEditPeerState {
    bool colorSet = false;
    COLORREF textColor = 0;
    bool candidateWindowOpen = false;
};

TEditPeerState& State() {
    static TEditPeerState state;
    return state;
}

/// Whether the view or one of its superviews clips its drawing.
bool IsTarget(KView& view) {
    KApplication* application = GetApplication();
    return application && application->GetTarget() == static_cast<KEventHandler*>(&view);
}

/// Swallows the activation messages for its lifetime (the focus messages still reach the
/// program's controls as they would otherwise).
class QuietActivation {
public:
    QuietActivation() : fWas(WinState().activationQuiet) { WinState().activationQuiet = true; }
    ~QuietActivation() { WinState().activationQuiet = fWas; }
    QuietActivation(const QuietActivation&) = delete;
    QuietActivation& operator=(const QuietActivation&) = delete;

private:
    bool fWas;
};

/// A carriage return with no line feed before or after it gets one after it.
std::string WithLineFeeds(const TString& text) {
    const char* bytes = text.GetText();
    const int32_t length = text.GetByteLength();
    std::string out;
    out.reserve(size_t(length));
    for (int32_t i = 0; i < length; ++i) {
        out += bytes[i];
        if (bytes[i] != '\r') continue;
        const bool lineFeedBefore = i > 0 && bytes[i - 1] == '\n';
        const bool lineFeedAfter = i + 1 < length && bytes[i + 1] == '\n';
        if (!lineFeedBefore && !lineFeedAfter) out += '\n';
    }
    return out;
}

} // namespace

COLORREF GetEditPeerTextColor() {
    return State().colorSet ? State().textColor : GetSysColor(COLOR_WINDOWTEXT);
}

void SetEditPeerTextColor(COLORREF color) {
    State().colorSet = true;
    State().textColor = color;
}

bool IsCandidateWindowOpen() {
    return State().candidateWindowOpen;
}

void SetCandidateWindowOpen(bool open) {
    State().candidateWindowOpen = open;
}

int32_t CaretBlinkTicks() {
    return int32_t(GetCaretBlinkTime() / 16);
}

KEditPeer* NewWinEditPeer(KView& view, bool multiLine, bool clipped) {
    // Double-byte text is edited in multi-line controls inside a clipping parent.
    if (IsDBCSEnabled()) multiLine = clipped = true;
    return new KWinEditText(view, multiLine, clipped);
}

// KWinEditText Definition

KWinEditText::KWinEditText(KView& view, bool multiLine, bool clipped) : fMultiLine(multiLine), fView(view) {
    const Rect32 extent = view.GetExtent();
    const int width = int(extent.right - extent.left), height = int(extent.bottom - extent.top);
    KWindowPeer* peer = view.GetWindowPeer();
    HWND parent = GetNativeParentWindow(peer);
    HINSTANCE instance = GetNativeParentInstance(peer);
    RegisterControlClass(ControlClass::Edit);
    if (clipped) fOuter = NewClipperWindow(parent);
    const DWORD style = WS_CHILD | WS_VISIBLE | (multiLine ? ES_MULTILINE | ES_AUTOVSCROLL : ES_AUTOHSCROLL);
    fControl = CreateWindowEx(0, GetControlClassName(ControlClass::Edit), "", style, 0, 0, width, height, fOuter ? fOuter : parent, nullptr,
                              instance, nullptr);
    if (!fControl) {
        if (fOuter) DestroyWindow(fOuter);
        Failure(-5, 0);
        return;
    }
    if (!fOuter) fOuter = fControl;
}

KWinEditText::~KWinEditText() {
    // A parked control is no child of its clipping parent: both go on their own.
    if (fOuter && fOuter != fControl && IsWindow(fOuter)) DestroyWindow(fOuter);
    if (fControl && IsWindow(fControl)) DestroyWindow(fControl);
    if (fFont) DeleteObject(fFont);
}

void KWinEditText::TrackClick(Point16 where, KEvent& event) {
    // The control's coordinates: it lies at the view's port rectangle.
    const Rect16 extent = fView.GetPortExtent();
    const LPARAM point = MAKELPARAM(where.h - extent.left, where.v - extent.top);
    // 1. A click already over still reaches the control whole.
    if (!IsMouseStillDown()) PostMessage(fControl, WM_LBUTTONUP, 0, point);
    // 2. The press. The control takes the keyboard focus with it, and with the focus the
    // activation of its top-level window. A floating window's field takes its keys from the
    // framework instead (`HandleKey`): the focus goes back quietly to where it was, so that the
    // front document window stays active and the field that the click made the target keeps it.
    KWindow* window = fView.GetWindow();
    if (window && window->IsFloating()) {
        QuietActivation quiet;
        HWND focus = GetFocus();
        SendMessage(fControl, event.fClickCount == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, point);
        if (GetFocus() != focus && focus && IsWindow(focus)) SetFocus(focus);
    } else {
        SendMessage(fControl, event.fClickCount == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, point);
    }
    // 3. The control tracks the mouse while the messages are dispatched.
    for (MSG message{};;) {
        if (GetMessage(&message, nullptr, 0, 0) <= 0) {
            PostQuitMessage(int(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
        if (message.message == WM_KEYDOWN || message.message == WM_KEYUP || message.message == WM_LBUTTONUP ||
            message.message == WM_USER)
            break;
    }
    // 4. The menus follow the new selection.
    if (KApplication* application = GetApplication()) application->PostMenuSetupEvent();
    ShowCaretNow();
}

void KWinEditText::HandleKey(KEvent& event) {
    HideCaret();
    auto* native = dynamic_cast<KWinEvent*>(&event);
    if (native && native->fMessage.wParam != 0) {
        SendMessage(fControl, native->fMessage.message, native->fMessage.wParam, native->fMessage.lParam);
        UpdateWindow(fControl);
    }
    ShowCaretNow();
}

void KWinEditText::Redraw() {
    HideCaret();
    InvalidateRect(fControl, nullptr, TRUE);
    // The control paints now: it is parked again, out of sight, before any later paint.
    if (fEnabled) {
        UpdateWindow(fControl);
        return;
    }
    // A disabled control would draw in the system's disabled look: it draws enabled, in grey.
    SetEditPeerTextColor(GetSysColor(COLOR_GRAYTEXT));
    EnableWindow(fControl, TRUE);
    UpdateWindow(fControl);
    EnableWindow(fControl, FALSE);
    SetEditPeerTextColor(GetSysColor(COLOR_WINDOWTEXT));
}

void KWinEditText::SetText(const TString& text) {
    int16_t start = 0, end = 0;
    GetSelection(start, end);
    const std::string withLineFeeds = WithLineFeeds(text);
    SendMessage(fControl, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(withLineFeeds.c_str()));
    SetSelection(start, end);
}

void KWinEditText::GetText(TString& text) {
    const auto length = int32_t(SendMessage(fControl, WM_GETTEXTLENGTH, 0, 0));
    std::string bytes(size_t(length) + 1, '\0');
    const auto copied = int32_t(SendMessage(fControl, WM_GETTEXT, WPARAM(length + 1), reinterpret_cast<LPARAM>(bytes.data())));
    text.SetBytes(bytes.data(), copied);
}

void KWinEditText::Place(KWindowPeer* windowPeer) {
    KWindowPeer* peer = windowPeer ? windowPeer : fView.GetWindowPeer();
    if (fOuter == fControl && ViewNeedsClipping(fView)) fOuter = NewClipperWindow(GetNativeParentWindow(peer));
    KWindow* window = fView.GetWindow();
    const bool floating = window && window->IsFloating();
    HWND capture = GetCapture();
    const bool moveFocus = !IsCandidateWindowOpen() && !(capture && capture != WinState().frameWindow);
    PlaceNativeControl(fOuter, fControl, fView, windowPeer, 0, floating, floating, moveFocus);
}

void KWinEditText::Invalidate(bool active) {
    Redraw();
    if (!active) HideCaret();
}

void KWinEditText::Blink() {
    if (GetTickCount() - fCaretTick < GetCaretBlinkTime()) return;
    if (fCaretShown)
        HideCaret();
    else
        ShowCaretNow();
}

void KWinEditText::SetSelection(int16_t start, int16_t end) {
    SendMessage(fControl, EM_SETSEL, WPARAM(start), LPARAM(end));
}

void KWinEditText::GetSelection(int16_t& start, int16_t& end) {
    const auto answer = DWORD(SendMessage(fControl, EM_GETSEL, 0, 0));
    start = int16_t(LOWORD(answer));
    end = int16_t(HIWORD(answer));
}

int32_t KWinEditText::GetTextLength() {
    return int32_t(SendMessage(fControl, WM_GETTEXTLENGTH, 0, 0));
}

void KWinEditText::SetFont(const KFontSpec& font) {
    HFONT native = nullptr;
    const bool made = MakeNativeFont(font, native);
    SendMessage(fControl, WM_SETFONT, reinterpret_cast<WPARAM>(native), 0);
    if (fFont) DeleteObject(fFont);
    fFont = made ? native : nullptr;
    HideCaret();
    HDC dc = GetDC(fControl);
    HGDIOBJ previous = SelectObject(dc, native ? HGDIOBJ(native) : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(fControl, dc);
    fCaretWidth = kCaretWidth;
    fCaretHeight = int(metrics.tmHeight);
}

bool KWinEditText::DoEditCommand(int32_t command) {
    UINT message = 0;
    switch (command) {
    case kEditUndoCommand:
    case kEditRedoCommand: // the control's one level of undo also takes its undo back
        message = EM_UNDO;
        break;
    case kEditCutCommand:
        message = WM_CUT;
        break;
    case kEditCopyCommand:
        message = WM_COPY;
        break;
    case kEditPasteCommand:
        message = WM_PASTE;
        break;
    case kEditClearCommand:
        message = WM_CLEAR;
        break;
    default:
        return false;
    }
    SendMessage(fControl, message, 0, 0);
    return true;
}

void KWinEditText::GetCaretRect(Rect16& rect) {
    const POINT at = CaretPosition();
    rect = {int16_t(at.y), int16_t(at.x), int16_t(at.y + fCaretHeight), int16_t(at.x + fCaretWidth)};
}

void KWinEditText::HideCaret() {
    if (fCaretShown) {
        if (HDC dc = CaretContext()) PatBlt(dc, fCaretX, fCaretY, fCaretWidth, fCaretHeight, DSTINVERT);
        fCaretShown = false;
    }
    fCaretTick = GetTickCount();
}

void KWinEditText::SetEnabled(bool enabled) {
    EnableWindow(fControl, enabled);
    fEnabled = enabled;
}

void KWinEditText::SetHidesText(bool hides) {
    const LONG style = GetWindowLong(fControl, GWL_STYLE);
    SetWindowLong(fControl, GWL_STYLE, hides ? style | LONG(ES_PASSWORD) : style & ~LONG(ES_PASSWORD));
    InvalidateRect(fControl, nullptr, TRUE);
}

bool KWinEditText::IsEnabled() {
    return fEnabled;
}

void KWinEditText::ShowCaretNow() {
    if (!IsTarget(fView)) return;
    int16_t start = 0, end = 0;
    GetSelection(start, end);
    if (start == end && !fCaretShown) {
        const POINT at = CaretPosition();
        HDC dc = CaretContext();
        RECT clip{};
        if (dc && GetClipBox(dc, &clip) != ERROR && at.x < clip.right && at.x + fCaretWidth > clip.left &&
            at.y < clip.bottom && at.y + fCaretHeight > clip.top) {
            PatBlt(dc, at.x, at.y, fCaretWidth, fCaretHeight, DSTINVERT);
            fCaretX = at.x;
            fCaretY = at.y;
            fCaretShown = true;
        }
    }
    fCaretTick = GetTickCount();
}

HDC KWinEditText::CaretContext() {
    void* context = nullptr;
    if (KPort* port = fView.GetPort()) port->GetNativeContext(context);
    return static_cast<HDC>(context);
}

POINT KWinEditText::CaretPosition() {
    POINT at{};
    GetCaretPos(&at);
    const Rect16 extent = fView.GetPortExtent();
    return {at.x + extent.left, at.y + extent.top};
}

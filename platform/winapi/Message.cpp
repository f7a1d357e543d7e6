// platform/winapi/Message.cpp: the message queue, timers, message hooks, raw input turned
// into messages, key states, focus, activation, capture and the end of the session.
//
// Retrieval order: posted messages, then WM_QUIT, then input, then WM_PAINT (generated while a
// window's update region is not empty), then WM_TIMER (generated while a timer is due; one
// however late it is). Due raw input changes the pointer and the asynchronous key states at
// once and waits in the system queue; each event becomes its input message only when a
// retrieval reaches it, so that hit tests, the capture and activation see the windows as the
// messages before it left them (a press and release taken together: the release goes to the
// window that captured the pointer on the press).
#include "platform/winapi/Clock.h"
#include "platform/winapi/GdiScreen.h"
#include "platform/winapi/KeyboardLayout.h"
#include "platform/winapi/RawInput.h"
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/detail/NonClient.h"
#include "platform/winapi/detail/Window.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <strings.h>

namespace winapi::wm {
namespace {

struct Timer {
    HWND window;
    uintptr_t id;
    UINT interval;
    uint64_t due;
    TIMERPROC proc;
};

/// A queued input message, with what retrieving it does to the key state.
struct Input {
    MSG msg;
    uint8_t key = 0; ///< the key or mouse button's virtual key whose state changes (0: none)
    bool down = false;
    bool hasCharacter = false;
    char character = 0;
};

/// A raw event taken from the raw input queue but not yet turned into a message, with the
/// state of the keys and buttons as they were when it happened.
struct SystemEvent {
    RawEvent raw;
    WPARAM mouseKeys = 0; ///< MK_* of a mouse event
    bool wasDown = false; ///< a key event's key was down before it
    bool alt = false, control = false;
    POINT cursor{0, 0};
};

struct Hook {
    HHOOK handle;
    int kind;
    HOOKPROC proc;
};

struct Queue {
    std::deque<MSG, MallocAllocator<MSG>> posted;
    std::deque<Input, MallocAllocator<Input>> input;
    /// Hardware events in order: each becomes a message only when a retrieval reaches it, so
    /// that a press and release taken together still meet the capture, the activation and the
    /// windows as the press left them.
    std::deque<SystemEvent, MallocAllocator<SystemEvent>> system;
    bool quit = false;
    int quitCode = 0;
    Vector<Timer> timers;
    uintptr_t nextTimerId = 1;
    Vector<Hook> hooks; ///< newest first
    uintptr_t nextHook = 1;
    Vector<String> registered;
    DWORD lastTime = 0;
    POINT lastPos{0, 0};
    Input lastKey;        ///< the key message retrieved last, with its character
    BYTE keys[256] = {};  ///< as of the last message retrieved: 0x80 down
    BYTE async[256] = {}; ///< now: 0x80 down, 0x01 went down since the last question
    BYTE toggles[256] = {};
    Window* focus = nullptr;
    Window* active = nullptr;
    Window* lastActive = nullptr;
    Window* capture = nullptr;
    POINT cursor{0, 0};
    // The last button press, for double clicks.
    Window* clickWindow = nullptr;
    UINT clickMessage = 0;
    uint64_t clickTime = 0;
    POINT clickPoint{0, 0};
    bool sessionEnded = false;
};

Queue& TheQueue() {
    static Queue* queue = MallocNew<Queue>();
    return *queue;
}

uint64_t NextTimerDue() {
    uint64_t due = kNever;
    for (const Timer& t : TheQueue().timers) due = std::min(due, t.due);
    return due;
}

// Installed again on every use rather than once: whoever replaced the clock's source meanwhile
// (a clock test) must not leave the queue's timers unseen by the waits.
void InstallTimerSource() {
    SetTimerDueSource(NextTimerDue);
}

bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool Matches(const MSG& m, HWND filter, UINT first, UINT last) {
    return (!filter || m.hwnd == filter) && InRange(m.message, first, last);
}

bool Down(uint8_t vk) {
    return (TheQueue().async[vk] & 0x80) != 0;
}

WPARAM MouseKeys(uint8_t buttons) {
    WPARAM k = 0;
    if (buttons & kLeftButton) k |= MK_LBUTTON;
    if (buttons & kRightButton) k |= MK_RBUTTON;
    if (buttons & kMiddleButton) k |= MK_MBUTTON;
    if (Down(VK_SHIFT)) k |= MK_SHIFT;
    if (Down(VK_CONTROL)) k |= MK_CONTROL;
    return k;
}

// Descendants first, then the window itself; a window answering HTTRANSPARENT passes the
// point on to the next sibling below it, or else its parent.
bool HitTest(Window* level, POINT p, Window*& target, LRESULT& hit) {
    Vector<Window*> children = level->children;
    for (Window* c : children) {
        if (!AsWindow(c->Handle()) || !(c->style & WS_VISIBLE) || !Contains(c->rect, p)) continue;
        if (c->IsChild() && (c->style & WS_DISABLED)) continue;
        if (HitTest(c, p, target, hit)) return true;
        LRESULT h = Send(c, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
        if (h == HTTRANSPARENT) continue;
        target = c;
        hit = h;
        return true;
    }
    return false;
}

// A disabled window takes no mouse input, and disabling a window disables the windows inside it
// with it (their own style stays as it was).
bool InsideDisabledWindow(Window* w) {
    for (; w; w = w->IsChild() ? w->parent : nullptr)
        if (w->style & WS_DISABLED) return true;
    return false;
}

void QueueInput(const MSG& m, uint8_t key = 0, bool down = false, bool hasCharacter = false,
                char character = 0) {
    Input in;
    in.msg = m;
    in.key = key;
    in.down = down;
    in.hasCharacter = hasCharacter;
    in.character = character;
    TheQueue().input.push_back(in);
}

UINT ButtonMessage(MouseButton b, MouseAction a) {
    UINT base = b == MouseButton::Left    ? WM_LBUTTONDOWN
                : b == MouseButton::Right ? WM_RBUTTONDOWN
                                          : WM_MBUTTONDOWN;
    return a == MouseAction::Down ? base : base + 1;
}

uint8_t ButtonKey(MouseButton b) {
    return b == MouseButton::Left ? VK_LBUTTON : b == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

void MouseEvent(const SystemEvent& se) {
    Queue& q = TheQueue();
    const RawEvent& e = se.raw;
    POINT p{e.x, e.y};
    bool button = e.mouseAction != MouseAction::Move && e.button != MouseButton::None;
    UINT message = button ? ButtonMessage(e.button, e.mouseAction) : WM_MOUSEMOVE;
    Window* target = q.capture;
    LRESULT hit = HTCLIENT;
    if (!target) {
        if (!HitTest(&Desktop(), p, target, hit)) return;
        HWND handle = target->Handle();
        Send(target, WM_SETCURSOR, WPARAM(handle), MAKELPARAM(int(hit), int(message)));
        if (!AsWindow(handle)) return;
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
            Window* top = TopLevelOf(target);
            if (top != q.active) {
                LRESULT how =
                    Send(target, WM_MOUSEACTIVATE, WPARAM(top->Handle()), MAKELPARAM(int(hit), int(message)));
                if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT) {
                    if (AsWindow(top->Handle()) && !(top->style & WS_DISABLED)) Activate(top, WA_CLICKACTIVE);
                }
                if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT) return;
                if (!AsWindow(handle)) return;
            }
        }
        if (InsideDisabledWindow(target)) return; // nor does any window inside a disabled one
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
            MdiNoteButtonDown(target);
            if (!AsWindow(handle)) return;
        }
    }
    // Double clicks: the second press of one button within the double-click time and area,
    // on one window whose class asks for them.
    if (e.mouseAction == MouseAction::Down && button) {
        // The non-client area always takes double clicks; the client area when the class asks.
        bool dbl = (hit != HTCLIENT || (target->cls && (target->cls->style & CS_DBLCLKS))) &&
                   q.clickWindow == target && q.clickMessage == message &&
                   e.time - q.clickTime <= GetDoubleClickTime() &&
                   std::abs(p.x - q.clickPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                   std::abs(p.y - q.clickPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (dbl) {
            message += 2;
            q.clickWindow = nullptr;
        } else {
            q.clickWindow = target;
            q.clickMessage = message;
            q.clickTime = e.time;
            q.clickPoint = p;
        }
    }
    MSG m{};
    m.hwnd = target->Handle();
    m.time = DWORD(e.time);
    m.pt = p;
    if (hit == HTCLIENT) {
        m.message = message;
        m.wParam = se.mouseKeys;
        m.lParam = MAKELPARAM(p.x - target->client.left, p.y - target->client.top);
    } else {
        // The non-client forms (WM_NCMOUSEMOVE...): the hit code and the screen point.
        m.message = message - WM_MOUSEMOVE + 0x00A0;
        m.wParam = WPARAM(hit);
        m.lParam = MAKELPARAM(p.x, p.y);
    }
    QueueInput(m, button ? ButtonKey(e.button) : 0, e.mouseAction == MouseAction::Down);
}

uint8_t GenericKey(uint8_t vk) {
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    }
    return vk;
}

void KeyEvent(const SystemEvent& se) {
    Queue& q = TheQueue();
    const RawEvent& e = se.raw;
    uint8_t vk = GenericKey(e.virtualKey);
    bool wasDown = se.wasDown;
    bool alt = se.alt;
    bool sys = ((alt || (!e.down && vk == VK_MENU)) && !se.control) || vk == VK_F10;
    Window* target = q.focus;
    if (!target) {
        // Without a focus window keys go to the active window as system keys.
        target = q.active;
        sys = true;
    }
    if (!target) return;
    MSG m{};
    m.hwnd = target->Handle();
    m.message = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    m.wParam = vk;
    LPARAM l = 1 | (LPARAM(e.scanCode & 0xFF) << 16);
    if ((e.scanCode & 0xFF00) == 0xE000) l |= LPARAM(1) << 24;
    if (alt && !se.control) l |= LPARAM(1) << 29;
    if (!e.down || wasDown) l |= LPARAM(1) << 30;
    if (!e.down) l |= LPARAM(1) << 31;
    m.lParam = LPARAM(DWORD(l));
    m.time = DWORD(e.time);
    m.pt = se.cursor;
    QueueInput(m, vk, e.down, e.hasCharacter, e.character);
}

void EndSession() {
    Vector<Window*> tops = Desktop().children;
    Vector<HWND> agreed;
    for (Window* t : tops) {
        HWND h = t->Handle();
        if (!AsWindow(h)) continue;
        if (!Send(t, WM_QUERYENDSESSION, 0, 0)) {
            // One refusal ends the asking; the run goes on.
            for (HWND a : agreed)
                if (Window* w = AsWindow(a)) Send(w, WM_ENDSESSION, FALSE, 0);
            return;
        }
        agreed.push_back(h);
    }
    for (HWND a : agreed)
        if (Window* w = AsWindow(a)) Send(w, WM_ENDSESSION, TRUE, 0);
    TheQueue().sessionEnded = true;
    PostQuitMessage(0);
}

void ScreenEvent(const RawEvent& e) {
    Queue& q = TheQueue();
    Vector<Window*> tops = Desktop().children;
    switch (e.screenAction) {
    case ScreenAction::FocusGained: {
        q.toggles[VK_CAPITAL] = e.capsLock ? 1 : 0;
        for (Window* t : tops)
            if (AsWindow(t->Handle())) Send(t, WM_ACTIVATEAPP, TRUE, 0);
        Window* again = q.lastActive && AsWindow(q.lastActive->Handle()) ? q.lastActive : nullptr;
        if (!again)
            for (Window* t : Desktop().children)
                if ((t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) {
                    again = t;
                    break;
                }
        if (again) Activate(again, WA_ACTIVE);
        break;
    }
    case ScreenAction::FocusLost: {
        for (Window* t : tops)
            if (AsWindow(t->Handle())) Send(t, WM_ACTIVATEAPP, FALSE, 0);
        Window* was = q.active;
        Activate(nullptr, WA_INACTIVE);
        q.lastActive = was;
        break;
    }
    case ScreenAction::Closed:
        EndSession();
        break;
    }
}

// The hardware's side of the due raw events: the pointer, the asynchronous key states and the
// toggles change now; the events wait in the system queue to become messages.
void TakeRawInput() {
    Queue& q = TheQueue();
    for (RawEvent e; TakeRawEvent(e);) {
        SystemEvent se;
        se.raw = e;
        if (e.kind == RawKind::Mouse) {
            q.cursor = {e.x, e.y};
            if (e.mouseAction != MouseAction::Move && e.button != MouseButton::None) {
                uint8_t vk = ButtonKey(e.button);
                if (e.mouseAction == MouseAction::Down) {
                    q.async[vk] |= 0x81;
                } else {
                    q.async[vk] &= 0x7F;
                }
            }
            se.mouseKeys = MouseKeys(e.buttons);
        } else if (e.kind == RawKind::Key) {
            uint8_t vk = GenericKey(e.virtualKey);
            se.wasDown = Down(vk);
            if (e.down) {
                if (!se.wasDown) {
                    q.toggles[vk] ^= 1;
                    q.async[vk] |= 0x01;
                }
                q.async[vk] |= 0x80;
                if (vk != e.virtualKey) q.async[e.virtualKey] |= 0x80;
            } else {
                q.async[vk] &= 0x7F;
                if (vk != e.virtualKey) q.async[e.virtualKey] &= 0x7F;
            }
            se.alt = Down(VK_MENU);
            se.control = Down(VK_CONTROL);
        }
        se.cursor = q.cursor;
        q.system.push_back(se);
    }
}

bool IsButtonRelease(UINT message) {
    return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP ||
           message == WM_NCLBUTTONUP || message == WM_NCRBUTTONUP;
}

// A release taken out of the raw input but not yet retrieved, queued or posted back (a
// tracking loop that found it puts it back for the main loop).
bool ReleaseWaits() {
    const Queue& q = TheQueue();
    return std::any_of(q.input.begin(), q.input.end(), [](const Input& in) { return IsButtonRelease(in.msg.message); }) ||
           std::any_of(q.posted.begin(), q.posted.end(), [](const MSG& m) { return IsButtonRelease(m.message); });
}

// Turns the oldest system event into its message (or its effect); false when there is none.
// A press waits while an earlier click's release waits to be retrieved: it must meet the capture
// and the windows as that release leaves them, or a press read early (a peek for other
// messages) would go to the window still capturing the first click and be no double click.
bool ConvertSystemEvent() {
    Queue& q = TheQueue();
    if (q.system.empty()) return false;
    if (const RawEvent& next = q.system.front().raw;
        next.kind == RawKind::Mouse && next.mouseAction == MouseAction::Down && ReleaseWaits())
        return false;
    SystemEvent se = q.system.front();
    q.system.pop_front();
    switch (se.raw.kind) {
    case RawKind::Mouse:
        MouseEvent(se);
        break;
    case RawKind::Key:
        KeyEvent(se);
        break;
    case RawKind::Screen:
        ScreenEvent(se.raw);
        break;
    }
    return true;
}

// What retrieving an input message does to the key state GetKeyState answers.
void Retrieved(const Input& in) {
    Queue& q = TheQueue();
    if (in.key) {
        if (in.down) {
            q.keys[in.key] |= 0x80;
        } else {
            q.keys[in.key] &= 0x7F;
        }
        if (in.key == VK_SHIFT || in.key == VK_CONTROL || in.key == VK_MENU) {
            // The left and right forms follow the generic key.
            uint8_t left = in.key == VK_SHIFT ? VK_LSHIFT : in.key == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
            q.keys[left] = (q.keys[left] & 0x7F) | (q.async[left] & 0x80);
            q.keys[left + 1] = (q.keys[left + 1] & 0x7F) | (q.async[left + 1] & 0x80);
        }
    }
    UINT m = in.msg.message;
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_KEYUP || m == WM_SYSKEYUP) q.lastKey = in;
}

enum class Quit { Take, Leave };

// Mouse input goes to the window holding the capture when it is taken from the queue, as the
// system routes hardware input: a button released before a control took the capture (a quick
// click, queued while the press was handled) still reaches that control.
MSG RoutedToCapture(const MSG& m) {
    Window* capture = TheQueue().capture;
    if (!capture || m.message < WM_MOUSEMOVE || m.message > WM_MBUTTONDBLCLK || m.hwnd == capture->Handle())
        return m;
    MSG routed = m;
    routed.hwnd = capture->Handle();
    routed.lParam = MAKELPARAM(m.pt.x - capture->client.left, m.pt.y - capture->client.top);
    return routed;
}

// Posted messages, then WM_QUIT, then the queued input messages; false when none matches.
bool RetrieveQueued(MSG* out, HWND filter, UINT first, UINT last, bool remove, Quit quit) {
    Queue& q = TheQueue();
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!Matches(*it, filter, first, last)) continue;
        *out = *it;
        if (remove) q.posted.erase(it);
        q.lastTime = out->time;
        q.lastPos = out->pt;
        return true;
    }
    if (quit == Quit::Take && q.quit && InRange(WM_QUIT, first, last)) {
        *out = MSG{nullptr, WM_QUIT, WPARAM(q.quitCode), 0, DWORD(Now()), q.cursor};
        if (remove) q.quit = false;
        return true;
    }
    for (auto it = q.input.begin(); it != q.input.end(); ++it) {
        const MSG routed = RoutedToCapture(it->msg);
        if (!Matches(routed, filter, first, last)) continue;
        *out = routed;
        q.lastTime = out->time;
        q.lastPos = out->pt;
        if (remove) {
            Input in = *it;
            q.input.erase(it);
            Retrieved(in);
        }
        return true;
    }
    return false;
}

bool Retrieve(MSG* out, HWND filter, UINT first, UINT last, bool remove, Quit quit) {
    Queue& q = TheQueue();
    InstallTimerSource();
    BlinkCaret();
    // Hardware events become messages one at a time, until one matches: what the handling of
    // one does (a capture, an activation, a window moved) decides where the next one goes.
    TakeRawInput();
    do {
        if (RetrieveQueued(out, filter, first, last, remove, quit)) return true;
    } while (ConvertSystemEvent());
    // Painting.
    if (InRange(WM_PAINT, first, last))
        if (Window* w = NextWindowToPaint(filter)) {
            *out = MSG{w->Handle(), WM_PAINT, 0, 0, DWORD(Now()), q.cursor};
            q.lastTime = out->time;
            q.lastPos = out->pt;
            return true;
        }
    // Timers: the one due first.
    if (InRange(WM_TIMER, first, last)) {
        uint64_t now = Now();
        Timer* due = nullptr;
        for (Timer& t : q.timers)
            if (t.due <= now && (!filter || t.window == filter) && (!due || t.due < due->due)) due = &t;
        if (due) {
            *out = MSG{due->window, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc),
                       DWORD(now),  q.cursor};
            if (remove) due->due = now + std::max<UINT>(due->interval, 1);
            q.lastTime = out->time;
            q.lastPos = out->pt;
            return true;
        }
    }
    return false;
}

// The US layout's character of a key with or without Shift; 0 for none.
char LayoutCharacter(uint8_t vk, bool shift) {
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return char('0' + (vk - VK_NUMPAD0));
    switch (vk) {
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    }
    for (int c = 1; c < 0x7F; ++c) {
        KeyStroke stroke;
        if (c == '\n') continue;
        if (KeyForCharacter(char(c), stroke) && stroke.virtualKey == vk && stroke.shift == shift)
            return char(c);
    }
    return 0;
}

} // namespace

void ForgetWindow(Window* w) {
    Queue& q = TheQueue();
    HWND h = w->Handle();
    std::erase_if(q.posted, [h](const MSG& m) { return m.hwnd == h; });
    std::erase_if(q.input, [h](const Input& in) { return in.msg.hwnd == h; });
    std::erase_if(q.timers, [h](const Timer& t) { return t.window == h; });
    if (q.focus == w) q.focus = nullptr;
    if (q.capture == w) q.capture = nullptr;
    if (q.active == w) q.active = nullptr;
    if (q.lastActive == w) q.lastActive = nullptr;
    if (q.clickWindow == w) q.clickWindow = nullptr;
    ForgetCaret(w);
}

void Activate(Window* w, WPARAM how) {
    Queue& q = TheQueue();
    if (w == q.active) return;
    Window* old = q.active;
    HWND oldHandle = old ? old->Handle() : nullptr;
    HWND newHandle = w ? w->Handle() : nullptr;
    if (old && AsWindow(oldHandle)) {
        Send(old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(newHandle));
        Send(old, WM_ACTIVATE, MAKELPARAM(WA_INACTIVE, (old->style & WS_MINIMIZE) ? 1 : 0),
             reinterpret_cast<LPARAM>(newHandle));
    }
    q.active = w && AsWindow(newHandle) ? w : nullptr;
    if (q.active) q.lastActive = q.active;
    if (!q.active) {
        SetFocus(nullptr);
        return;
    }
    SetWindowPos(newHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!AsWindow(newHandle)) return;
    if (GetScreenDepth() == ScreenDepth::Palette8) Send(w, WM_QUERYNEWPALETTE, 0, 0);
    if (!AsWindow(newHandle)) return;
    Send(w, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(oldHandle));
    if (!AsWindow(newHandle)) return;
    Send(w, WM_ACTIVATE, MAKELPARAM(int(how), (w->style & WS_MINIMIZE) ? 1 : 0),
         reinterpret_cast<LPARAM>(oldHandle));
}

} // namespace winapi::wm

using namespace winapi;
using namespace winapi::wm;

namespace winapi::wm {

void ResetMessages() {
    // Everything goes back to its start, but the registered message names: their numbers may be
    // kept by whoever registered them.
    Queue& q = TheQueue();
    Vector<String> registered = std::move(q.registered);
    q = Queue{};
    q.registered = std::move(registered);
    InstallTimerSource();
}

} // namespace winapi::wm

namespace winapi {

bool PumpOneMessage() {
    MSG m;
    if (!Retrieve(&m, nullptr, 0, 0, true, Quit::Leave)) return false;
    TranslateMessage(&m);
    DispatchMessage(&m);
    return true;
}

bool SessionEnded() {
    return TheQueue().sessionEnded;
}

} // namespace winapi

extern "C" {

LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(window, message, wParam, lParam) : 0;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (reinterpret_cast<uintptr_t>(window) == 0xFFFF) { // HWND_BROADCAST: every top-level window
        Vector<Window*> tops = Desktop().children;
        for (Window* t : tops)
            if (AsWindow(t->Handle())) Send(t, message, wParam, lParam);
        return 0;
    }
    Window* w = AsWindow(window);
    if (!w) return 0;
    return Send(w, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !AsWindow(window)) {
        SetLastError(1400);
        return FALSE;
    }
    Queue& q = TheQueue();
    q.posted.push_back(MSG{window, message, wParam, lParam, DWORD(Now()), q.cursor});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    TheQueue().quit = true;
    TheQueue().quitCode = exitCode;
}

BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last) {
    if (!message) return -1;
    int stalled = 0;
    for (;;) {
        if (Retrieve(message, window, first, last, true, Quit::Take)) return message->message != WM_QUIT;
        uint64_t before = Now();
        size_t pending = RawEventCount();
        WaitForEvent(kNever);
        // Under the virtual clock nothing can arrive when nothing is due: the wait would last
        // for ever, so the call fails instead of hanging.
        if (IsVirtualClock() && Now() == before && RawEventCount() == pending && TheQueue().input.empty() &&
            TheQueue().system.empty()) {
            if (++stalled > 2) {
                std::fprintf(stderr, "GetMessage: nothing can ever arrive under the virtual clock\n");
                return -1;
            }
        } else {
            stalled = 0;
        }
    }
}

BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
    if (!message) return FALSE;
    if (Retrieve(message, window, first, last, (remove & PM_REMOVE) != 0, Quit::Take)) return TRUE;
    NoteIdlePoll();
    return FALSE;
}

BOOL TranslateMessage(const MSG* message) {
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return FALSE;
    Queue& q = TheQueue();
    auto vk = uint8_t(message->wParam);
    bool ctrl = (q.keys[VK_CONTROL] & 0x80) != 0;
    bool alt = (q.keys[VK_MENU] & 0x80) != 0;
    bool shift = (q.keys[VK_SHIFT] & 0x80) != 0;
    char c = 0;
    const Input& k = q.lastKey;
    bool same = k.msg.hwnd == message->hwnd && k.msg.time == message->time &&
                k.msg.wParam == message->wParam && k.msg.lParam == message->lParam;
    if (ctrl && !alt && vk >= 'A' && vk <= 'Z') {
        c = char(vk - 'A' + 1);
    } else if (same && k.hasCharacter) {
        c = k.character;
    } else if (!ctrl) {
        bool letter = vk >= 'A' && vk <= 'Z';
        bool caps = letter && (q.toggles[VK_CAPITAL] & 1);
        c = LayoutCharacter(vk, shift != caps);
    }
    if (!c) return TRUE;
    UINT charMessage = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    q.posted.push_back(
        MSG{message->hwnd, charMessage, WPARAM(uint8_t(c)), message->lParam, message->time, message->pt});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* message) {
    if (!message) return 0;
    // A timer with a procedure calls it, a thread timer's (no window) too.
    if (message->message == WM_TIMER && message->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(message->lParam);
        proc(message->hwnd, WM_TIMER, message->wParam, DWORD(Now()));
        return 0;
    }
    if (!message->hwnd) return 0;
    Window* w = AsWindow(message->hwnd);
    if (!w) return 0;
    return Send(w, message->message, message->wParam, message->lParam);
}

LONG GetMessageTime() {
    return LONG(TheQueue().lastTime);
}

DWORD GetMessagePos() {
    const POINT& p = TheQueue().lastPos;
    return DWORD(MAKELPARAM(p.x, p.y));
}

UINT RegisterWindowMessage(LPCSTR name) {
    if (!name || !*name) return 0;
    Vector<String>& names = TheQueue().registered;
    for (size_t i = 0; i < names.size(); ++i)
        if (strcasecmp(names[i].c_str(), name) == 0) return UINT(0xC000 + i);
    if (names.size() >= 0x3FFF) return 0;
    names.push_back(name);
    return UINT(0xC000 + names.size() - 1);
}

HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE, DWORD) {
    if (kind != WH_MSGFILTER || !proc) return nullptr;
    Queue& q = TheQueue();
    auto handle = reinterpret_cast<HHOOK>(q.nextHook++);
    q.hooks.insert(q.hooks.begin(), Hook{handle, kind, proc});
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto& hooks = TheQueue().hooks;
    auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
    if (it == hooks.end()) return FALSE;
    hooks.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    auto& hooks = TheQueue().hooks;
    auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
    if (it == hooks.end()) return 0;
    for (++it; it != hooks.end(); ++it)
        if (it->kind == WH_MSGFILTER) return it->proc(code, wParam, lParam);
    return 0;
}

BOOL CallMsgFilter(MSG* message, int code) {
    for (const Hook& h : TheQueue().hooks)
        if (h.kind == WH_MSGFILTER) return h.proc(code, 0, reinterpret_cast<LPARAM>(message)) ? TRUE : FALSE;
    return FALSE;
}

uintptr_t SetTimer(HWND window, uintptr_t id, UINT milliseconds, TIMERPROC proc) {
    if (window && !AsWindow(window)) return 0;
    Queue& q = TheQueue();
    InstallTimerSource();
    if (!window) id = q.nextTimerId++;
    uint64_t due = Now() + std::max<UINT>(milliseconds, 1);
    for (Timer& t : q.timers)
        if (t.window == window && t.id == id) {
            t = Timer{window, id, milliseconds, due, proc};
            return window ? 1 : id;
        }
    q.timers.push_back(Timer{window, id, milliseconds, due, proc});
    return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, uintptr_t id) {
    auto& timers = TheQueue().timers;
    size_t before = timers.size();
    std::erase_if(timers, [&](const Timer& t) { return t.window == window && t.id == id; });
    // Its pending WM_TIMER goes too.
    std::erase_if(TheQueue().posted,
                  [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == window && m.wParam == id; });
    return timers.size() != before;
}

HWND SetFocus(HWND window) {
    Queue& q = TheQueue();
    HWND old = q.focus ? q.focus->Handle() : nullptr;
    if (!window) {
        if (q.focus) {
            Window* was = q.focus;
            q.focus = nullptr;
            Send(was, WM_KILLFOCUS, 0, 0);
        }
        return old;
    }
    Window* w = AsWindow(window);
    if (!w) return nullptr;
    // A disabled window, or one inside a disabled window (the owner of a modal dialog), takes no
    // focus: the dialog keeps the activation.
    for (Window* a = w; a && a != &Desktop(); a = a->IsChild() ? a->parent : nullptr)
        if (a->style & WS_DISABLED) return nullptr;
    Window* top = TopLevelOf(w);
    if (top != q.active) {
        Activate(top, WA_ACTIVE);
        if (!AsWindow(window)) return nullptr;
        old = q.focus ? q.focus->Handle() : old;
    }
    if (q.focus == w) return old;
    if (Window* was = q.focus) {
        q.focus = nullptr;
        Send(was, WM_KILLFOCUS, WPARAM(window), 0);
        if (!AsWindow(window)) return nullptr;
    }
    q.focus = w;
    Send(w, WM_SETFOCUS, WPARAM(old && AsWindow(old) ? old : nullptr), 0);
    return old;
}

HWND GetFocus() {
    Window* f = TheQueue().focus;
    return f ? f->Handle() : nullptr;
}

HWND SetActiveWindow(HWND window) {
    Window* w = AsWindow(window);
    HWND old = GetActiveWindow();
    if (!w) return nullptr;
    Activate(TopLevelOf(w), WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    Window* a = TheQueue().active;
    return a ? a->Handle() : nullptr;
}

BOOL SetForegroundWindow(HWND window) {
    return SetActiveWindow(window) != nullptr || GetActiveWindow() == window;
}

HWND GetForegroundWindow() {
    return GetActiveWindow();
}

HWND SetCapture(HWND window) {
    Queue& q = TheQueue();
    Window* w = AsWindow(window);
    Window* old = q.capture;
    HWND oldHandle = old ? old->Handle() : nullptr;
    if (!w) return oldHandle;
    q.capture = w;
    if (old && old != w) Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return oldHandle;
}

BOOL ReleaseCapture() {
    Queue& q = TheQueue();
    if (Window* old = q.capture) {
        q.capture = nullptr;
        Send(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() {
    Window* c = TheQueue().capture;
    return c ? c->Handle() : nullptr;
}

short GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    Queue& q = TheQueue();
    return short((q.keys[virtualKey] & 0x80 ? 0x8000 : 0) | (q.toggles[virtualKey] & 1));
}

short GetAsyncKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    Queue& q = TheQueue();
    TakeRawInput(); // what is due now counts
    BYTE& s = q.async[virtualKey];
    short answer = short((s & 0x80 ? 0x8000 : 0) | (s & 0x01));
    s &= 0x80;
    return answer;
}

BOOL GetKeyboardState(BYTE* state) {
    if (!state) return FALSE;
    Queue& q = TheQueue();
    for (int i = 0; i < 256; ++i) state[i] = BYTE((q.keys[i] & 0x80) | (q.toggles[i] & 1));
    return TRUE;
}

UINT MapVirtualKey(UINT code, UINT mapType) {
    switch (mapType) {
    case MAPVK_VK_TO_VSC:
        return code < 256 ? ScanCodeOf(uint8_t(code)) & 0xFF : 0;
    case MAPVK_VSC_TO_VK:
        for (int vk = 1; vk < 256; ++vk)
            if ((ScanCodeOf(uint8_t(vk)) & 0xFF) == code && code) return UINT(vk);
        return 0;
    case MAPVK_VK_TO_CHAR: {
        if (code >= 'A' && code <= 'Z') return code; // letters answer their capital
        return code < 256 ? uint8_t(LayoutCharacter(uint8_t(code), false)) : 0;
    }
    }
    return 0;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = TheQueue().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // The pointer moves: a raw move, so that the windows under it hear of it.
    PostRawEvent(RawEvent::Mouse(MouseAction::Move, MouseButton::None, x, y, 0, Now()));
    TheQueue().cursor = {x, y};
    return TRUE;
}

} // extern "C"

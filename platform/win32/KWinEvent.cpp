// platform/win32/KWinEvent.cpp - the translation of Win32 messages into framework events, the
// native scroll bars' steps and dropped files.
#include "platform/win32/KWinEvent.h"

#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "foundation/Memory.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "framework/KWindow.h"
#include "platform/win32/KWinWindow.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/SystemMenus.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/WindowProcedures.h"

#include <cstring>
#include <memory>

namespace {

/// The scroll bar part of the thumb.
constexpr int16_t kThumbPart = 129;
/// Alt released within this many milliseconds of the last key-down goes on to Windows.
constexpr DWORD kAltTapMilliseconds = 300;
/// The longest dropped path taken.
constexpr UINT kMaxDroppedPath = 255;
/// Virtual keys of the Windows keys, the F keys and the numeric pad that the key table names.
constexpr UINT kLeftWindowsKey = 0x5B;
constexpr UINT kRightWindowsKey = 0x5C;
constexpr UINT kApplicationsKey = 0x5D;
constexpr UINT kF2Key = VK_F1 + 1;
constexpr UINT kF12Key = VK_F1 + 11;
constexpr UINT kNumPad9Key = VK_NUMPAD0 + 9;
/// Bit 24 of a key message's lParam: the key is an extended one (the keypad's Enter among them).
constexpr LPARAM kExtendedKeyFlag = LPARAM{1} << 24;
/// The framework's character of the Enter key.
constexpr uint16_t kEnterCharacter = 3;

// Zero means that no pool class is registered yet; the first event allocated fills it in and later
// ones reuse it.
int16_t gEventPoolClass = 0;

int16_t EventPoolClass() {
    if (gEventPoolClass == 0) gEventPoolClass = AddPoolSizeClass(static_cast<int16_t>(sizeof(KWinEvent)));
    return gEventPoolClass;
}

// GetKeyState sets the high bit of a held key, which makes its SHORT negative. It answers for the
// moment of the message last taken from the queue, not for the keyboard right now, so modifiers
// match the message being translated.
bool IsKeyDown(int virtualKey) {
    return GetKeyState(virtualKey) < 0;
}

// Both halves are read as signed 16-bit values, because points left of or above the window's
// origin are negative while the mouse is captured. An lParam of 0x0005FFFE gives {-2, 5}; read
// unsigned, the first would be 65534.
Point16 PointFromLParam(LPARAM lParam) {
    return {static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
}

// Null for no window and also for a window whose peer is not a KWinWindow. A non-null answer
// therefore proves that the window is non-null too, which TranslateWinEvent relies on.
KWinWindow* PeerOf(KWindow* window) {
    return window ? dynamic_cast<KWinWindow*>(window->GetWindowPeer()) : nullptr;
}

// A new event for the message with the fields every message gives: time, cursor position,
// pressure and framework window.
KWinEvent* MakeEvent(const MSG& message, bool fromPoll) {
    auto* event = new KWinEvent(message, fromPoll);
    // Milliseconds become steps of 16 ms, so 1000 gives 62. Code that measures key timing has to
    // use fMessage.time, as PassAltKeyUp does with its message, and not this field.
    event->fTime = message.time / 16;
    // The cursor in screen coordinates. The move and resize events overwrite it with the point
    // from their lParam.
    event->fSecondPoint = {static_cast<int16_t>(message.pt.x), static_cast<int16_t>(message.pt.y)};
    event->fPressure = WinState().tabletPressure;
    event->fWindow = FindFrameworkWindow(message.hwnd);
    return event;
}

// Runs an event at once; the application frees it afterwards.
void RunNow(KWinEvent* event) {
    // Without an application nobody would free the event, so it is deleted here. Either way the
    // caller must not touch it after this call.
    if (GetApplication())
        event->Process();
    else
        delete event;
}

// The toggle-floating command: the message's framework window, else the maximised active
// document window's. False when there is none.
bool TranslateFloatToggle(KWinEvent& event) {
    KWindow* window = event.fWindow;
    if (!window) {
        BOOL maximised = FALSE;
        // WM_MDIGETACTIVE returns the active document window and writes through lParam whether it
        // is maximised. A maximised document window shows its system menu in the frame's menu bar,
        // so the command can arrive without that window's own handle.
        const auto child = reinterpret_cast<HWND>(
            SendMessage(WinState().mdiClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised)));
        if (child && maximised) window = FindFrameworkWindow(child);
    }
    // The caller stores this answer in fHandedOver, so an event without a window is not handed to
    // the framework.
    if (!window) return false;
    event.fWindow = window;
    // The command is a toggle: the window's present state picks the opposite event.
    event.fType = window->IsFloating() ? kUnfloatWindowEvent : kFloatWindowEvent;
    return true;
}

// Fills in a key-down and updates the repeat state that ReadModifiers copies into the event.
// Letters typed without Ctrl get character 0 here; their text comes with the WM_CHAR that follows.
void TranslateKeyDown(KWinEvent& event) {
    TWinEventState& keys = WinEventState();
    const MSG& message = event.fMessage;
    const auto virtualKey = static_cast<UINT>(message.wParam);
    event.fType = kKeyDownEvent;
    event.fCharacter = 0;
    // With Ctrl held, mode 2 of MapVirtualKey gives the key's unshifted character, so Ctrl+S
    // arrives as 'S' (83) and not as the control code 19 that WM_CHAR would bring. The mask drops
    // the high bit that marks a dead key.
    if (IsKeyDown(VK_CONTROL)) event.fCharacter = static_cast<uint16_t>(MapVirtualKey(virtualKey, 2) & 0xFFFF);
    if (event.fCharacter == 0) KeyCodeToChar(virtualKey, IsKeyDown(VK_SHIFT), event.fCharacter, event.fKeyCode, false);
    // The same character again with no key-up between counts as a repeat. The time is recorded in
    // the other branch alone, so a held key does not keep moving the moment from which
    // PassAltKeyUp measures.
    if (keys.keyDown && keys.lastCharacter == event.fCharacter) {
        keys.autoRepeat = true;
    } else {
        keys.lastCharacter = static_cast<uint8_t>(event.fCharacter);
        keys.keyDown = true;
        keys.autoRepeat = false;
        keys.lastKeyDownTime = message.time;
    }
    // Bit 30 of lParam says that the key was already down before this message. It makes the event
    // an auto-key even where the comparison above saw a new character.
    if (message.lParam & (LPARAM{1} << 30)) {
        event.fType = kAutoKeyEvent;
        keys.autoRepeat = true;
    }
    // A lead byte whose trail byte never came is dropped here; otherwise the next WM_CHAR would be
    // joined to it.
    keys.pendingByte = 0;
    // The modifiers carry the repeat as it stands after this key.
    ReadModifiers(event, true);
}

void TranslateKeyUp(KWinEvent& event) {
    TWinEventState& keys = WinEventState();
    const MSG& message = event.fMessage;
    event.fType = kKeyUpEvent;
    KeyCodeToChar(static_cast<UINT>(message.wParam), IsKeyDown(VK_SHIFT), event.fCharacter, event.fKeyCode, false);
    // A key without an entry in the table reports its virtual key instead, sign-extended from 8
    // bits: 'A' gives 65, while 0xBA becomes 0xFFBA. Code that compares key-up characters must
    // expect such values.
    if (event.fCharacter == 0)
        event.fCharacter = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(message.wParam & 0xFF)));
    // The release of any key ends the repeat, so the next press of the same character counts as a
    // new key-down.
    keys.keyDown = false;
    keys.autoRepeat = false;
    ReadModifiers(event, true);
}

// Takes one byte per message and joins double-byte characters over two calls through pendingByte.
// The first of the two still makes an event, holding the lead byte alone.
void TranslateCharacter(KWinEvent& event) {
    TWinEventState& keys = WinEventState();
    MSG& message = event.fMessage;
    SetActiveWindow(message.hwnd);
    event.fType = kKeyDownEvent;
    const auto byte = static_cast<uint8_t>(message.wParam & 0xFF);
    event.fCharacter = byte;
    // The native wParam stays 0 until a character is complete, so a lead byte on its own leaves 0
    // there.
    message.wParam = 0;
    // The byte kept from the call before decides whether this one completes a pair. With 0x82 kept
    // and 0xA0 arriving, the character is 0xA0 * 256 + 0x82 = 0xA082.
    if (CharByteSize(static_cast<char>(keys.pendingByte)) == 2) {
        // The lead byte in the low byte, the trail byte in the high byte.
        event.fCharacter = static_cast<uint16_t>(byte * 256 + keys.pendingByte);
        keys.pendingByte = 0;
        message.wParam = event.fCharacter;
    } else {
        // Single bytes are kept as well. That does no harm: the test above fails for them on the
        // next call, and the new byte takes their place.
        keys.pendingByte = byte;
        if (CharByteSize(static_cast<char>(byte)) == 1) message.wParam = event.fCharacter;
    }
    if (message.lParam & (LPARAM{1} << 30)) {
        event.fType = kAutoKeyEvent;
        keys.autoRepeat = true;
    }
    // The keypad's Enter types the Return of an extended key; the framework tells Enter
    // (character 3: it confirms a dialog-like window) from Return (13: a new line in a text).
    // The native message keeps its Return.
    if (byte == '\r' && (message.lParam & kExtendedKeyFlag)) event.fCharacter = kEnterCharacter;
    event.SetSetUpMenusAfter(true);
    ReadModifiers(event, true);
}

void TranslateMouse(KWinEvent& event, int32_t type, uint16_t clickCount) {
    event.fType = type;
    // These coordinates belong to the client area of the window in the message, whereas
    // fSecondPoint holds the screen position. Once the frame window has the capture, moves and
    // releases are therefore relative to the frame.
    event.fWhere = PointFromLParam(event.fMessage.lParam);
    event.fClickCount = clickCount;
    // Mouse events never carry auto-repeat, even while a key is held down.
    ReadModifiers(event, false);
}

} // namespace

// KWinEvent Definition

void* KWinEvent::operator new(size_t) {
    // The size argument can be ignored because the class is final: each block is one KWinEvent,
    // the size registered for the pool.
    return AllocPoolBlock(EventPoolClass());
}

void KWinEvent::operator delete(void* block) {
    FreeBlock(block);
}

KWinEvent::KWinEvent(const MSG& message, bool fromPoll)
    : KEvent(GetApplication()), fMessage(message), fFromPoll(fromPoll) {}

KWinEvent::~KWinEvent() = default;

bool KWinEvent::IsFreedWhenDone() {
    return true;
}

// Translation ----------------------------------------------------------------------------------------

KWinEvent* NewWinEvent(const MSG& message, bool fromPoll) {
    KWinEvent* event = MakeEvent(message, fromPoll);
    // A false answer means that the event has been run, posted or freed, so the pointer is dropped
    // here and not deleted.
    return TranslateWinEvent(*event) ? event : nullptr;
}

// Works in two steps. The switch fills in the event and records what is to happen in fHandedOver,
// posted and dispatch; the end of the function then acts on them. A case must not run, post or
// free the event itself, or the end would use it a second time.
bool TranslateWinEvent(KWinEvent& event) {
    TWinPlatformState& state = WinState();
    TWinEventState& keys = WinEventState();
    MSG& message = event.fMessage;
    KWindow* window = event.fWindow;
    KWinWindow* peer = PeerOf(window);
    KApplication* application = GetApplication();
    bool dispatch = false; // native dispatch, on the poll road only
    bool posted = false;
    // The constructor's default is true, so it is cleared here and a case has to ask for the
    // handover.
    event.fHandedOver = false;

    switch (message.message) {
    case WM_MOVE:
        // Moves that come from positioning the window through its peer are not reported back to
        // the framework as if the user had made them.
        if (peer && !peer->IsBeingPositioned()) {
            event.fType = kWindowMovedEvent;
            // The lParam of WM_MOVE is the new top left corner of the client area; it replaces the
            // cursor position.
            event.fSecondPoint = PointFromLParam(message.lParam);
            event.fHandedOver = true;
        }
        break;
    case WM_SIZE:
        if (peer) {
            if (peer->IsVisible()) {
                // wParam is 1 for a minimised window, 2 for a maximised one and 0 for one restored
                // or resized.
                const int16_t newState = (message.wParam & 1)   ? kWindowStateMinimised
                                         : (message.wParam & 2) ? kWindowStateMaximised
                                                                : kWindowStateNormal;
                // The old state has to be read before the next statement overwrites it, or the
                // comparison below would find no change.
                const int16_t oldState = peer->GetWindowState();
                // The state is only recorded: the window is in it already.
                peer->KWindowPeer::SetWindowState(newState, false);
                if (newState == kWindowStateMinimised) window->InvalidateFocus();
                if (newState != oldState) InvalidateRect(message.hwnd, nullptr, FALSE);
            }
            if (!peer->IsBeingPositioned()) {
                // Handed to the framework at once, and not again.
                KWinEvent* resized = MakeEvent(message, event.fFromPoll);
                resized->fType = kWindowResizedEvent;
                resized->fSecondPoint = PointFromLParam(message.lParam);
                RunNow(resized);
            }
        }
        break;
    case WM_PAINT:
        if (window) {
            event.fType = IsIconic(message.hwnd) ? kIconUpdateEvent : kUpdateEvent;
            // While activationQuiet is set, the update event is translated but not handed over.
            event.fHandedOver = !state.activationQuiet;
        } else {
            // Windows must paint windows that are not the framework's; an update region left
            // unpainted would bring WM_PAINT again and again.
            dispatch = true;
        }
        break;
    case WM_CLOSE:
        if (window) {
            // The framework decides about closing through this event. The native message is not
            // dispatched, since its default handling destroys the window at once.
            event.fType = kWindowCloseEvent;
            event.SetSetUpMenusAfter(true);
            event.fHandedOver = true;
        } else {
            dispatch = true;
        }
        break;
    case WM_NCCREATE:
        // This message arrives before the call that creates the window has returned its handle.
        // Binding the handle here lets messages sent during the rest of the creation find their
        // window.
        if (KWinWindow* created = KWinWindow::GetPeerBeingCreated()) created->BindNativeWindow(message.hwnd);
        break;
    case WM_NCACTIVATE:
        // The application is tested here because the posting at the end calls it without another
        // test.
        if (window && application) {
            event.fType = message.wParam ? kActivateEvent : kDeactivateEvent;
            event.SetSetUpMenusAfter(true);
            // The event is queued, so the framework handles the activation later and not in the
            // middle of Windows' own switch. The native message still goes on below.
            posted = true;
        }
        dispatch = true;
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        TranslateKeyDown(event);
        event.fHandedOver = true;
        dispatch = true; // Windows makes the character messages
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        TranslateKeyUp(event);
        event.fHandedOver = true;
        // Windows opens the menu bar on this key-up, so it gets the message only when PassAltKeyUp
        // allows it.
        dispatch = PassAltKeyUp(message);
        break;
    case WM_CHAR:
        TranslateCharacter(event);
        // A Ctrl combination has already reached the framework as a key-down with its letter. The
        // control code that follows, such as 19 for Ctrl+S, would be a second event for the same
        // key press.
        event.fHandedOver = !(IsKeyDown(VK_CONTROL) && event.fCharacter < 32);
        break;
    case WM_SYSCHAR:
        TranslateCharacter(event);
        event.fHandedOver = true;
        break;
    case WM_COMMAND:
        if ((message.wParam & 0xFFFF) == kToggleFloatCommand) {
            event.fHandedOver = TranslateFloatToggle(event);
        } else if (event.fFromPoll) {
            dispatch = true;
            // The high word is 0 for a menu choice and 1 for an accelerator; the latter is
            // dispatched without a menu event.
            if (((message.wParam >> 16) & 0xFFFF) == 0) {
                event.fType = kMenuCommandEvent;
                event.fMenuCommand = static_cast<int32_t>(message.wParam & 0xFFFF);
                event.fHandedOver = true;
            }
        } else if (message.lParam != 0) {
            // A non-zero lParam is the handle of the control that sent the command, so this is a
            // notification and not a menu choice.
            NoteControlCommand(message.wParam, message.lParam);
        } else {
            event.fType = kMenuCommandEvent;
            event.fMenuCommand = static_cast<int32_t>(message.wParam & 0xFFFF);
        }
        break;
    case WM_SYSCOMMAND:
        if ((message.wParam & 0xFFFF) == kToggleFloatCommand)
            event.fHandedOver = TranslateFloatToggle(event);
        else
            dispatch = true;
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (GetScrollBarControl(reinterpret_cast<HWND>(message.lParam))) HandleNativeScroll(message);
        break;
    case WM_INITMENU:
        // Windows sends this just before a menu shows, so the items are brought up to date while
        // that can still be seen.
        if (application) application->SetupMenus();
        break;
    case WM_MOUSEACTIVATE:
        dispatch = !(application && application->InModalState());
        break;
    case WM_MOUSEMOVE:
        // While the frame holds the capture, each mouse move takes at most one waiting key message
        // out of the queue and drops it, so typing does not pile up behind a drag.
        if (keys.frameCapture) {
            MSG pending{};
            PeekMessage(&pending, state.frameWindow, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE);
        }
        TranslateMouse(event, kMouseMovedEvent, 1);
        event.fHandedOver = true;
        // During control tracking the framework alone gets the move; the button release below
        // follows the same rule.
        dispatch = !state.controlTracking;
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // A press marks its own button and clears the other, so at most one of the two flags is
        // set. The press is recorded before the test below, so clicks on windows outside the
        // framework count as well.
        keys.leftButtonDown = message.message == WM_LBUTTONDOWN;
        keys.rightButtonDown = message.message == WM_RBUTTONDOWN;
        keys.pressSeen = true;
        keys.pressPoint = message.pt;
        if (!window || state.componentEvent) {
            dispatch = true;
        } else {
            // With the capture, moves and the release still arrive when the mouse leaves the
            // window. The flag must be set along with it, because the release gives the capture
            // back only when the flag is set.
            SetCapture(state.frameWindow);
            SetFrameCaptureFlag();
            TranslateMouse(event, kMouseDownEvent, 1);
            event.fHandedOver = true;
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        keys.leftButtonDown = false;
        keys.rightButtonDown = false;
        // A capture that was not taken by the press above, such as one of a native control, is
        // left alone.
        if (keys.frameCapture) {
            ReleaseCapture();
            ClearFrameCaptureFlag();
        }
        TranslateMouse(event, kMouseUpEvent, 1);
        event.SetSetUpMenusAfter(true);
        event.fHandedOver = true;
        dispatch = !state.controlTracking;
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (!window || state.componentEvent) {
            dispatch = true;
        } else {
            // Windows sends this message in place of the second button-down, so a double click
            // reaches the framework as a press with count 1, a release, and a press with count 2.
            TranslateMouse(event, kMouseDownEvent, 2);
            event.SetSetUpMenusAfter(true);
            event.fHandedOver = true;
        }
        break;
    default:
        dispatch = true;
        break;
    }

    // Both values are copied now because the event, and with it the message, may be gone after the
    // steps below.
    const bool fromPoll = event.fFromPoll;
    const MSG native = message;
    // The event leaves the caller's hands when it is posted, and on the window-procedure road.
    bool held = fromPoll;
    // The queue owns a posted event, so it is neither run nor freed here on either road.
    if (posted) {
        held = false;
        application->PostEvent(&event);
    } else if (!fromPoll) {
        if (event.fHandedOver)
            RunNow(&event);
        else
            delete &event;
    }
    // On the window-procedure road Windows is delivering this very message; dispatching it again
    // would send it back into the same procedure.
    if (fromPoll && dispatch) {
        // TranslateMessage queues the character messages of a key-down and has to see the message
        // before it is dispatched.
        TranslateMessage(&native);
        DispatchMessage(&native);
    }
    return held;
}

void ReadModifiers(KEvent& event, bool withRepeat) {
    event.fLeftButton = IsKeyDown(VK_LBUTTON);
    event.fRightButton = IsKeyDown(VK_RBUTTON);
    event.fCommandModifier = IsKeyDown(VK_CONTROL);
    event.fShift = IsKeyDown(VK_SHIFT);
    event.fOptionModifier = IsKeyDown(VK_MENU);
    event.fCapsLock = false;
    event.fExtraModifier = false;
    event.fAutoRepeat = withRepeat && WinEventState().autoRepeat;
}

// Both results are cleared first, and at most one of them is set afterwards. F1 counts as a
// character (5) here, not as a function key.
void KeyCodeToChar(UINT virtualKey, bool shift, uint16_t& character, uint16_t& functionKey, bool numericPad) {
    character = 0;
    functionKey = 0;
    switch (virtualKey) {
    case VK_CONTROL: character = 6; break;
    case VK_PRIOR: character = 11; break;
    case VK_NEXT: character = 12; break;
    case VK_END: character = 4; break;
    case VK_HOME: character = 1; break;
    case VK_LEFT: character = 28; break;
    case VK_UP: character = 30; break;
    case VK_RIGHT: character = 29; break;
    case VK_DOWN: character = 31; break;
    case VK_DELETE: character = 127; break;
    case kLeftWindowsKey: character = 14; break;
    case kRightWindowsKey: character = 15; break;
    case kApplicationsKey: character = 17; break;
    case VK_F1: character = 5; break;
    default:
        if (virtualKey >= VK_NUMPAD0 && virtualKey <= kNumPad9Key) {
            // The key translations above pass false, so a keypad digit gives 0 there and its text
            // arrives with WM_CHAR.
            if (numericPad) character = static_cast<uint16_t>('0' + (virtualKey - VK_NUMPAD0));
        } else if (virtualKey >= kF2Key && virtualKey <= kF12Key) {
            // F2 gives 2 and F12 gives 12; Shift adds 16, so Shift+F2 gives 18.
            functionKey = static_cast<uint16_t>(virtualKey - VK_F1 + 1 + (shift ? 16 : 0));
        }
        break;
    }
}

bool PassAltKeyUp(const MSG& message) {
    // F10 is the other menu key: Windows enters the menu bar on its key-up too, which it must see.
    if (message.wParam == VK_F10) return true;
    if (message.wParam != VK_MENU) return false;
    const TWinEventState& keys = WinEventState();
    // The subtraction is unsigned, so it stays right when the millisecond counter wraps: from
    // 0xFFFFFFF0 to 0x10 is 32 ms. Alt's own press can be the last key-down, so a quick tap
    // passes.
    return message.time - keys.lastKeyDownTime < kAltTapMilliseconds ||
           (keys.lastCharacter >= '0' && keys.lastCharacter <= '9');
}

// Native scroll bars ---------------------------------------------------------------------------------

int16_t ScrollCodeToPart(int code) {
    switch (code) {
    case SB_LINEUP: return 20;
    case SB_LINEDOWN: return 21;
    case SB_PAGEUP: return 22;
    case SB_PAGEDOWN: return 23;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return kThumbPart;
    default: return 0;
    }
}

// Line and page codes act at once by tracking the part; the thumb only moves natively. At the end
// of the scroll the control is told the part remembered in lastScrollPart, since SB_ENDSCROLL does
// not name one.
void HandleNativeScroll(const MSG& message) {
    const auto scrollBar = reinterpret_cast<HWND>(message.lParam);
    KEventHandler* control = GetScrollBarControl(scrollBar);
    if (!control) return;
    TWinEventState& keys = WinEventState();
    const int code = static_cast<int>(message.wParam & 0xFFFF);
    switch (code) {
    case SB_LINEUP:
    case SB_LINEDOWN:
    case SB_PAGEUP:
    case SB_PAGEDOWN:
        keys.lastScrollPart = ScrollCodeToPart(code);
        TrackScrollBarPart(*control, keys.lastScrollPart);
        break;
    // Positions sent while the thumb is still being dragged fall to the default and are ignored;
    // the final one counts.
    case SB_THUMBPOSITION:
        keys.lastScrollPart = kThumbPart;
        // Windows leaves the new position to the program, and without this call the thumb would
        // jump back. The position is the high word, so it ranges from 0 to 65535.
        SetScrollPos(scrollBar, SB_CTL, static_cast<int>((message.wParam >> 16) & 0xFFFF), TRUE);
        break;
    case SB_ENDSCROLL:
        if (keys.lastScrollPart != 0) control->HandleEvent(keys.lastScrollPart, control, nullptr);
        // Tracking ends after the control has handled the scroll, so its handler still sees the
        // flag set.
        WinState().controlTracking = false;
        break;
    default:
        break;
    }
}

void NoteControlCommand(WPARAM wParam, LPARAM lParam) {
    if (lParam == 0) return;
    const auto code = static_cast<uint16_t>((wParam >> 16) & 0xFFFF);
    // Other notification codes leave both tracking flags as they are.
    if (code != 0 && code != 8 && code != 768) return;
    TWinPlatformState& state = WinState();
    // The answer depends on controlTracking and so must be worked out before that is cleared.
    // During tracking, codes 0 and 8 count as answered; 768 ends the tracking without an answer.
    state.controlAnswered = state.controlTracking && (code == 8 || code == 0);
    state.controlTracking = false;
}

// Dropped files --------------------------------------------------------------------------------------

namespace {

// The file specs of `from` for which `same` answers true, in order, move to `to`.
template <class Same>
void MoveMatching(TPointerList& from, TPointerList& to, Same same) {
    // The list counts from 1. The index stays put after a removal, because the next spec slides
    // into the same place; advancing would skip it.
    for (int32_t i = 1; i <= from.Count();) {
        auto* spec = static_cast<KFileSpec*>(from.At(i));
        if (same(*spec)) {
            // The spec joins the new list before it leaves the old one, so a failing append leaves
            // it in a list whose owner frees it.
            to.Append(spec);
            from.DeleteAt(i);
        } else {
            ++i;
        }
    }
}

// Frees the file specs a list still holds on every way out.
struct SpecListOwner {
    // Held by reference, so the list must be declared before its owner; it is then still alive
    // when this destructor runs.
    TPointerList& list;
    ~SpecListOwner() { list.FreeAll(DeleteFileSpec); }
};

} // namespace

// Each spec moves from the full list to its group, then to its subgroup and finally to a command.
// Each list has an owner, so a failure on the way frees the specs that no command has taken.
void HandleDroppedFiles(HDROP drop) {
    TPointerList specs;
    SpecListOwner owner{specs};
    {
        // The index 0xFFFFFFFF asks for the number of files instead of a path.
        const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
        // The drop is released at the end of this block, before any command is posted, and also
        // when making a spec fails.
        struct DropFinisher {
            HDROP drop;
            ~DropFinisher() { DragFinish(drop); }
        } finisher{drop};
        for (UINT i = 0; i < count; ++i) {
            char path[kMaxDroppedPath + 1] = {};
            DragQueryFile(drop, i, path, sizeof path);
            KFileSpec* spec = FailIfNull(NewFileSpec());
            // The spec is in the owned list before its path is set, so it is freed if SetPath
            // fails.
            specs.Append(spec);
            spec->SetPath(path, false);
        }
    }
    KApplication* application = GetApplication();
    if (!application) return;
    // The first spec matches its own kind, so each pass removes at least one and the loop ends.
    // The inner loop works the same way with the document type.
    while (specs.Count() > 0) {
        // One group per document kind...
        const int32_t kind = application->GetOpenCommand(static_cast<KFileSpec*>(specs.At(1)));
        TPointerList group;
        SpecListOwner groupOwner{group};
        MoveMatching(specs, group, [&](KFileSpec& spec) { return application->GetOpenCommand(&spec) == kind; });
        // ...and one open command per document type within it.
        while (group.Count() > 0) {
            // Starts at 0, as the variable in the comparison below does, so the two can be
            // compared even if a call sets nothing.
            OSType type = 0;
            static_cast<KFileSpec*>(group.At(1))->GetDocumentType(type);
            TPointerList subgroup;
            SpecListOwner subgroupOwner{subgroup};
            MoveMatching(group, subgroup, [&](KFileSpec& spec) {
                OSType other = 0;
                spec.GetDocumentType(other);
                return other == type;
            });
            // Until the command exists, subgroupOwner still frees the specs if creating it fails.
            // Emptying the list afterwards keeps them from being freed twice.
            auto* open = new KOpenFilesCommand(kind, subgroup, static_cast<int32_t>(type), DeleteFileSpec);
            // The command owns the file specs now.
            subgroup.RemoveAll();
            application->PostEvent(open);
        }
    }
}

void SetFrameCaptureFlag() {
    WinEventState().frameCapture = true;
}

void ClearFrameCaptureFlag() {
    WinEventState().frameCapture = false;
}

TWinEventState& WinEventState() {
    static TWinEventState state;
    return state;
}

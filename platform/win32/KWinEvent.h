// platform/win32/KWinEvent.h - framework events made from Win32 messages.
//
// Two roads make them: the application's poll (`KWinSystem::GetNextEvent`) takes messages from
// the queue, and the window procedures hand over the messages Windows sends them directly. Both
// build a `KWinEvent`, which keeps the native message beside the framework's fields, and the
// translation decides whether the framework gets the event, whether Windows gets the message,
// or both. Dropped files become open commands, one per document kind and type. Points of
// events hold the horizontal coordinate first. Main thread only.
#pragma once

#include "foundation/KEvent.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

/// A framework event with the Win32 message it was made from. Its blocks come from a pool size
/// class of their own (registered on first use) and are not cleared.
class KWinEvent final : public KEvent {
public:
    /// A block of the event pool.
    static void* operator new(size_t size);
    /// Returns the block to its pool.
    static void operator delete(void* block);

    /// The `KEvent` part with the application as target; the message copied whole, handed over.
    /// Nothing is translated yet (`NewWinEvent` does that).
    KWinEvent(const MSG& message, bool fromPoll);
    ~KWinEvent() override;

    /// True: the application frees the event after dispatching it.
    bool IsFreedWhenDone() override;

    MSG fMessage;
    bool fHandedOver = true; ///< the framework is to get this event
    bool fFromPoll = false;  ///< the poll made it (a window procedure otherwise)
};

/// The event for one message, translated (`TranslateWinEvent`). On the poll road the answer is
/// the event while the caller holds it (whether the framework gets it says `fHandedOver`), null
/// when it went to the application's queue. On the window-procedure road the event is used up
/// there (run, posted or freed) and the answer is null.
KWinEvent* NewWinEvent(const MSG& message, bool fromPoll);

/// Translates the event's message into its type and fields; messages that Windows must see are
/// dispatched on the poll road. An event posted to the application's queue belongs to the queue.
/// On the window-procedure road an event that is handed over runs at once (`KEvent::Process`)
/// and any other that was not posted is freed. Answers whether the caller still holds the event
/// (on the poll road, unless it was posted).
bool TranslateWinEvent(KWinEvent& event);

/// The modifier bytes from the keys held as of the message: buttons, Ctrl, Shift and Alt (caps
/// lock and the extra modifier stay clear); auto-repeat from the key state when `withRepeat`.
void ReadModifiers(KEvent& event, bool withRepeat);

/// The framework character and function key of a virtual key (both 0 when it has none). The
/// numeric pad's digits count only with `numericPad`.
void KeyCodeToChar(UINT virtualKey, bool shift, uint16_t& character, uint16_t& functionKey, bool numericPad);

/// Whether a key-up goes on to Windows: F10, and Alt released less than 300 ms after the last
/// key went down or after a digit (the two keys that enter the menu bar on their key-up).
bool PassAltKeyUp(const MSG& message);

/// The scroll bar part of a scroll code: 0..3 give 20..23 (line up, line down, page up, page
/// down), 4 and 5 give 129 (the thumb), anything else 0.
int16_t ScrollCodeToPart(int code);

/// WM_HSCROLL and WM_VSCROLL of a scroll bar of the program's scroll bar class: the scroll bar
/// control in its window data tracks the part; the end of a scroll tells the control the last
/// part and ends control tracking.
void HandleNativeScroll(const MSG& message);

/// A command from a control (lParam not 0) that is menu-style or notification 8 or 768 ends
/// control tracking and records whether the tracking control answered.
void NoteControlCommand(WPARAM wParam, LPARAM lParam);

/// WM_DROPFILES: the dropped paths become one `KOpenFilesCommand` posted to the application per
/// document kind and document type, in drop order. The drop is released.
void HandleDroppedFiles(HDROP drop);

/// The frame window holds the mouse capture (set and cleared by the button translation).
void SetFrameCaptureFlag();
void ClearFrameCaptureFlag();

/// The event translation's process-wide state.
struct TWinEventState {
    uint32_t lastKeyDownTime = 0; ///< message time of the last key-down, milliseconds
    bool keyDown = false;
    bool autoRepeat = false;
    uint8_t lastCharacter = 0;
    uint16_t pendingByte = 0; ///< the first byte of a double-byte character
    bool leftButtonDown = false;
    bool rightButtonDown = false;
    bool pressSeen = false;    ///< a button went down in the frame's windows since start
    POINT pressPoint{};        ///< where it went down last, screen coordinates
    bool frameCapture = false;
    int16_t lastScrollPart = 0; ///< the last part handed to a native scroll bar; 0 none
};

/// The process's event state.
TWinEventState& WinEventState();

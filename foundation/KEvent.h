// foundation/KEvent.h - posted events, window-system events and timer tasks.
//
// Everything the main loop runs is a posted event: an object in the application's event queue,
// processed one at a time. Commands and mouse trackers are posted events too. Window-system
// events (`KEvent`) are made by the platform layer from its messages. Timer tasks are periodic
// callbacks that the platform's message loop runs through `RunDueTimerTasks`.
#pragma once

#include "foundation/KObject.h"
#include "foundation/Rect16.h"

#include <cstdint>

class KCommandHandler;
class KEventHandler;
class KWindow;

/// The event number of every window-system event.
constexpr int32_t kSystemEventNumber = 200;
/// The queue's default priority; lower runs first.
constexpr int32_t kDefaultEventPriority = 64;

/// An object for the application's event queue. Not copyable.
class KPostedEvent : public KObject {
public:
    /// Set-up-menus-after false, priority 64. A null target means the application.
    KPostedEvent(int32_t eventNumber, void* data, KEventHandler* target);
    ~KPostedEvent() override;
    KPostedEvent(const KPostedEvent&) = delete;
    KPostedEvent& operator=(const KPostedEvent&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// True: the queue deletes the event after processing it.
    virtual bool IsFreedWhenDone();
    /// True: posting puts it into the queue (false: posting neither queues nor deletes it).
    virtual bool WantsQueue();
    /// False: a repeating event goes back into the queue after it was processed.
    virtual bool Repeats();
    /// The target, or the application object when the target is null.
    virtual KEventHandler* GetTarget();
    /// The target's `HandleEvent`(event number, data, this event). Nothing without a target.
    virtual void Process();
    /// Null; commands answer the handler that performs them.
    virtual KCommandHandler* GetContext();
    /// False; mouse trackers answer true.
    virtual bool IsMouseCommand();

    // Fields -------------------------------------------------------------------------------------

    int32_t GetEventNumber() const { return fEventNumber; }
    void* GetData() const { return fData; }
    bool SetsUpMenusAfter() const { return fSetUpMenusAfter; }
    void SetSetUpMenusAfter(bool setUp) { fSetUpMenusAfter = setUp; }
    int32_t GetPriority() const { return fPriority; }
    void SetPriority(int32_t priority) { fPriority = priority; }

protected:
    int32_t fEventNumber;
    void* fData;
    KEventHandler* fTarget;
    bool fSetUpMenusAfter = false;
    int32_t fPriority = kDefaultEventPriority;
};

/// Window-system event type codes.
enum KEventType : int32_t {
    kMouseDownEvent = 1,
    kMenuCommandEvent = 3,
    kWindowMovedEvent = 5,
    kWindowResizedEvent = 6,
    kWindowCloseEvent = 7,
    kZoomInEvent = 8,         ///< the zoomed window returns
    kZoomOutEvent = 9,        ///< the window becomes zoomed
    kFloatWindowEvent = 12,   ///< float toggle of a window that is not floating
    kUnfloatWindowEvent = 13, ///< float toggle of a floating window
    kMouseUpEvent = 15,
    kKeyDownEvent = 16,
    kKeyUpEvent = 17,
    kAutoKeyEvent = 18,
    kUpdateEvent = 19,
    kIconUpdateEvent = 20,
    kActivateEvent = 21,
    kDeactivateEvent = 22,
    kMouseMovedEvent = 23,
    kCursorUpdateEvent = 24,
    kResumeEvent = 25,  ///< the application was activated
    kSuspendEvent = 26, ///< the application was deactivated
    kFrameResizedEvent = 27,
    kMenuSetupEvent = 30,
};

/// A window-system event: event number 200, data null. The platform layer fills the fields.
class KEvent : public KPostedEvent {
public:
    /// Clears every flag, the character, key code and click count; pressure -1, no window.
    explicit KEvent(KEventHandler* target);

    /// False: the one framework object that answers false.
    bool BooleanQuery() override;
    /// The application's `DispatchEvent`; nothing without an application.
    void Process() override;

    bool IsButtonDown() const { return fLeftButton; }
    bool IsCtrlKeyDown() const { return fCommandModifier; }
    bool IsShiftKeyDown() const { return fShift; }
    bool IsCapsLockOn() const { return fCapsLock; }
    bool IsAltKeyDown() const { return fOptionModifier; }
    bool IsExtraModifierDown() const { return fExtraModifier; }
    bool IsAutoRepeat() const { return fAutoRepeat; }

    // The fields the platform layer fills, in order.
    int32_t fType = 0;
    uint32_t fTime = 0;   ///< ticks of 16 ms
    Point16 fWhere;       ///< mouse position in the window's client area
    Point16 fSecondPoint; ///< new position (moved) or new size (resized)
    int16_t fPressure = -1;
    bool fLeftButton = false;
    bool fRightButton = false;
    bool fCommandModifier = false; ///< Ctrl
    bool fShift = false;
    bool fCapsLock = false;       ///< the platform layer leaves it false
    bool fOptionModifier = false; ///< Alt
    bool fExtraModifier = false;  ///< a mouse-down with it is a context-menu click
    bool fAutoRepeat = false;
    uint16_t fCharacter = 0; ///< lead byte * 256 + trail byte for double-byte characters
    uint16_t fKeyCode = 0;
    uint16_t fClickCount = 0;
    int32_t fMenuCommand = 0;
    KWindow* fWindow = nullptr;
};

/// A periodic callback. Every live task is in one process-wide list; the platform's message loop
/// fires the due ones with `RunDueTimerTasks`. Main thread only.
class KTimerTask {
public:
    /// Answers false to end the task (it is then destroyed).
    using Callback = bool (*)(KTimerTask* task, void* data);

    /// Due `interval` ticks from now; joins the list. Tasks are made with `new` and end with
    /// `delete`, or by their callback answering false.
    KTimerTask(int32_t interval, Callback callback, void* data);
    /// Leaves the list (freed with the last task).
    ~KTimerTask();
    KTimerTask(const KTimerTask&) = delete;
    KTimerTask& operator=(const KTimerTask&) = delete;

    /// When due before `now`: the callback; null or true makes it due `interval` after `now`,
    /// false destroys the task (nothing more may be done with it then).
    void Fire(uint32_t now);

    uint32_t GetNextDue() const { return fNextDue; }
    int32_t GetInterval() const { return fInterval; }

    /// The earliest due tick of all tasks; 0xFFFFFFFF for none.
    static uint32_t GetEarliestDue();
    /// The number of live tasks.
    static int32_t CountTasks();

private:
    int32_t fInterval;
    uint32_t fNextDue;
    Callback fCallback;
    void* fData;
};

/// Fires every task, in list order with the same now, when the earliest due tick is before now.
void RunDueTimerTasks();

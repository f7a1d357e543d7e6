// foundation/KEventHandler.h - event handlers, their chains and the target.
//
// Views, windows, documents and the application are event handlers chained through their
// next-handler link: what a handler does not take goes on to the next one. Before a handler acts
// on anything it offers it to its chain of enabled behaviours, whose last one hands it back.
// Also here: the content handler (common base of views and documents), and the two small faces
// of the framework that the handlers, behaviours and commands call: the application and the
// menu command enabling. The framework installs them; until it does there are none.
#pragma once

#include "foundation/KObject.h"

#include <cstdint>

class KBehavior;
class KCommand;
class KCommandHandler;
class KEvent;
class KEventHandler;
class KWindow;
class TPointerList;

/// A four-character code, first character in the high byte.
using OSType = uint32_t;
/// The default handler and behaviour id: four blanks.
constexpr OSType kBlankId = 0x20202020;
/// An idle frequency that means never.
constexpr int32_t kNeverIdle = 0x7fff;

/// Event numbers the framework sends through `HandleEvent` itself (the source is the handler).
constexpr int32_t kLostWindowTargetEvent = 25;
constexpr int32_t kBecameTargetEvent = 26;
constexpr int32_t kResignedTargetEvent = 27;

/// The application as the foundation's handlers, events and commands reach it. The framework's
/// application object implements it and installs itself with `SetApplicationServices`; without
/// one a null source or target stays null, there is no target, and the calls below are not made.
class KApplicationServices {
public:
    /// The application object: the end of every handler chain.
    virtual KCommandHandler* GetApplicationObject() = 0;

    // Target and event queue ---------------------------------------------------------------------

    /// The handler that receives keys and menu commands first.
    virtual KEventHandler* GetTarget() = 0;
    /// Sends `ResignedTarget` to the old and `BecameTarget` to the new target.
    virtual void SetTarget(KEventHandler* handler) = 0;
    /// Handles one window-system event (`KEvent::Process`).
    virtual void DispatchEvent(KEvent& event) = 0;
    /// Removes queued events whose target or context is `handler` (it is being destroyed).
    virtual void DropEventsOf(KEventHandler* handler) = 0;
    /// Reports a failure caught by the framework (`context` names what was being done).
    virtual void ReportFailure(int16_t number, int32_t context) = 0;

    // Menus --------------------------------------------------------------------------------------

    /// Sets the texts of menu commands 101 and 102 (-1 and null for a missing candidate).
    virtual void SetUndoRedoText(int32_t undoNumber, int32_t redoNumber, KCommand* undo, KCommand* redo) = 0;

    // What the framework's commands do -----------------------------------------------------------

    virtual void ShowAboutBox() = 0;
    virtual void DoNew(int32_t command) = 0;
    /// `files` is a list of file specs that the call takes over: each one stays with the
    /// document that opens it or is freed, also when the call fails.
    virtual void DoOpen(int32_t command, const TPointerList& files, int32_t documentKind) = 0;
    virtual bool InModalState() = 0;
    virtual void SetQuitFlag(bool quit) = 0;
    virtual void QuitAll() = 0;
    virtual void ArrangeWindows(int32_t command) = 0;
    virtual void PollSystemEvent() = 0;

protected:
    ~KApplicationServices() = default;
};

/// Installs the application (null removes it); not owned.
void SetApplicationServices(KApplicationServices* application);
/// The installed application, or null.
KApplicationServices* GetApplicationServices();
/// The application object, or null without an application.
KCommandHandler* GetApplicationObject();

/// Enabling of menu commands during menu setup (the menus install it; menu setup starts with
/// every command disabled).
class KMenuCommandEnabler {
public:
    virtual void EnableCommand(int32_t command, bool enable) = 0;

protected:
    ~KMenuCommandEnabler() = default;
};

/// Installs the menus' enabler (null removes it); not owned.
void SetMenuCommandEnabler(KMenuCommandEnabler* enabler);
/// Enables or disables a menu command; nothing without menus.
void EnableCommand(int32_t command, bool enable);

/// An event handler. Owns its behaviour chain; the next-handler link is not owned: whoever
/// builds the chain keeps it valid. Main thread only.
class KEventHandler : public KObject {
public:
    /// Enabled, no behaviours, no next handler, id '    ', idle frequency 0x7fff (never).
    KEventHandler() = default;
    /// Deletes the behaviour chain.
    ~KEventHandler() override;
    KEventHandler(const KEventHandler&) = delete;
    KEventHandler& operator=(const KEventHandler&) = delete;

    /// Id (4CC), enabled (1 byte), idle frequency (32 bits), behaviour count (16 bits), then that
    /// many tagged object references, each attached with `AddBehavior` (null ones are skipped).
    /// Big-endian. A referenced object that is not a behaviour fails with 17002.
    void ReadFrom(TStream& stream) override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Nothing here (the application ends the program).
    virtual void Terminate();
    virtual KEventHandler* GetNextHandler();
    /// Idle work for `phase`; true asks to be called again at the next opportunity. False here.
    virtual bool DoIdle(int32_t phase);
    /// The handler's own handling of an event: passes it to the next handler's `HandleEvent`.
    virtual void DoEvent(int32_t eventNumber, KObject* source, void* data);
    /// Offers the event to the first enabled behaviour, else `DoEvent`. A null source becomes
    /// the application object first.
    virtual void HandleEvent(int32_t eventNumber, KObject* source, void* data);
    /// Asks the next handler; true at the end of the chain.
    virtual bool AllowsAction(intptr_t first, intptr_t second);
    virtual bool IsEnabled();
    /// Passes the key to the next handler's `HandleKeyEvent`; true.
    virtual bool DoKeyEvent(KEvent& event);
    virtual void DoKeyUp(KEvent& event);
    /// Passes a Ctrl key to the next handler's `HandleCommandKey`; true.
    virtual bool DoCommandKey(KEvent& event);
    /// The next handler's `HandleMenuCommand`; false at the end of the chain.
    virtual bool DoMenuCommand(int32_t command);
    /// The next handler's `HandleSetupMenus`.
    virtual void DoSetupMenus();
    /// Offers menu setup to the first enabled behaviour, else `DoSetupMenus`.
    virtual void HandleSetupMenus();
    /// False: plain handlers never take the target.
    virtual bool CanBeTarget();
    /// An error number that objects to giving up the target; 0 here.
    virtual int16_t GetResignError();
    virtual void ReportResignError(int16_t error);
    /// `HandleEvent`(26, this, null).
    virtual void BecameTarget();
    /// `HandleEvent`(27, this, null).
    virtual void ResignedTarget();
    virtual void RevealTarget(intptr_t value);
    /// A hook of one value; nothing here.
    virtual void HandlerHook(intptr_t value);
    virtual void GetId(OSType& id);
    /// Passes the command up the chain; at the end of the chain it is deleted when it is freed
    /// when done, never performed. The application overrides this to queue it.
    virtual void PostCommand(KCommand* command);
    /// Asks the next handler; true at the end of the chain.
    virtual bool AllowsCommand(int32_t command);
    /// Null here; views answer their window.
    virtual KWindow* GetHandlerWindow();

    // Chain walking ------------------------------------------------------------------------------

    /// The first enabled behaviour's `DoKeyEvent`, else `DoKeyEvent`.
    bool HandleKeyEvent(KEvent& event);
    void HandleKeyUp(KEvent& event);
    bool HandleCommandKey(KEvent& event);
    bool HandleMenuCommand(int32_t command);
    /// The behaviours' idle first, then `DoIdle` when enabled, not 0x7fff and (with phase 1)
    /// at least the idle frequency after the last idle call that needed nothing more.
    void HandleIdle(int32_t phase);

    // Behaviours ---------------------------------------------------------------------------------

    KBehavior* GetFirstBehavior() const { return fFirstBehavior; }
    KBehavior* GetFirstEnabledBehavior() const;
    /// Attaches at the end of the chain and sets the owner; the handler then owns it. Null does
    /// nothing.
    void AddBehavior(KBehavior* behavior);
    /// Unlinks without deleting; the caller owns it again.
    void RemoveBehavior(KBehavior* behavior);
    /// The first behaviour, enabled or not, with that id; null when none.
    KBehavior* FindBehavior(OSType id) const;

    // Fields -------------------------------------------------------------------------------------

    void SetNextHandler(KEventHandler* handler) { fNextHandler = handler; }
    void SetEnabled(bool enabled) { fEnabled = enabled; }
    int32_t GetIdleFrequency() const { return fIdleFrequency; }
    void SetIdleFrequency(int32_t ticks) { fIdleFrequency = ticks; }
    void SetId(OSType id) { fId = id; }
    /// Takes this handler out of the chain that starts at `start`: its predecessor's next handler
    /// becomes this one's, and this one's is cleared. Nothing when it is not on that chain.
    void UnlinkFromChain(KEventHandler* start);

    // Target -------------------------------------------------------------------------------------

    /// Whether this handler is the application's current target.
    bool IsTarget();
    /// Makes this handler the target after the current one resigned; false when it objected.
    bool BecomeTarget();
    /// Asks the current target to give up: a non-zero `GetResignError` is reported to it and
    /// answers false; otherwise the application becomes the target.
    bool ResignCurrentTarget();
    /// `HandleEvent`(25, this, null).
    void LostWindowTarget();

protected:
    OSType fId = kBlankId;
    KEventHandler* fNextHandler = nullptr;
    KBehavior* fFirstBehavior = nullptr;
    int32_t fIdleFrequency = kNeverIdle;
    uint32_t fLastIdleTime = 0;
    bool fEnabled = true;
};

/// The id of the handler an event came from (`GetId`); `kBlankId` for a source that is no handler.
OSType GetEventSourceId(KObject* source);

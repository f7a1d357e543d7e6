// foundation/KBehavior.h - behaviours: small objects that see a handler's work before it does.
//
// The behaviours of one handler form a doubly linked chain owned from its head: the handler owns
// the first, each behaviour its next. Every operation passes along the chain to the next enabled
// behaviour and, at its end, goes back to the owning handler's own operation. The print
// behaviours print the content of the handler they are attached to through the platform's
// printer, reached through `NewPrinter` (`KPrinter.h`).
#pragma once

#include "foundation/KEventHandler.h"
#include "foundation/KPrinter.h"
#include "foundation/Rect16.h"

#include <cstdint>

class KPort;

/// Menu commands of the print behaviour.
constexpr int32_t kPageSetupCommand = 176;
constexpr int32_t kPrintCommand = 178;

/// A behaviour. Deleting one deletes its next (and so the rest of the chain).
class KBehavior : public KObject {
public:
    KBehavior() = default;
    explicit KBehavior(OSType id) : fId(id) {}
    ~KBehavior() override;
    KBehavior(const KBehavior&) = delete;
    KBehavior& operator=(const KBehavior&) = delete;

    /// Id (4CC), enabled (1 byte), idle frequency (32 bits), big-endian.
    void ReadFrom(TStream& stream) override;

    // Virtual operations, in slot order ----------------------------------------------------------

    virtual void SetIdleFrequency(int32_t ticks);
    /// 0x7fff when the frequency is 0x7fff or the behaviour is disabled; else the last idle time
    /// plus the frequency, or the current tick count when it never idled.
    virtual uint32_t GetNextIdleTime();
    /// `DoIdle` when due (see `KEventHandler::HandleIdle`), then the next enabled behaviour's.
    virtual void HandleIdle(int32_t phase);
    /// False here; true asks to be called again at the next opportunity.
    virtual bool DoIdle(int32_t phase);
    virtual void SetNext(KBehavior* behavior);
    virtual void SetPrevious(KBehavior* behavior);
    virtual KBehavior* GetNext();
    /// The next behaviour when enabled, else the first enabled one after it; null at the end.
    virtual KBehavior* GetNextEnabled();
    virtual void SetOwner(KEventHandler* owner);
    virtual bool IsEnabled();
    virtual void SetEnabled(bool enabled);
    /// Puts `behavior` just before `reference`, which is this one or one after it.
    virtual void InsertBefore(KBehavior* behavior, KBehavior* reference);
    /// Puts `behavior` just after `reference`, which is this one or one after it.
    virtual void InsertAfter(KBehavior* behavior, KBehavior* reference);
    /// Puts `behavior` at the end of the chain.
    virtual void Append(KBehavior* behavior);
    /// Unlinks `behavior` (this one or one after it) and clears its links and owner; not deleted.
    virtual void Remove(KBehavior* behavior);
    /// Each passes to the next enabled behaviour, else to the owner's operation of that kind.
    /// Without an owner: true for keys and menu commands, nothing or false for the rest.
    virtual bool DoCommandKey(KEvent& event);
    virtual void DoEvent(int32_t eventNumber, KObject* source, void* data);
    virtual bool DoKeyEvent(KEvent& event);
    virtual void DoKeyUp(KEvent& event);
    virtual bool DoMenuCommand(int32_t command);
    virtual void DoSetupMenus();
    /// Passed along; false at the end (the view then handles the click itself).
    virtual bool DoMouseDown(Point16 where, KEvent& event, void* data);
    /// A mouse hook the framework does not call; passed along, false at the end.
    virtual bool MouseHook(Point16 where, KEvent& event, void* data);
    /// Passed along; nothing at the end.
    virtual void DoDraw(KPort* port, const Rect16& area);
    /// Passed along; false at the end.
    virtual bool DoSetCursor(Point16 where);
    /// Every window-system event the application dispatches; passed along, false at the end.
    virtual bool DoSystemEvent(KEvent& event);

    // Fields -------------------------------------------------------------------------------------

    OSType GetId() const { return fId; }
    KEventHandler* GetOwner() const { return fOwner; }
    KBehavior* GetPrevious() const { return fPrevious; }
    int32_t GetIdleFrequency() const { return fIdleFrequency; }

protected:
    OSType fId = kBlankId;
    KEventHandler* fOwner = nullptr;
    bool fEnabled = true;
    KBehavior* fPrevious = nullptr;
    KBehavior* fNext = nullptr;
    int32_t fIdleFrequency = kNeverIdle;
    uint32_t fLastIdleTime = 0;
};

/// Prints the content of the handler it is attached to (a `KContentHandler`) with menu commands
/// 176 (page setup) and 178 (print). Registered as "TPrintBehavior".
class TPrintBehavior : public KBehavior {
public:
    /// Makes the printer: -5 when none can be made.
    TPrintBehavior();
    ~TPrintBehavior() override;

    /// Passes menu setup on, then enables 176 and 178 only when the printer has a usable printer.
    void DoSetupMenus() override;
    /// 176: the setup dialog, then the owner's `PageSetupChanged` when confirmed. 178: the print
    /// dialog; when confirmed the owner's `PrintContent` between begin and end of a document, its
    /// failure reported by the application with context 178. Both answer true.
    bool DoMenuCommand(int32_t command) override;

    /// The printer, owned; null only when `Failure` had no frame to raise -5 on.
    KPrinter* GetPrinter() const { return fPrinter; }

protected:
    KPrinter* fPrinter = nullptr;
};

/// The print behaviour with the printer switched to raster printing. Registered as
/// "TPrintBehaviorWithRaster".
class TPrintBehaviorWithRaster : public TPrintBehavior {
public:
    TPrintBehaviorWithRaster();
};

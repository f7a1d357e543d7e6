// shading/ControlMenuBehavior.h - the behaviour that turns a control's action into a menu command
// of its window, so that view resources can attach menu commands to buttons. Main thread only.
#pragma once

#include "foundation/KBehavior.h"
#include "foundation/KEvent.h"

#include <cstdint>

class KWindow;

/// Attached to a control: each time the control reports its own message (`KView::GetClickMessage`)
/// the behaviour's id, read from the view resource, goes to the control's window as a menu
/// command, through a posted `TControlMenuEvent`. Registered as "ControlMenuBehavior".
class ControlMenuBehavior : public KBehavior {
public:
    ControlMenuBehavior() = default;
    /// A behaviour that sends the command `command`.
    explicit ControlMenuBehavior(OSType command) : KBehavior(command) {}

    /// The owner's message, when the owner is a view in a window: posts a `TControlMenuEvent` for
    /// that window with the id as the command, and the event goes no further. Every other event
    /// goes on as for any behaviour.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
};

/// The menu command a `ControlMenuBehavior` sends, waiting in the application's queue; freed when
/// done. The window is the event's target, so a window freed first takes the event with it.
class TControlMenuEvent : public KPostedEvent {
public:
    /// Event number and command `command`, for `window`.
    TControlMenuEvent(KWindow* window, int32_t command);

    /// The window's `DoMenuCommand` with the command.
    void Process() override;

    KWindow* GetWindow() const;
    int32_t GetCommand() const { return fCommand; }

private:
    int32_t fCommand;
};

/// Registers "ControlMenuBehavior" with the class registry; a later call changes nothing.
void RegisterControlMenuBehavior();

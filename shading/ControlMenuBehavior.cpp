// shading/ControlMenuBehavior.cpp - a control's action sent to its window as a menu command.
#include "shading/ControlMenuBehavior.h"

#include "foundation/KObject.h"
#include "framework/KApplication.h"
#include "framework/KView.h"
#include "framework/KWindow.h"

// Turns a control's own message into a deferred menu command. DoEvent posts an event holding the
// window and the behaviour's id, and Process later hands that command to the window. When there is
// no window, no application or no matching message, the event continues through KBehavior.
void ControlMenuBehavior::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    auto* control = dynamic_cast<KView*>(fOwner);
    KWindow* window = control ? control->GetWindow() : nullptr;
    KApplication* application = GetApplication();
    // A non-null window implies that the cast to KView succeeded, so control can be dereferenced
    // here.
    if (window && application && eventNumber == control->GetClickMessage()) {
        application->PostEvent(new TControlMenuEvent(window, int32_t(fId)));
        return;
    }
    KBehavior::DoEvent(eventNumber, source, data);
}

TControlMenuEvent::TControlMenuEvent(KWindow* window, int32_t command)
    : KPostedEvent(command, nullptr, window), fCommand(command) {}

KWindow* TControlMenuEvent::GetWindow() const {
    // The downcast holds because the constructor accepts only a KWindow as the target.
    return static_cast<KWindow*>(fTarget);
}

void TControlMenuEvent::Process() {
    if (KWindow* window = GetWindow()) window->DoMenuCommand(fCommand);
}

void RegisterControlMenuBehavior() {
    static TRegisteredClass<ControlMenuBehavior> behaviorClass("ControlMenuBehavior");
}

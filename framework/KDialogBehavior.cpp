// framework/KDialogBehavior.cpp - accelerator keys and the dialog behaviour.
#include "framework/KDialogBehavior.h"

#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KView.h"
#include "framework/KWindow.h"

namespace {

// Turns keys and events that reach a dialog's owner view into presses of its default and cancel
// items, and into a dismissed state that the modal loop polls. A key meets the dialog rules first,
// then the accelerator offer, then the rest of the behaviour chain. A pressed control comes back
// as an event, and DismissDialog then records its id and sets fDismissed. Nothing here closes the
// window: RunModal merely stops looping, and Restart clears the state before a new run.
TRegisteredClass<KAcceleratorKeyBehavior> gAcceleratorKeyBehaviorClass("KAcceleratorKeyBehavior");
TRegisteredClass<KDialogBehavior> gDialogBehaviorClass("KDialogBehavior");
TRegisteredClass<KDialogBehavior> gOldDialogBehaviorClass("TDialogBehavior");

// Keys of a dialog.
constexpr uint16_t kEnterKey = 3;
constexpr uint16_t kReturnKey = 13;
constexpr uint16_t kEscapeKey = 27;
constexpr uint16_t kTabKey = 9;
constexpr OSType kTabViewId = 'TABV';

// The event a view sends itself when it becomes the target (through the selector: 40).
constexpr int32_t kBecameTargetEvent37 = 37;
constexpr int32_t kBecameTargetEvent40 = 40;

// Gives the event another character for a while; the first one comes back on every exit.
class TOfferedKey {
public:
    // fSaved takes the old character in the initialiser list, before the body overwrites it.
    TOfferedKey(KEvent& event, uint16_t character) : fEvent(event), fSaved(event.fCharacter) {
        fEvent.fCharacter = character;
    }
    ~TOfferedKey() { fEvent.fCharacter = fSaved; }
    TOfferedKey(const TOfferedKey&) = delete;
    TOfferedKey& operator=(const TOfferedKey&) = delete;

private:
    KEvent& fEvent;
    uint16_t fSaved;
};

// Answers kBlankId for null and for an object that is not an event handler.
OSType IdOf(KObject* object) {
    OSType id = kBlankId;
    if (auto* handler = dynamic_cast<KEventHandler*>(object)) handler->GetId(id);
    return id;
}

} // namespace

void FailSilently() {
    Failure(0, kSilentFailureMessage);
}

// KAcceleratorKeyBehavior Definition

bool KAcceleratorKeyBehavior::DoKeyEvent(KEvent& event) {
    const uint16_t key = event.fCharacter;
    // 'b' (98) becomes 98 - 97 + 65 = 66, which is 'B'; digits and other keys stay as they are.
    const uint16_t upper = key >= 'a' && key <= 'z' ? static_cast<uint16_t>(key - 'a' + 'A') : key;
    const bool accelerator = (upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9');
    auto* owner = dynamic_cast<KView*>(GetOwner());
    if (accelerator && owner && owner->IsVisible()) {
        // The views see the upper-case letter; the chain goes on with the key as it came.
        TOfferedKey offered(event, upper);
        if (owner->OfferKey(event)) return true;
    }
    return KBehavior::DoKeyEvent(event);
}

// KDialogBehavior Definition

KDialogBehavior::KDialogBehavior() : KAcceleratorKeyBehavior(kDialogBehaviorId) {}

void KDialogBehavior::ReadFrom(TStream& stream) {
    KAcceleratorKeyBehavior::ReadFrom(stream);
    ReadBoolean(stream, fModal);
    ReadOSType(stream, fDefaultItem);
    ReadOSType(stream, fCancelItem);
}

KView* KDialogBehavior::GetOwnerView() const {
    return dynamic_cast<KView*>(fOwner);
}

// The blank test comes before the search, so an unset item never matches a subview whose own id is
// blank.
KView* KDialogBehavior::FindItemView(OSType item) const {
    KView* owner = GetOwnerView();
    if (!owner || item == kBlankId) return nullptr;
    return owner->FindSubView(item);
}

void KDialogBehavior::PressCancelItem() {
    KView* owner = GetOwnerView();
    KWindow* window = owner ? owner->GetWindow() : nullptr;
    if (KView* cancel = FindItemView(fCancelItem)) {
        // A disabled cancel view swallows the press: the return below runs then too, so the window
        // event is sent only when no view is found.
        if (cancel->IsEnabled()) cancel->HandleEvent(cancel->GetClickMessage(), window, nullptr);
        return;
    }
    if (window) window->HandleEvent(kCancelWithoutViewEvent, window, nullptr);
}

bool KDialogBehavior::DoKeyEvent(KEvent& event) {
    KView* owner = GetOwnerView();
    if (!owner || !owner->IsEnabled()) return KAcceleratorKeyBehavior::DoKeyEvent(event);
    const uint16_t key = event.fCharacter;
    if ((key == kEnterKey || key == kReturnKey) && fDefaultItem != kBlankId) {
        KView* item = FindItemView(fDefaultItem);
        if (item && item->IsEnabled()) {
            item->BecomeTarget();
            item->HandleEvent(item->GetClickMessage(), owner->GetWindow(), nullptr);
        }
        // The key counts as taken even when the item is missing or disabled, so it goes no
        // further.
        return true;
    }
    if (key == kEscapeKey && fCancelItem != kBlankId) {
        PressCancelItem();
        return true;
    }
    return KAcceleratorKeyBehavior::DoKeyEvent(event);
}

bool KDialogBehavior::DoCommandKey(KEvent& event) {
    KView* owner = GetOwnerView();
    // A disabled dialog's Ctrl keys are keys like any other.
    if (!owner || !owner->IsEnabled()) return KAcceleratorKeyBehavior::DoKeyEvent(event);
    const uint16_t key = event.fCharacter;
    if (key == kTabKey) {
        if (KView* tabs = owner->FindSubView(kTabViewId)) tabs->DoKeyEvent(event);
        return true;
    }
    if (key == '.' && fCancelItem != kBlankId) {
        PressCancelItem();
        return true;
    }
    // This calls the accelerator version by name, so a Return or Escape that arrives here presses
    // no item.
    return KAcceleratorKeyBehavior::DoKeyEvent(event);
}

void KDialogBehavior::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    KView* defaultView = FindItemView(fDefaultItem);
    switch (eventNumber) {
    case kControlPressedEvent: {
        if (defaultView) defaultView->BecomeTarget();
        const OSType item = IdOf(source);
        // The blank test matters when no cancel item is set: a source without an id is blank too
        // and would otherwise pass for the cancel item and skip validation. With cancel item
        // 'cncl', a source 'cncl' gives validate false and 'ok  ' gives true.
        DismissDialog(item, !(fCancelItem != kBlankId && item == fCancelItem));
        return;
    }
    case kBecameTargetEvent37:
        if (defaultView) defaultView->HandleEvent(kDefaultItemTargetEvent, source, data);
        return;
    case kBecameTargetEvent40: {
        KApplicationServices* application = GetApplicationServices();
        // Without an application isTarget is false, so the default view still gets its event.
        const bool isTarget = application && application->GetTarget() == defaultView;
        if (defaultView && !isTarget && defaultView != source)
            defaultView->HandleEvent(kDefaultItemSelectorEvent, source, data);
        return;
    }
    default:
        KAcceleratorKeyBehavior::DoEvent(eventNumber, source, data);
        return;
    }
}

void KDialogBehavior::DismissDialog(OSType item, bool validate) {
    KView* owner = GetOwnerView();
    if (!owner) return;
    // A failed validation leaves fDismissed and the item untouched, so a running modal loop goes
    // on.
    if (validate && !owner->ValidateTree()) return;
    fDismissed = true;
    fDismissingItem = item;
}

void KDialogBehavior::Restart() {
    fDismissed = false;
    fDismissingItem = kBlankId;
}

void KDialogBehavior::RunModal() {
    Restart();
    while (!fDismissed) ModalStep();
}

void KDialogBehavior::ModalStep() {
    // RunModal tests the flag before each step, so this branch is for callers that drive the steps
    // themselves. A new behaviour starts out dismissed, so they must call Restart first. The
    // return is needed because FailSilently can come back when no failure frame is installed.
    if (fDismissed) {
        FailSilently();
        return;
    }
    if (KApplication* application = GetApplication()) application->ProcessNextEvent();
}

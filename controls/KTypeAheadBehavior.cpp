// controls/KTypeAheadBehavior.cpp - collecting typed characters into a selection prefix.
#include "controls/KTypeAheadBehavior.h"

#include "foundation/KEvent.h"

bool KTypeAheadBehavior::DoKeyEvent(KEvent& event) {
    const uint16_t character = event.fCharacter;
    if (event.IsAltKeyDown() || event.IsExtraModifierDown() || character < 32 || character > 127)
        return KBehavior::DoKeyEvent(event);
    // Unsigned, so that a wrap of the tick counter does not hold a prefix forever.
    if (event.fTime - fLastKeyTime < fTimeout) {
        fPrefix.AppendChar(character);
    } else {
        fPrefix.SetText("");
        fPrefix.AppendChar(character);
    }
    SelectPrefix(fPrefix);
    fLastKeyTime = event.fTime;
    return true;
}

void KTypeAheadBehavior::SelectPrefix(const TString& prefix) {
    if (auto* owner = dynamic_cast<KTypeAheadOwner*>(GetOwner())) owner->SelectByTypedText(prefix);
}

void KTypeAheadBehavior::SetTimeout(uint32_t ticks) {
    fTimeout = ticks;
}

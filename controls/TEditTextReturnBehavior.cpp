// controls/TEditTextReturnBehavior.cpp - validating and committing a field on Return or Enter.
#include "controls/TEditTextReturnBehavior.h"

#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KView.h"

KView* TEditTextReturnBehavior::FindFocusedField(KView* view) {
    if (!view) return nullptr;
    const OSType key = view->GetTypeKey();
    KApplication* application = GetApplication();
    // The key test also admits subclasses that keep the 'nmbr' stream key, such as unit fields; a
    // view that fails any test still has its subviews searched.
    if ((key == kEditTextTypeKey || key == kEditNumberTypeKey) && application &&
        application->GetTarget() == view && view->IsEnabled())
        return view;
    // Subview indexes start at 1, and the first match ends the whole search.
    for (int32_t index = 1; index <= view->CountSubViews(); ++index)
        if (KView* field = FindFocusedField(view->GetSubView(index))) return field;
    return nullptr;
}

bool TEditTextReturnBehavior::DoKeyEvent(KEvent& event) {
    KView* owner = dynamic_cast<KView*>(GetOwner());
    if (!owner || (event.fCharacter != kReturnKey && event.fCharacter != kEnterKey))
        return KBehavior::DoKeyEvent(event);
    auto* field = dynamic_cast<KEditText*>(FindFocusedField(owner));
    if (!field) return KBehavior::DoKeyEvent(event);

    field->RevealTarget(true);
    // Validation comes before the event, so rejected text is not announced with 1500; returning
    // here without the base call stops the key.
    if (const int16_t error = field->GetValidationError()) {
        field->ReportResignError(error);
        return false;
    }
    if (field->IsModified()) field->DoEvent(kStepFinishedEvent, field, nullptr);
    field->SetSelection(0, field->GetMaxLength(), true);
    // Cleared after the event, so a second Return or a later `TVNumberText::CommitText` does not
    // send 1500 again for unchanged text.
    field->SetModified(false);
    return KBehavior::DoKeyEvent(event);
}

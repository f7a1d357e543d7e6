// shape_editor/AskValueDialog.cpp - the one-value dialog.
#include "shape_editor/AskValueDialog.h"

#include "controls/KEditText.h"
#include "framework/KDialogBehavior.h"
#include "framework/KModalDialog.h"

// Shows value in the field and writes the number back only after OK; any other answer leaves it
// unchanged. Without the field, only the answer is returned.
bool AskValueDialog(int16_t& value) {
    KModalDialog dialog(kAskValueDialogId);
    auto* field = dialog.Find<KEditNumber>(kAskValueFieldId);
    if (field) field->SetNumber(value, false);
    const bool confirmed = dialog.Pose() == kOKItem;
    if (confirmed && field) value = int16_t(field->GetNumber());
    return confirmed;
}

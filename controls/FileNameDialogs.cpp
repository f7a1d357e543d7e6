// controls/FileNameDialogs.cpp - the replace, new-name and retry questions about a file's name.
#include "controls/FileNameDialogs.h"

#include "controls/KEditText.h"
#include "controls/KStaticText.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/KClassicDialog.h"
#include "framework/KDialogBehavior.h"
#include "framework/KFileSpec.h"
#include "framework/KModalDialog.h"

#include <string_view>

namespace {

/// Replaces "^0" of the dialog's 'MESS' text (when it has one) by `text`.
void PutIntoMessage(KModalDialog& dialog, const TString& text) {
    auto* message = dialog.Find<KStaticText>(kFileMessageId);
    if (!message) return;
    const TString15 none;
    TString1023 shown;
    message->GetText(shown);
    ParamTextSubstitute(shown, text, none, none, none);
    message->SetText(shown, false);
}

/// The dialog's name field (-5 when it has none), showing `name` or, when that is empty, item
/// `defaultItem` of the file-name texts, and made the window's target. Answers the field.
KEditText& ShowName(KModalDialog& dialog, const TString& name, int16_t defaultItem, TString& shown) {
    auto* field = dialog.Find<KEditText>(kFileNameFieldId);
    if (!field) Failure(-5, 0);
    if (name.GetByteLength() > 0)
        shown.Assign(name);
    else
        GetIndexedString(shown, kFileNameTexts, defaultItem);
    field->SetText(shown, false);
    dialog.GetWindow().SetTarget(field);
    return *field;
}

/// Poses a dialog with a name field and takes the field's text into `name` when `accept`
/// dismissed it. The dialog's failures are its refusal.
bool AskForName(int16_t viewId, OSType accept, int16_t defaultItem, bool withMessage, TString& name) {
    TFailureFrame frame;
    try {
        KModalDialog dialog(viewId);
        TString255 shown;
        KEditText& field = ShowName(dialog, name, defaultItem, shown);
        if (withMessage) PutIntoMessage(dialog, shown);
        bool accepted = dialog.Pose() == accept;
        if (accepted) {
            TString255 typed;
            field.GetText(typed);
            name.Assign(typed);
        }
        dialog.Close();
        frame.Remove();
        return accepted;
    } catch (const TFailure&) {
        // The question could not be asked or ended by a failure: the caller goes on as refused.
        return false;
    }
}

} // namespace

bool IsUsableFileName(const TString& name) {
    const int32_t length = name.GetByteLength();
    if (length == 0) return false;
    const char* bytes = name.GetText();
    for (int32_t i = 0; i < length; ++i)
        if (bytes[i] == 0) return false;
    // Characters, not bytes: a double-byte character's trail byte may equal a separator.
    for (int32_t i = 0; i < name.GetCharCount(); ++i) {
        const uint16_t code = name.CharAt(i);
        if (code == '/' || code == '\\') return false;
    }
    const std::string_view text(bytes, size_t(length));
    return text != "." && text != "..";
}

OSType AskReplaceFile(const TString& name) {
    TFailureFrame frame;
    try {
        KModalDialog dialog(kReplaceFileDialog);
        PutIntoMessage(dialog, name);
        const OSType answer = dialog.Pose();
        dialog.Close();
        frame.Remove();
        return answer;
    } catch (const TFailure&) {
        // The question could not be asked or ended by a failure: the file is left alone.
        return kReplaceCancelled;
    }
}

bool AskNewName(TString& name) {
    return AskForName(kNewNameDialog, kOKItem, kDefaultNewNameItem, false, name);
}

bool AskRetry(TString& name) {
    return AskForName(kRetryDialog, kRetryItem, kDefaultRetryNameItem, true, name);
}

bool ConfirmTargetName(KFileSpec& file, TString& name) {
    while (file.Exists() && AskReplaceFile(name) != kReplaceItem) {
        // An unusable name is offered again as an empty one, which shows the default name.
        do {
            if (!AskNewName(name)) return false;
            if (!IsUsableFileName(name)) name.SetText("");
        } while (name.GetByteLength() == 0);
        file.SetBaseName(name);
    }
    return true;
}

// formula/FormulaEditor.cpp
#include "formula/FormulaEditor.h"

#include "components/ParamDialog.h"
#include "components/TExternalComponent.h"
#include "components/TParamBlock.h"
#include "components/TResourceGuard.h"
#include "controls/KControl.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "extension_views/TViewParamDialog.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KFileSpec.h"
#include "framework/KViewServer.h"
#include "image_module/TTextDocument.h"

#include <cstring>
#include <initializer_list>
#include <memory>

namespace {

// Edits a component's text formula, in a view or in a modal dialog, and loads or saves it through
// text documents. RunFormulaEditor fills the dialog from the component's parameters, runs it and
// writes the values back only on OK. In the dialog, a popup choice travels through
// TFormulaComponentView::InsertItem into the formula field. When that field loses the target,
// CheckFormula tries the text on the live component, shows the error text it produced and puts the
// old formula back. The dialog keeps a counted reference to the component and hands it to the
// formula view before inserting; TComponentBehavior hands it over on events too.
constexpr int16_t kMissingViewFailure = -5;
constexpr OSType kReturnBehaviorId = 'RetB';
constexpr int32_t kTargetLostEvent = 27;
constexpr int16_t kFormulaDialogTitleItem = 2;

// A text parameter ('c255') read into a buffer of its size that is always terminated, whatever
// the component left there.
void GetTextParam(TParamBlock& params, OSType key, char (&text)[kFormulaErrorSize]) {
    // Cleared first, so a missing parameter or one of an unsuitable size gives an empty string,
    // not stack garbage.
    std::memset(text, 0, sizeof text);
    OSType type;
    int32_t offset;
    // The size is checked before the copy because GetParam gets no buffer length; a larger type
    // would run past the end of text.
    if (!params.FindParam(key, type, offset) || ParamTypeSize(type) > kFormulaErrorSize) return;
    params.GetParam(key, text);
    text[kFormulaErrorSize - 1] = 0;
}

// A 16-bit item number stored as 'shrt' or 'long'; 0 for other types.
int16_t GetItemParam(TParamBlock& params, OSType key) {
    OSType type;
    int32_t offset;
    // A missing parameter also gives 0, which SetPopupItem takes as "leave the popup as it is".
    if (!params.FindParam(key, type, offset)) return 0;
    if (type == 'shrt') {
        int16_t value = 0;
        params.GetParam(key, &value);
        return value;
    }
    if (type == 'long') {
        // Read into a variable of the stored type's width, then narrowed: item 3 stored as 'long'
        // comes back as 3.
        int32_t value = 0;
        params.GetParam(key, &value);
        return static_cast<int16_t>(value);
    }
    return 0;
}

// Puts a component's formula back, and tells the component, on every exit from a trial.
class TFormulaRestorer {
public:
    // Saves the formula as it stands now, so it must be built before the trial text is written.
    // The component is held by plain reference and must outlive this object.
    explicit TFormulaRestorer(TExternalComponent& component) : fComponent(component) {
        GetTextParam(component.GetParams(), kFormulaKey, fSaved);
    }
    // May throw, which a destructor must declare: when no new exception is in flight, a failure
    // from ParametersChanged goes on to the caller.
    ~TFormulaRestorer() noexcept(false) {
        // The parameter goes back before ParametersChanged, so the component reacts to the old
        // formula and not to the trial one. The qualified name calls TParamBlock's own SetParam
        // even if the block's class overrides it.
        fComponent.GetParams().TParamBlock::SetParam(kFormulaKey, fSaved);
        // Compares with the count taken at construction, not with zero. Built at 0 and left
        // normally, 0 > 0 is false and failures pass on; left by a throw, 1 > 0 is true and they
        // are swallowed. An object built during an earlier unwinding starts at 1 and still tells
        // the two cases apart.
        if (std::uncaught_exceptions() > fUncaught) {
            // Already unwinding: a second failure here would end the program; the first one is
            // the one to report.
            TFailureFrame frame;
            try {
                fComponent.ParametersChanged();
                frame.Remove();
            } catch (const TFailure&) {
            }
            return;
        }
        fComponent.ParametersChanged();
    }
    TFormulaRestorer(const TFormulaRestorer&) = delete;
    TFormulaRestorer& operator=(const TFormulaRestorer&) = delete;

private:
    TExternalComponent& fComponent;
    char fSaved[kFormulaErrorSize];
    // Exceptions in flight at construction, the baseline for the destructor's test.
    int fUncaught = std::uncaught_exceptions();
};

// The controls of a view that work by a click while the formula field keeps the target: they
// never ask for the target themselves.
void KeepOffTarget(KView& root, std::initializer_list<OSType> ids) {
    for (OSType id : ids)
        if (auto* control = dynamic_cast<KControl*>(root.FindSubView(id))) control->SetAcceptsFocus(false);
}

void SetPopupItem(KView& root, OSType id, int16_t item) {
    // Item 0 means no stored choice, so the popup keeps its current item.
    if (item == 0) return;
    if (auto* popup = dynamic_cast<KPopupView*>(root.FindSubView(id))) popup->SetCurrentItem(item, false);
}

// Sends the load (item 1) or save (item 2) command of a load/save popup to the formula view.
void RunLoadSaveItem(KView& root, KObject* source, TFormulaComponentView& formulaView) {
    if (KView* disk = root.FindSubView(kDiskIconId)) disk->DrawNow();
    auto* popup = dynamic_cast<KPopupView*>(source);
    // Items count from 1; a source that is no popup gives 0, and neither command is sent.
    const int32_t item = popup ? popup->GetCurrentItem() : 0;
    if (item == 1) formulaView.HandleMenuCommand(kLoadFormulaCommand);
    if (item == 2) formulaView.HandleMenuCommand(kSaveFormulaCommand);
}

} // namespace

// The objects are function-local statics, so later calls construct nothing again.
void RegisterFormulaClasses() {
    // Made, and so registered, by the first call.
    static TRegisteredClass<TEditFormula> sEditFormula("TEditFormula");
    static TRegisteredClass<TFormulaComponentView> sComponentView("TFormulaComponentView");
    static TRegisteredClass<TFormulaWithPopupView> sWithPopup("TFormulaWithPopupView");
    static TRegisteredClass<TFormulaEditorDialog> sDialog("TFormulaEditorDialog");
    static TRegisteredClass<TComponentBehavior> sComponentBehavior("TComponentBehavior");
    static TRegisteredClass<TShaderBehavior> sShaderBehavior("TShaderBehavior");
}

// TEditFormula ------------------------------------------------------------------------------------

int16_t TEditFormula::GetResignError() {
    return 1;
}

// Takes the target back unless the field still has it.
void TEditFormula::ReportResignError(int16_t) {
    if (IsTarget()) return;
    if (KApplicationServices* application = GetApplicationServices()) application->SetTarget(this);
}

// TFormulaComponentView ---------------------------------------------------------------------------

KEditText* TFormulaComponentView::FindFormulaField() {
    // Looks among this view's own subviews first, then in the whole window, so the field may lie
    // outside the view. The result is null when there is no such view or it is not an edit text;
    // callers must test it.
    KView* field = FindSubView(kFormulaKey);
    if (!field)
        if (KWindow* window = GetWindow()) field = window->FindSubView(kFormulaKey);
    return dynamic_cast<KEditText*>(field);
}

void TFormulaComponentView::DoPostCreate(KContentHandler* document) {
    TComponentView::DoPostCreate(document);
    KEditText* field = FindFormulaField();
    if (!field) return;
    // Takes the 'RetB' behavior off the formula field. It is detached before it is deleted, so the
    // field is not left with a pointer to a dead object.
    if (KBehavior* returnKey = field->FindBehavior(kReturnBehaviorId)) {
        field->RemoveBehavior(returnKey);
        delete returnKey;
    }
}

bool TFormulaComponentView::DoMenuCommand(int32_t command) {
    if (command == kLoadFormulaCommand) {
        LoadFormula();
        return true;
    }
    if (command == kSaveFormulaCommand) {
        SaveFormula();
        return true;
    }
    // Commands other than load and save go to the base class, whose answer is passed on.
    return TComponentView::DoMenuCommand(command);
}

void TFormulaComponentView::LoadFormula() {
    KApplication* application = GetApplication();
    if (!application) return;
    TPointerList files;
    // The chosen file specs are the caller's: freed on every exit.
    struct FreeFiles {
        TPointerList& files;
        ~FreeFiles() {
            for (int32_t i = 1; i <= files.Count(); ++i) delete static_cast<KFileSpec*>(files.At(i));
        }
    } freeFiles{files};
    OSType type = kTextFileType;
    // When the dialog answers false, the formula and the field stay as they were.
    if (!application->DoOpenDialog(kLoadFormulaCommand, files, type, nullptr, nullptr, 0)) return;
    auto* file = static_cast<KFileSpec*>(files.At(1));
    if (!file) return;
    files.DeleteAt(1); // the document takes it
    std::unique_ptr<TTextDocument> document(new TTextDocument(file));
    document->ReadFile();
    // The text is copied into fFormula before the document is deleted on the next line.
    fFormula = document->GetText();
    document.reset();
    if (KEditText* field = FindFormulaField()) field->SetText(fFormula, true);
}

void TFormulaComponentView::SaveFormula() {
    // Takes the field's current text, which may be newer than fFormula; without a field, the last
    // known fFormula is saved.
    if (KEditText* field = FindFormulaField()) field->GetText(fFormula);
    std::unique_ptr<TTextDocument> document(new TTextDocument(nullptr));
    document->SetText(fFormula);
    document->SaveFile();
}

// Puts a popup's text at the caret and leaves the caret where typing goes on; the command picks
// the form. Only the start of the selection counts, so selected text is kept, not replaced.
// Without a field nothing happens.
void TFormulaComponentView::InsertItem(const TString& text, int32_t command) {
    KEditText* field = FindFormulaField();
    if (!field) return;
    if (!field->IsTarget())
        if (KApplicationServices* application = GetApplicationServices()) application->SetTarget(field);
    // Refreshes fFormula from the field, so the insertion builds on what the user has typed.
    field->GetText(fFormula);
    int16_t start = 0, end = 0;
    field->GetSelection(start, end);
    const int32_t length = fFormula.GetByteLength();
    // Keeps the position within 0 to length: with 5 bytes of text, -1 becomes 0 and 9 becomes 5.
    const int32_t at = start < 0 ? 0 : (start > length ? length : start);

    // Works on a copy, because the caret sums below need the length of the bare text.
    THeapString inserted(text);
    int32_t caret = 0;
    switch (command) {
    case kInsertNameCommand:
        // At the start of a line the name begins an assignment and gets '='; elsewhere it goes in
        // bare. With at 0, "Cs" becomes "Cs=" and the caret lands at 3, behind the sign.
        if (at == 0 || fFormula.GetText()[at - 1] == '\n') inserted.AppendChar('=');
        caret = at + inserted.GetByteLength();
        break;
    case kInsertFunction1Command:
        for (char c : {'(', ')'}) inserted.AppendChar(c); // AppendChar grows a heap string
        // Between the parentheses: "sin" at 4 gives "sin()" and 4 + 3 + 1 = 8, just after '('.
        caret = at + text.GetByteLength() + 1;
        break;
    case kInsertFunction2Command:
        for (char c : {'(', ',', ')'}) inserted.AppendChar(c);
        // In front of the comma, ready for the first argument: "max" at 0 gives "max(,)" with the
        // caret at 4.
        caret = at + text.GetByteLength() + 1;
        break;
    default:
        // An unknown command leaves the field's text and selection alone.
        return;
    }
    // at counts from 0 and Insert from 1, so at 0 becomes position 1, before the first character.
    fFormula.Insert(inserted, at + 1); // before the 1-based position
    field->SetText(fFormula, true);
    // Set after SetText, since the caret position refers to the new text.
    field->SetSelection(static_cast<int16_t>(caret), static_cast<int16_t>(caret), true);
}

// TFormulaWithPopupView ---------------------------------------------------------------------------

void TFormulaWithPopupView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    KeepOffTarget(*this, {kViewLoadSaveId, kMoreButtonId});
}

void TFormulaWithPopupView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    KView::DoEvent(eventNumber, source, data);
    const OSType id = GetEventSourceId(source);
    const bool loadSave = id == kViewLoadSaveId;
    // The button opens the editor only with this event, while the load/save popup is served on
    // whatever event it sends.
    const bool more = id == kMoreButtonId && eventNumber == kOpenFormulaEditorEvent;
    if (!loadSave && !more) return;
    auto* formulaView = dynamic_cast<TFormulaComponentView*>(FindSubView(kFormulaViewId));
    if (!formulaView) Failure(kMissingViewFailure, 0);
    if (loadSave) return RunLoadSaveItem(*this, source, *formulaView);
    RunFormulaEditor(formulaView->GetComponent(), formulaView);
    // Redraws the whole view, as the editor may have changed the parameters.
    InvalidateAll();
}

// Runs the modal editor on the component; a null component does nothing. view may be null and is
// only refreshed after OK. A failure restores the resources through the guard and goes on to the
// caller.
void RunFormulaEditor(TExternalComponent* component, TComponentView* view) {
    if (!component) return;
    TComponentHold hold(component);
    TResourceGuard guard(component);
    TFailureFrame frame;
    try {
        // 1. The dialog, titled and filled from the parameters.
        std::unique_ptr<KWindow> window(GetViewServer().MakeWindow(kFormulaEditorDialogId, nullptr));
        auto* dialog = dynamic_cast<TFormulaEditorDialog*>(window.get());
        if (!dialog) Failure(kMissingViewFailure, 0);
        window->SetFreeOnClose(false); // deleted here on every path
        TString255 title;
        GetIndexedString(title, kFormulaStringsId, kFormulaDialogTitleItem);
        dialog->SetTitle(title);
        TParamBlock& params = component->GetParams();
        TViewParamDialog controls(*dialog);
        ParamsToDialog(params, controls, Redraw::No);
        // A parameter that is missing or of another type arrives as 0 and leaves its popup alone.
        dialog->SetPopupItems(GetItemParam(params, kOperatorsKey), GetItemParam(params, kInputsKey),
                              GetItemParam(params, kOutputsKey));
        // Must come before the modal run: CheckFormula and the popup handling use the dialog's
        // component while it is open.
        dialog->SetComponent(component);
        dialog->BecomeTarget();

        // 2. Modal; 'ok  ' applies the dialog's values.
        if (dialog->PoseModally() == kOKItem) {
            component->SetParamsFromDialog(controls);
            if (view) view->ParamsToControls(true);
        }
        dialog->Dismiss();
        window.reset();
        frame.Remove();
    } catch (const TFailure&) {
        guard.Restore(); // the resources come back before the failure goes on
        throw;
    }
}

// TFormulaEditorDialog ----------------------------------------------------------------------------

TFormulaEditorDialog::~TFormulaEditorDialog() {
    // Gives back the reference taken in SetComponent.
    if (fComponent) fComponent->Release();
    fComponent = nullptr;
}

void TFormulaEditorDialog::DoPostCreate(KContentHandler* document) {
    KStdDialog::DoPostCreate(document);
    KeepOffTarget(*this, {kOperatorsKey, kInputsKey, kOutputsKey, kDialogLoadSaveId, kOKItem, kCancelItem});
}

void TFormulaEditorDialog::SetComponent(TExternalComponent* component) {
    if (component == fComponent) return;
    // The new component is retained before the old one is released; the other way round, releasing
    // the old one could destroy a new one that only it kept alive.
    if (component) component->AddRef();
    TExternalComponent* old = fComponent;
    fComponent = component;
    if (old) old->Release();
}

void TFormulaEditorDialog::SetPopupItems(int16_t op, int16_t in, int16_t out) {
    // The items are remembered even when 0, though a 0 does not touch the popup.
    fOperatorItem = op;
    fInputItem = in;
    fOutputItem = out;
    SetPopupItem(*this, kOperatorsKey, op);
    SetPopupItem(*this, kInputsKey, in);
    SetPopupItem(*this, kOutputsKey, out);
}

void TFormulaEditorDialog::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    KStdDialog::DoEvent(eventNumber, source, data);
    const OSType id = GetEventSourceId(source);
    auto* formulaView = dynamic_cast<TFormulaComponentView*>(FindSubView(kFormulaViewId));
    if (id == kOperatorsKey || id == kInputsKey || id == kOutputsKey) {
        auto* popup = dynamic_cast<KPopupView*>(source);
        const int32_t item = popup ? popup->GetCurrentItem() : 0;
        if (item == 0 || !formulaView) return;
        // The formula view gets the dialog's component before the text goes in.
        formulaView->SetComponent(fComponent);
        TString255 text;
        popup->GetItemText(static_cast<int16_t>(item), text);
        // The item's text is what is inserted, and its command tells InsertItem whether it is a
        // name or a function of one or two arguments.
        formulaView->InsertItem(text, popup->GetItemCommand(item));
        if (KEditText* field = formulaView->FindFormulaField())
            if (KApplicationServices* application = GetApplicationServices()) application->SetTarget(field);
        return;
    }
    if (id == kDialogLoadSaveId) {
        if (formulaView) RunLoadSaveItem(*this, source, *formulaView);
        return;
    }
    if (id == kFormulaKey && eventNumber == kTargetLostEvent) {
        auto* field = dynamic_cast<KEditText*>(source);
        if (!field) return;
        THeapString formula;
        field->GetText(formula);
        CheckFormula(formula);
    }
}

// Tries the formula on the live component and shows the error text that results. Only a 'c255'
// formula parameter is tried; without a component or such a parameter the error display stays
// unchanged.
void TFormulaEditorDialog::CheckFormula(const TString& formula) {
    if (!fComponent) return;
    TComponentHold hold(fComponent);
    TParamBlock& params = fComponent->GetParams();
    OSType type;
    int32_t offset;
    if (!params.FindParam(kFormulaKey, type, offset) || type != 'c255') return;
    char error[kFormulaErrorSize];
    {
        // The inner block sets the restorer's lifetime: the old formula is back before the error
        // is displayed, and also when ParametersChanged fails.
        TFormulaRestorer restorer(*fComponent);
        char trial[kFormulaErrorSize] = {};
        // The array starts zeroed and one byte is left out of the copy, so the trial text is
        // terminated even when a long formula is cut.
        std::strncpy(trial, formula.GetText(), kFormulaErrorSize - 1);
        params.TParamBlock::SetParam(kFormulaKey, trial);
        fComponent->ParametersChanged();
        // Read before the block ends, because the restorer calls ParametersChanged again and the
        // component may then rewrite its error text. A missing error parameter gives an empty
        // string, which clears the display.
        GetTextParam(params, kFormulaErrorKey, error);
    }
    if (auto* errorText = dynamic_cast<KStaticText*>(FindSubView(kFormulaErrorKey)))
        errorText->SetText(TString255(error), true);
}

// TComponentBehavior ------------------------------------------------------------------------------

void TComponentBehavior::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    auto* owner = dynamic_cast<KView*>(GetOwner());
    if (owner)
        if (auto* formulaView = dynamic_cast<TComponentView*>(owner->FindSubView(kFormulaViewId))) {
            TExternalComponent* component = nullptr;
            if (auto* dialog = dynamic_cast<TFormulaEditorDialog*>(owner))
                component = dialog->GetComponent();
            else if (auto* componentView = dynamic_cast<TComponentView*>(owner))
                component = componentView->GetComponent();
            formulaView->SetComponent(component);
        }
    KBehavior::DoEvent(eventNumber, source, data);
}

// formula/FormulaEditor.h - the formula editor: the views and the dialog through which
// components that carry their behaviour as a text formula (parameter 'form') are edited.
//
// The formula field keeps the keyboard target while popups are used; the formula component view
// connects the field to the component, inserts popup items into the formula and loads and saves
// it as a text file (commands 5120 and 5121); the compact formula view of component dialogs
// opens the editor dialog ('View' 9131) from its 'MORE' button. The formula text passes through
// unchanged: parsing it and reporting errors ('erro') is the component's work. The formula and
// error parameters are 'c255' texts. Main thread only.
#pragma once

#include "controls/KEditText.h"
#include "extension_views/TComponentView.h"
#include "foundation/KBehavior.h"
#include "foundation/TString.h"
#include "framework/KStdDialog.h"

#include <cstdint>

class TExternalComponent;

/// Parameter keys and view ids.
constexpr OSType kFormulaKey = 'form';
constexpr OSType kFormulaErrorKey = 'erro';
constexpr OSType kOperatorsKey = 'OP  ';
constexpr OSType kInputsKey = 'IN  ';
constexpr OSType kOutputsKey = 'OUT ';
constexpr OSType kFormulaViewId = 'COMP';
constexpr OSType kDialogLoadSaveId = 'DIO ';
constexpr OSType kViewLoadSaveId = 'HPOP';
constexpr OSType kDiskIconId = 'disk';
constexpr OSType kMoreButtonId = 'MORE';
/// The commands of insertion popup items: a name (an output gets "=" at a line start), a
/// function of one argument, a function of two.
constexpr int32_t kInsertNameCommand = 9800;
constexpr int32_t kInsertFunction1Command = 9801;
constexpr int32_t kInsertFunction2Command = 9802;
/// The event of the 'MORE' button, the editor dialog and its strings (item 2: the title).
constexpr int32_t kOpenFormulaEditorEvent = 2600;
constexpr int16_t kFormulaEditorDialogId = 9131;
constexpr int16_t kFormulaStringsId = 2600;
/// The size of the error text read from a component, terminator included.
constexpr int32_t kFormulaErrorSize = 256;

/// Registers the six classes of the formula editor; later calls do nothing.
void RegisterFormulaClasses();

/// The formula field. Registered as "TEditFormula".
class TEditFormula : public KEditText {
public:
    /// Always 1: the field objects to giving up the target.
    int16_t GetResignError() override;
    /// Makes the field the application's target again, silently.
    void ReportResignError(int16_t error) override;
};

/// The view that connects the formula field ('form', in its tree or else in its window) to the
/// component. Registered as "TFormulaComponentView".
class TFormulaComponentView : public TComponentView {
public:
    /// The base's, then Return types a line break in 'form' (its 'RetB' behaviour is removed).
    void DoPostCreate(KContentHandler* document) override;
    /// 5120 `LoadFormula`, 5121 `SaveFormula`; others go to the base.
    bool DoMenuCommand(int32_t command) override;

    /// The open dialog of command 5120; a chosen file's text becomes the field's text.
    virtual void LoadFormula();
    /// The field's text is saved as a text file through the save dialog of command 5121.
    virtual void SaveFormula();
    /// Inserts `text` at the field's selection start by `command` (9800 name, 9801 and 9802
    /// functions; others insert nothing) and places the caret; the field becomes the target.
    virtual void InsertItem(const TString& text, int32_t command);

    /// The 'form' field; null when there is none.
    KEditText* FindFormulaField();
    const THeapString& GetFormula() const { return fFormula; }

private:
    THeapString fFormula;
};

/// The compact formula view of component dialogs: load/save popup 'HPOP' and the 'MORE'
/// button. Registered as "TFormulaWithPopupView".
class TFormulaWithPopupView : public KView {
public:
    /// The base's, then 'HPOP' and 'MORE' no longer take the target on a click, as in the
    /// editor dialog: the formula field refuses to give it up.
    void DoPostCreate(KContentHandler* document) override;
    /// After the base: 'HPOP' loads (item 1) or saves (item 2) through 'COMP'; 'MORE' with 2600
    /// opens the editor dialog for 'COMP''s component. -5 when 'COMP' is missing.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
};

/// The formula editor dialog ('View' 9131). Registered as "TFormulaEditorDialog".
class TFormulaEditorDialog : public KStdDialog {
public:
    /// Releases the component.
    ~TFormulaEditorDialog() override;

    /// The base's, then the popups and push buttons no longer take the target on a click: the
    /// formula field refuses to give it up, and a click on a view that asks for it is dropped.
    void DoPostCreate(KContentHandler* document) override;

    /// Holds one reference on `component` (null: none), releasing the old one.
    virtual void SetComponent(TExternalComponent* component);
    /// Stores the items; each nonzero one becomes its popup's current item.
    virtual void SetPopupItems(int16_t op, int16_t in, int16_t out);
    /// Insertion from 'OP  ', 'IN  ', 'OUT '; load/save from 'DIO '; the component's error for
    /// the typed formula when 'form' stops being the target (event 27).
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    TExternalComponent* GetComponent() const { return fComponent; }
    int16_t GetOperatorItem() const { return fOperatorItem; }
    int16_t GetInputItem() const { return fInputItem; }
    int16_t GetOutputItem() const { return fOutputItem; }

private:
    /// Tries `formula` on the component and shows its error; the component's own formula is put
    /// back (and the component told) on every exit.
    void CheckFormula(const TString& formula);

    TExternalComponent* fComponent = nullptr; ///< one reference held
    int16_t fOperatorItem = 0;
    int16_t fInputItem = 0;
    int16_t fOutputItem = 0;
};

/// Gives the owner's 'COMP' subview the owner's component on every event. Registered as
/// "TComponentBehavior"; `TShaderBehavior` behaves the same.
class TComponentBehavior : public KBehavior {
public:
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
};

/// Registered as "TShaderBehavior".
class TShaderBehavior : public TComponentBehavior {};

/// Runs the editor dialog for `component` under its resource guard: filled from its parameters,
/// 'ok  ' copies the dialog into them (one `ParametersChanged`) and refills `view`'s controls.
/// The resources are restored on every exit; a failure is raised again afterwards.
void RunFormulaEditor(TExternalComponent* component, TComponentView* view);

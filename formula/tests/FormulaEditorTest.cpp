// The formula editor on the Win32 platform over the virtual screen: items inserted into the
// formula by their commands, the formula field keeping the target, Return typing a line break,
// and the editor dialog ('View' 9131) with a test formula component whose `ParametersChanged`
// reports "syntax error" for unbalanced parentheses: the trial formula never stays in the
// component, even when the component fails; 'ok  ' applies the dialog once, cancel nothing. A
// screen dump of the dialog (FormulaEditorDialog.png, and FormulaEditorAfterPopupClick.png after
// clicks on the popups) is left beside the test's temporary files.
#include "formula/FormulaEditor.h"

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TParamBlock.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "extension_api/tests/ParameterDialogScreen.h"
#include "foundation/Failure.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/win32/KWinControlPeer.h"
#include "platform/win32/KWinEvent.h"
#include "platform/com/ComTypes.h"
#include "shading/ShaderComponents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace FormulaEditorTestFile {

namespace {

using parameter_dialog_test::TParameterDialogScreen;

constexpr uint32_t kFormulaTestFamily = 'ftst';
constexpr uint32_t kFormulaTestComponent = 'frml';
constexpr int16_t kFormulaTestMap = 9190; // tests/FormulaTest.r
constexpr int16_t kCompactFormulaView = 9132;

// The plug-in object of the test component: its parameters lie right after its table pointer.
class TFormulaObject final : public IUnknown {
public:
    // Refuses each interface asked for, and clears the caller's pointer first so that no stale
    // value is left beside the error result.
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++fCount; }
    // The new count is copied to a local because `delete this` ends the life of `fCount`; reading
    // the field for the return value afterwards would touch freed memory.
    ULONG Release() override {
        const ULONG left = --fCount;
        if (left == 0) delete this;
        return left;
    }

private:
    // Declared before `fCount` so that the count does not come between the table pointer and the
    // parameters. The bytes start at zero, so a text that was not set reads as empty and an item
    // as 0.
    alignas(8) uint8_t fParameters[1024] = {};
    // Starts at 1 for the creator's own reference: one `Release` without an `AddRef` deletes the
    // object.
    ULONG fCount = 1;
};

// The formula component of the tests: its error is "syntax error" while the parentheses of the
// formula do not balance. It counts the calls and raises -1 on demand.
class TFormulaTestComponent final : public TExternalComponent {
public:
    // Checks the formula and writes the result back into the error parameter. The call is counted
    // before it can raise, so `changes` includes failed calls.
    void ParametersChanged() override {
        ++changes;
        // Raised before any parameter is read or written: a failing call leaves the formula and
        // the error text as they were.
        if (raise) Failure(-1, 0);
        char formula[256] = {};
        GetParams().GetParam(kFormulaKey, formula);
        int depth = 0;
        // The scan stops as soon as the depth goes below zero, so a closing parenthesis that comes
        // too early counts as an error even if a later one would even it out: "a)(b" stops at -1,
        // "(a+b" ends at 1, "sin(x)" ends at 0.
        for (const char* c = formula; *c && depth >= 0; ++c) depth += *c == '(' ? 1 : *c == ')' ? -1 : 0;
        char error[256] = {};
        if (depth != 0) std::strcpy(error, "syntax error");
        // Written for a good formula too: the empty text then replaces the message of an earlier
        // bad one.
        GetParams().TParamBlock::SetParam(kFormulaErrorKey, error); // without telling itself again
    }

    int changes = 0;
    bool raise = false;
};

// Each component gets a plug-in object of its own, so no two test components share parameter
// values.
TExternalComponent* NewFormulaTestComponent(TComponentInfo*) {
    auto* component = new TFormulaTestComponent;
    component->SetPlugInObject(new TFormulaObject);
    return component;
}

// Gives "(missing)" for a null view or one that is not a text, so that a comparison fails with a
// readable message instead of a crash. Edit fields pass the cast as well.
std::string TextOf(KView* view) {
    auto* text = dynamic_cast<KStaticText*>(view);
    if (!text) return "(missing)";
    THeapString value;
    text->GetText(value);
    return value.GetText();
}

class FormulaEditorTest : public testing::Test {
protected:
    // The order matters: the registrar must be in place before `RegisterShaderComponents` calls
    // it, the family must exist before the component is added to it, and the component must be
    // listed before it can be found and created.
    void SetUp() override {
        SetFormulaClassRegistrar(&RegisterFormulaClasses);
        fRegistry = CreateComponentRegistry();
        RegisterShaderComponents(*fRegistry); // registers the formula classes second
        fRegistry->RegisterFamily("Formula test", kFormulaTestFamily, nullptr, nullptr, kNoComponent, nullptr);
        fRegistry->AddBuiltInComponent(kFormulaTestFamily, "Formula", kFormulaTestComponent, &NewFormulaTestComponent,
                                       nullptr, nullptr, 0);
        fRegistry->FindComponent(kFormulaTestFamily, kFormulaTestComponent)->SetResourceID(kFormulaTestMap);
        // The cast holds because `NewFormulaTestComponent`, registered above for this component,
        // makes no other type.
        fComponent = static_cast<TFormulaTestComponent*>(
            fRegistry->NewComponent(kFormulaTestFamily, kFormulaTestComponent));
        ASSERT_NE(nullptr, fComponent);
        SetFormula("out=1");
        // Cleared last, so that a test counts only the calls it causes itself and none from the
        // creation.
        fComponent->changes = 0;
    }
    // The window goes first because its dialog holds a reference on the component; then the
    // fixture drops its own, and only then does the registry go. `fComponent` is null here when
    // the assertion in `SetUp` failed.
    void TearDown() override {
        fWindow.reset();
        if (fComponent) fComponent->Release();
        DeleteComponentRegistry();
        SetFormulaClassRegistrar(nullptr);
    }

    /// The component's formula, set without telling it.
    void SetFormula(const char* formula) {
        char text[256] = {};
        // At most 255 characters are copied into the 256 zeroed bytes, so a longer formula is cut
        // and the text still ends with a zero.
        std::strncpy(text, formula, 255);
        fComponent->GetParams().TParamBlock::SetParam(kFormulaKey, text);
    }
    std::string Param(OSType key) {
        char text[256] = {};
        fComponent->GetParams().GetParam(key, text);
        return text;
    }
    int16_t ItemParam(OSType key) {
        int16_t item = 0;
        fComponent->GetParams().GetParam(key, &item);
        return item;
    }
    // Like `SetFormula` it goes to the base class's `SetParam`, so the component is not told and
    // `changes` stays as it is.
    void SetItemParam(OSType key, int16_t item) { fComponent->GetParams().TParamBlock::SetParam(key, &item); }

    /// Dialog 9131 shown as posed, without its modal loop, showing the component.
    TFormulaEditorDialog& ShowDialog() {
        fWindow.reset(GetViewServer().MakeWindow(kFormulaEditorDialogId, nullptr));
        auto* dialog = dynamic_cast<TFormulaEditorDialog*>(fWindow.get());
        EXPECT_NE(nullptr, dialog);
        // `fWindow` owns the window; closing it must not free it as well, or the `unique_ptr`
        // would delete it a second time.
        fWindow->SetFreeOnClose(false);
        // Only the component is handed over: the field and the popups are not filled from its
        // parameters here, which is why tests set the field's text themselves.
        dialog->SetComponent(fComponent);
        fWindow->ShowDialog();
        winapi::testing::RunUntilIdle();
        return *dialog;
    }
    // Looks in the window `ShowDialog` made, so that must have been called first; the same holds
    // for `FormulaView` and `Popup`.
    KEditText& Field() {
        auto* field = dynamic_cast<KEditText*>(fWindow->FindSubView(kFormulaKey));
        EXPECT_NE(nullptr, field);
        return *field;
    }
    TFormulaComponentView& FormulaView() {
        auto* view = dynamic_cast<TFormulaComponentView*>(fWindow->FindSubView(kFormulaViewId));
        EXPECT_NE(nullptr, view);
        return *view;
    }
    KPopupView& Popup(OSType id) {
        auto* popup = dynamic_cast<KPopupView*>(fWindow->FindSubView(id));
        EXPECT_NE(nullptr, popup);
        return *popup;
    }
    /// Scripts the user's choice of `item` from the popup `id`: a click on the popup opens its
    /// list below the field, a click on the item's line chooses it.
    static void ClickPopupItem(KWindow& dialog, OSType id, int item) {
        auto* popup = dynamic_cast<KPopupView*>(dialog.FindSubView(id));
        ASSERT_NE(nullptr, popup);
        auto* peer = dynamic_cast<KWinControlPeer*>(popup->GetPeer());
        ASSERT_NE(nullptr, peer);
        HWND combo = peer->GetControlWindow();
        RECT field{}; // where the field waits between uses; it takes the view's top left when used
        GetWindowRect(combo, &field);
        // With 0 as its argument the message gives the height of a line in the list. Zero or less
        // would put the clicks for all items on the same spot, hence the check that follows.
        const int lineHeight = int(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
        ASSERT_GT(lineHeight, 0);
        const Rect32 extent = popup->CalcExtent();
        const POINT middle = TParameterDialogScreen::Middle(*popup);
        // Only the field's height is taken from its rectangle, since its place changes when it is
        // used; the view's middle gives the top. With the middle at 100, a view 20 high and a
        // field 22 high, the list starts at 100 - 10 + 22 = 112.
        const int listTop = middle.y - (extent.bottom - extent.top) / 2 + (field.bottom - field.top);
        TParameterDialogScreen::ClickOn(dialog, id);
        winapi::testing::Click(middle.x, listTop + 1 + (item - 1) * lineHeight + lineHeight / 2);
    }

    // Declared first, so the screen is built before the other members and destroyed after them.
    TParameterDialogScreen fScreen;
    TComponentRegistry* fRegistry = nullptr;
    TFormulaTestComponent* fComponent = nullptr; // one reference held
    std::unique_ptr<KWindow> fWindow;
};

} // namespace

TEST_F(FormulaEditorTest, InsertingAnItemPlacesItsTextAndTheCaretByItsCommand) {
    ShowDialog();
    // Carets count characters from 0. In "a\nb" caret 2 lies just after the break, so "y" starts a
    // line and gets its "=", leaving the caret at 4; in "a+b" caret 1 is inside a line and "x"
    // goes in bare. "sin(" inserted at 2 puts the caret at 6, between the parentheses; "max(" at 0
    // puts it at 4, before the comma. The last row's command inserts nothing and leaves text and
    // caret alone.
    const struct Case {
        const char* before;
        int16_t caret;
        const char* item;
        int32_t command;
        const char* after;
        int16_t caretAfter;
    } cases[] = {
        {"", 0, "out", kInsertNameCommand, "out=", 4},
        {"a+b", 1, "x", kInsertNameCommand, "ax+b", 2},
        {"a\nb", 2, "y", kInsertNameCommand, "a\ny=b", 4},
        {"", 0, "sin", kInsertFunction1Command, "sin()", 4},
        {"1+", 2, "sin", kInsertFunction1Command, "1+sin()", 6},
        {"", 0, "max", kInsertFunction2Command, "max(,)", 4},
        {"a+b", 1, "x", 5120, "a+b", 1},
    };
    KEditText& field = Field();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.item);
        field.SetText(TString255(c.before), false);
        fScreen.Application().SetTarget(&field);
        // Set after the text, because the position refers to the new text of this case.
        field.SetSelection(c.caret, c.caret, false);
        FormulaView().InsertItem(TString255(c.item), c.command);
        EXPECT_EQ(c.after, TextOf(&field));
        // Start values that no caret can have: the checks fail if `GetSelection` writes nothing.
        int16_t start = -1, end = -1;
        field.GetSelection(start, end);
        EXPECT_EQ(c.caretAfter, start);
        EXPECT_EQ(c.caretAfter, end);
        EXPECT_TRUE(field.IsTarget());
    }
}

TEST_F(FormulaEditorTest, TheFormulaFieldKeepsTheTargetUnlessItIsMovedDirectly) {
    TFormulaEditorDialog& dialog = ShowDialog();
    KEditText& field = Field();
    fScreen.Application().SetTarget(&field);
    KPopupView& outputs = Popup(kOutputsKey);

    // `BecomeTarget` asks the present target first, and the field's `GetResignError` answers 1, so
    // the popup does not get it.
    EXPECT_FALSE(outputs.BecomeTarget()) << "asking the field to resign is refused";
    EXPECT_TRUE(field.IsTarget());
    EXPECT_TRUE(fScreen.Application().GetTarget() == &field);

    // Choosing an output inserts it and leaves the caret in the field.
    field.SetText(TString255(""), false);
    fScreen.Application().SetTarget(&field);
    // The item is set before the event is sent by hand: the event carries no data, so the chosen
    // item has to be read from the popup.
    outputs.SetCurrentItem(1, false); // "out"
    outputs.DoEvent(kPopupMessage, &outputs, nullptr);
    EXPECT_EQ("out=", TextOf(&field));
    EXPECT_TRUE(field.IsTarget());
    EXPECT_EQ(fComponent, FormulaView().GetComponent()) << "the formula view shows the dialog's component";

    // `SetTarget` on the application does not ask the field to resign, which is why this succeeds
    // where `BecomeTarget` was refused.
    fScreen.Application().SetTarget(&dialog);
    EXPECT_FALSE(field.IsTarget()) << "a direct change moves the target";
}

TEST_F(FormulaEditorTest, ClickingAnInsertionPopupInsertsItsItemAndLeavesTheCaretInTheFormula) {
    TFormulaEditorDialog& dialog = ShowDialog();
    KEditText& field = Field();
    // The rows build on one another: the text is emptied once before the loop, and each click
    // inserts at the caret the row before left. "red=" leaves it at 4, "sin(" moves it to 8, "x"
    // to 9 and "min(" to 13, before the comma. Changing the order or a row changes all later
    // results.
    const struct Case {
        OSType popup;
        int item;
        const char* after;
        int16_t caret;
    } cases[] = {
        {kOutputsKey, 2, "red=", 4},       // a name at the start of the formula
        {kOperatorsKey, 5, "red=sin()", 8}, // a function of one argument, caret inside
        {kInputsKey, 1, "red=sin(x)", 9},   // a name inside a line
        {kOperatorsKey, 9, "red=sin(xmin(,))", 13}, // of two arguments
    };
    field.SetText(TString255(""), false);
    fScreen.Application().SetTarget(&field);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        ClickPopupItem(dialog, c.popup, c.item);
        // The clicks are worked off before anything is compared.
        winapi::testing::RunUntilIdle();
        EXPECT_EQ(c.item, Popup(c.popup).GetCurrentItem());
        EXPECT_EQ(c.after, TextOf(&field));
        int16_t start = -1, end = -1;
        field.GetSelection(start, end);
        EXPECT_EQ(c.caret, start);
        EXPECT_EQ(c.caret, end);
        EXPECT_TRUE(fScreen.Application().GetTarget() == &field) << "the caret stays in the formula";
    }
    TParameterDialogScreen::DumpScreen(dialog, "FormulaEditorAfterPopupClick.png");
}

TEST_F(FormulaEditorTest, TheCompactViewsPopupAndMoreButtonLeaveTheTargetToTheFormula) {
    // A click on a view that asks for the target is dropped while the formula field refuses to
    // give it up: the compact view's own controls must not ask for it.
    std::unique_ptr<KView> compact(GetViewServer().MakeViewTree(nullptr, nullptr, kCompactFormulaView, {0, 0}, true));
    ASSERT_NE(nullptr, compact);
    for (const OSType id : {kViewLoadSaveId, kMoreButtonId}) {
        KView* control = compact->FindSubView(id);
        ASSERT_NE(nullptr, control);
        // `DoPostCreate` of the compact view has switched this off for both controls by the time
        // the tree is returned.
        EXPECT_FALSE(control->CanBeTarget()) << std::string(reinterpret_cast<const char*>(&id), 4);
    }
}

TEST_F(FormulaEditorTest, ReturnTypesALineBreakInTheFormula) {
    // The compact view of component dialogs: the field lies inside the formula view.
    std::unique_ptr<KView> compact(GetViewServer().MakeViewTree(nullptr, nullptr, kCompactFormulaView, {0, 0}, true));
    ASSERT_NE(nullptr, dynamic_cast<TFormulaWithPopupView*>(compact.get()));
    KView* compactField = compact->FindSubView(kFormulaKey);
    ASSERT_NE(nullptr, compactField);
    // The behaviour is gone because the formula view's `DoPostCreate` removed it, here from a
    // field in its own tree and below from one it finds through the window.
    EXPECT_EQ(nullptr, compactField->FindBehavior('RetB')) << "Return is not the default button's";

    // The dialog: the field lies beside the formula view.
    ShowDialog();
    KEditText& field = Field();
    EXPECT_EQ(nullptr, field.FindBehavior('RetB'));
    field.SetText(TString255("a"), false);
    fScreen.Application().SetTarget(&field);
    // The caret goes behind the "a", where the break is to be typed.
    field.SetSelection(1, 1, false);
    // Return as the platform makes it from WM_CHAR.
    auto* native = static_cast<HWND>(fWindow->GetWindowPeer()->GetNativeWindowData());
    std::unique_ptr<KWinEvent> key(new KWinEvent(MSG{native, WM_CHAR, WPARAM(13), 1, 0, {}}, false));
    key->fCharacter = 13;
    // Handed straight to the field without the message loop, so that the field and its behaviours
    // alone decide what Return does.
    field.HandleKeyEvent(*key);
    const std::string text = TextOf(&field);
    EXPECT_NE(std::string::npos, text.find('\n')) << text;
    EXPECT_TRUE(fWindow->IsShown()) << "the dialog is still up";
}

TEST_F(FormulaEditorTest, LeavingTheFieldShowsTheComponentsErrorWhileTheComponentKeepsItsFormula) {
    TFormulaEditorDialog& dialog = ShowDialog();
    KEditText& field = Field();
    fScreen.Application().SetTarget(&field);
    field.SetText(TString255("(a+b"), false);
    // Moving the target away makes the dialog try the typed text on the component, show the error
    // it reports and then put the component's own formula back.
    fScreen.Application().SetTarget(&dialog); // the field stops being the target: event 27

    EXPECT_EQ("syntax error", TextOf(fWindow->FindSubView(kFormulaErrorKey)));
    EXPECT_EQ("out=1", Param(kFormulaKey)) << "the trial formula was put back";
    EXPECT_EQ("", Param(kFormulaErrorKey)) << "and the component told again";
    // One call for the trial formula and one after the old formula was put back. The second, with
    // the balanced "out=1", empties the error parameter, while the dialog still shows the text
    // read after the first.
    EXPECT_EQ(2, fComponent->changes);
    TParameterDialogScreen::DumpScreen(dialog, "FormulaEditorDialog.png");
}

TEST_F(FormulaEditorTest, AComponentThatFailsDuringTheCheckGetsItsFormulaBack) {
    TFormulaEditorDialog& dialog = ShowDialog();
    KEditText& field = Field();
    fScreen.Application().SetTarget(&field);
    field.SetText(TString255("(a+b"), false);
    fComponent->raise = true;
    // Event 27 is sent directly instead of by moving the target, so that the failure comes
    // straight out of `DoEvent` to the catching helper. `raise` is still set when the component is
    // told of its old formula, so that call fails too, and the formula must be back all the same.
    const auto raised = CatchRaisedFailure([&] { dialog.DoEvent(27, &field, nullptr); });
    // Switched off before the checks and `TearDown`, so that no later call into the component
    // raises.
    fComponent->raise = false;
    ASSERT_TRUE(raised.has_value()) << "the failure is raised again";
    EXPECT_EQ(-1, raised->Number());
    EXPECT_EQ("out=1", Param(kFormulaKey));
}

TEST_F(FormulaEditorTest, OkAppliesTheDialogOnceAndCancelLeavesTheComponentAlone) {
    SetItemParam(kOperatorsKey, 3);
    SetItemParam(kInputsKey, 2);
    SetItemParam(kOutputsKey, 4);
    // Cancel comes first because it expects the formula still to be "out=1"; the pass with 'ok  '
    // replaces it.
    for (const OSType ending : {OSType('cncl'), OSType('ok  ')}) {
        SCOPED_TRACE(ending == 'ok  ' ? "ok" : "cancel");
        fComponent->changes = 0;
        int32_t shown[3] = {};
        std::string title;
        // Set up before `RunFormulaEditor`, which returns only once the dialog has ended: the
        // function runs in between and reads, edits and dismisses the dialog. The locals it
        // captures by reference are still alive then.
        fScreen.WhenTheDialogIsUp([&](KWindow& dialog) {
            int i = 0;
            for (OSType id : {kOperatorsKey, kInputsKey, kOutputsKey})
                shown[i++] = dynamic_cast<KPopupView&>(*dialog.FindSubView(id)).GetCurrentItem();
            TString255 text;
            dialog.GetTitle(text);
            title = text.GetText();
            dynamic_cast<KEditText&>(*dialog.FindSubView(kFormulaKey)).SetText(TString255("out=sin(x)"), false);
            dialog.DismissDialog(ending, false);
        });
        // No view is given, so there are no controls to refill after 'ok  '.
        RunFormulaEditor(fComponent, nullptr);
        EXPECT_EQ(3, shown[0]);
        EXPECT_EQ(2, shown[1]);
        EXPECT_EQ(4, shown[2]);
        EXPECT_EQ("Formula Editor", title);
        if (ending == 'ok  ') {
            EXPECT_EQ("out=sin(x)", Param(kFormulaKey));
            // The formula and the popup items are stored together and the component is told once,
            // not once for each parameter.
            EXPECT_EQ(1, fComponent->changes);
        } else {
            EXPECT_EQ("out=1", Param(kFormulaKey));
            EXPECT_EQ(0, fComponent->changes);
        }
        EXPECT_EQ(3, ItemParam(kOperatorsKey));
        EXPECT_EQ(nullptr, fScreen.Application().GetFrontModalWindow());
    }
}

TEST_F(FormulaEditorTest, AClickOnOkOrCancelIsNotDroppedWhileTheFormulaFieldIsTheTarget) {
    TFormulaEditorDialog& dialog = ShowDialog();
    KDialogBehavior* behavior = dialog.GetDialogBehavior();
    ASSERT_NE(nullptr, behavior);
    for (const OSType ending : {OSType('cncl'), OSType('ok  ')}) {
        SCOPED_TRACE(ending == 'ok  ' ? "ok" : "cancel");
        fScreen.Application().SetTarget(&Field());
        // Both passes use the same dialog; this clears the dismissal of the first, so that
        // `IsDismissed` speaks for the click that follows.
        behavior->Restart();
        TParameterDialogScreen::ClickOn(dialog, ending);
        winapi::testing::RunUntilIdle();
        EXPECT_TRUE(behavior->IsDismissed());
        EXPECT_EQ(ending, behavior->GetDismissingItem());
    }
}

TEST_F(FormulaEditorTest, ClicksOnOkAndCancelEndTheDialogWhileTheFormulaFieldIsTheTarget) {
    // Here too cancel goes first, while the component still has "out=1". Unlike the test above,
    // this one runs the whole modal dialog, with the parameters copied in and out.
    for (const OSType ending : {OSType('cncl'), OSType('ok  ')}) {
        SCOPED_TRACE(ending == 'ok  ' ? "ok" : "cancel");
        fScreen.WhenTheDialogIsUp([&](KWindow& dialog) {
            dynamic_cast<KEditText&>(*dialog.FindSubView(kFormulaKey)).SetText(TString255(""), false);
            TParameterDialogScreen::ClickOn(dialog, kFormulaKey); // the caret goes into the formula
            ClickPopupItem(dialog, kOutputsKey, 1);                // "out="
            // Typed text goes to the field that holds the keyboard: "out=y" comes out only if the
            // popup click left the caret behind the inserted "out=".
            winapi::testing::TypeText("y");
            TParameterDialogScreen::ClickOn(dialog, ending);
        });
        RunFormulaEditor(fComponent, nullptr);
        EXPECT_EQ(nullptr, fScreen.Application().GetFrontModalWindow()) << "the click ended the dialog";
        if (ending == 'ok  ') {
            EXPECT_EQ("out=y", Param(kFormulaKey)) << "the clicked item and the typed text";
        } else {
            EXPECT_EQ("out=1", Param(kFormulaKey)) << "the component keeps its formula";
        }
    }
}

TEST_F(FormulaEditorTest, MoreOpensTheEditorForTheFormulaViewsComponentAndRefillsTheView) {
    std::unique_ptr<KView> compact(GetViewServer().MakeViewTree(nullptr, nullptr, kCompactFormulaView, {0, 0}, true));
    auto* formulaView = dynamic_cast<TFormulaComponentView*>(compact->FindSubView(kFormulaViewId));
    KView* more = compact->FindSubView(kMoreButtonId);
    ASSERT_TRUE(formulaView && more);
    formulaView->SetComponent(fComponent);
    // Remembered because the editor runs under the component's resources: the chain must be the
    // same one again after a normal end and after a failure.
    KResourceFile* chain = GetAppContext()->GetCurrentChain();

    std::string title;
    fScreen.WhenTheDialogIsUp([&](KWindow& dialog) {
        TString255 text;
        dialog.GetTitle(text);
        title = text.GetText();
        dynamic_cast<KEditText&>(*dialog.FindSubView(kFormulaKey)).SetText(TString255("out=max(x,y)"), false);
        dialog.DismissDialog('ok  ', false);
    });
    // Sent with the button as its source, because the compact view reacts to 2600 only when it
    // comes from 'MORE'.
    compact->DoEvent(kOpenFormulaEditorEvent, more, nullptr);
    EXPECT_EQ("Formula Editor", title);
    EXPECT_EQ("out=max(x,y)", Param(kFormulaKey));
    EXPECT_EQ("out=max(x,y)", TextOf(compact->FindSubView(kFormulaKey))) << "the view shows the new formula";
    EXPECT_EQ(chain, GetAppContext()->GetCurrentChain());

    // Without its formula view the compact view cannot open the editor.
    delete formulaView;
    EXPECT_FAILURE(compact->DoEvent(kOpenFormulaEditorEvent, more, nullptr), -5);
    EXPECT_EQ(chain, GetAppContext()->GetCurrentChain());
}

} // namespace FormulaEditorTestFile

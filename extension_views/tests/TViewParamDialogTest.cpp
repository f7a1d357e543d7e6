// The parameter exchange over a real view tree: every standard control kind takes its parameter
// and gives the user's change back, a control kind that does not fit is refused, a parameter
// without a control is left alone, and the native panel is found on the root or its dialog view.
#include "extension_views/TViewParamDialog.h"

#include "components/tests/ParamTestSupport.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KGroupView.h"
#include "controls/KPlatformDlogView.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/TColorChooser.h"
#include "controls/TFixedNumberText.h"
#include "controls/TSlider.h"
#include "controls/tests/ControlTestSupport.h"
#include "extension_api/TExternalView.h"
#include "extension_api/tests/PlanesViewStandIn.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/tests/DrawingTestPlatform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace TViewParamDialogTestFile {

using namespace control_test;
using namespace param_test;

namespace {

KCheckBox* NewCheckBox(KView* superview) {
    auto* box = new KCheckBox;
    box->InitWith(superview, {10, 10}, {16, 80}, kSizeKeepCurrent, kSizeKeepCurrent, TString255("Box"), false);
    return box;
}

// Test numbers stay within the -1000 to 1000 passed here, for instance -9, 300 and 12.
template <class Field>
Field* NewNumberField(KView* superview) {
    auto* field = new Field;
    field->InitWith(superview, {10, 10}, {20, 100}, 0, -1000, 1000, false);
    return field;
}

/// A fixed number field with its own range (0 to 32767).
TFixedNumberText* NewFixedField(KView* superview) {
    auto* field = new TFixedNumberText;
    // The qualified call picks KEditText's own InitWith, which is given no range, so the field
    // keeps the one it has.
    field->KEditText::InitWith(superview, {10, 10}, {20, 100}, 255, false);
    return field;
}

// The maximum depends on the parameter type: the case on a long passes 100, while the case on a
// float passes 10 * 65536 = 655360, which is ten units when counted in 65536ths.
TSlider* NewSlider(KView* superview, int32_t maximum) {
    auto* slider = new TSlider;
    slider->InitWith(superview, {10, 10}, {20, 200}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
    slider->SetRange(0, maximum);
    return slider;
}

// Returned as a std::string so that EXPECT_EQ compares the characters and not two addresses.
std::string TextOf(KStaticText& text) {
    TString255 shown;
    text.GetText(shown);
    return shown.GetText();
}

TColor Rgb(float r, float g, float b) {
    TColor color;
    color.SetRGB(r, g, b);
    return color;
}

// Reads the slot's raw bytes up to the first null, so the text in the slot must be terminated.
std::string C255Of(TTestBlock& block, OSType key) {
    return reinterpret_cast<const char*>(block.Slot(key));
}

/// One control kind and parameter type: the value the block starts with must show in the
/// control (`shows`), and the user's change (`change`) must come back as `changed`.
struct RoundTrip {
    const char* name;
    // The type the block declares for 'parm'. It decides which value `fill` and `changed` must
    // write and read, so the three have to agree: 'shrt' goes with int16_t, 'long' with int32_t,
    // 'qfix' with float.
    OSType type;
    // Creates the control inside the pane and returns it without an id. The loop gives it the id
    // and deletes it at the end of the pass.
    std::function<KView*(KView* pane)> make;
    std::function<void(TTestBlock&)> fill;
    // Takes a plain KView so that one table can hold all the kinds. Most cases cast it to a
    // reference, and a wrong kind then throws instead of yielding a null pointer.
    std::function<void(KView&)> shows;
    // Changes the control only. The block must keep its old value until DialogToParams runs.
    std::function<void(KView&)> change;
    std::function<void(TTestBlock&)> changed;
};

TEST(TViewParamDialog, EachStandardControlTakesItsParameterAndGivesTheChangeBack) {
    TControlScene scene;
    const RoundTrip cases[] = {
        {"colour button", 'colo',
         [](KView* pane) {
             // The colours in this case use 0.25, 0.5, 0.75, 0 and 1, which have exact binary
             // forms.
             auto* button = new TColorButton;
             button->InitView(pane, {10, 10}, {20, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
             return button;
         },
         [](TTestBlock& b) { b.Set('parm', Rgb(0.25f, 0.5f, 0.75f)); },
         [](KView& v) {
             TColor shown;
             dynamic_cast<TColorButton&>(v).GetColor(shown);
             EXPECT_EQ(Rgb(0.25f, 0.5f, 0.75f), shown);
         },
         [](KView& v) { dynamic_cast<TColorButton&>(v).SetColor(Rgb(1, 0, 0), false, false); },
         [](TTestBlock& b) { EXPECT_EQ(Rgb(1, 0, 0), b.Get<TColor>('parm')); }},
        {"planes view", 'long',
         [](KView* pane) {
             auto* planes = new TPlanesViewStandIn;
             planes->InitView(nullptr, pane, {10, 10}, {31, 29}, kSizeKeepCurrent, kSizeKeepCurrent);
             return planes;
         },
         [](TTestBlock& b) { b.Set<int32_t>('parm', 0x72); },
         [](KView& v) { EXPECT_EQ(0x72, dynamic_cast<TPlanesViewStandIn&>(v).GetFlags()); },
         [](KView& v) { dynamic_cast<TPlanesViewStandIn&>(v).SetFlags(0x21, false); },
         [](TTestBlock& b) { EXPECT_EQ(0x21, b.Get<int32_t>('parm')); }},
        {"check box on a bool", 'bool', [](KView* pane) { return NewCheckBox(pane); },
         [](TTestBlock& b) { b.Set<uint8_t>('parm', 1); },
         [](KView& v) { EXPECT_TRUE(dynamic_cast<KCheckBox&>(v).IsChecked()); },
         [](KView& v) { dynamic_cast<KCheckBox&>(v).SetChecked(false, false); },
         [](TTestBlock& b) { EXPECT_EQ(0, b.Get<uint8_t>('parm')); }},
        {"check box on a short", 'shrt', [](KView* pane) { return NewCheckBox(pane); },
         [](TTestBlock& b) { b.Set<int16_t>('parm', 0); },
         [](KView& v) { EXPECT_FALSE(dynamic_cast<KCheckBox&>(v).IsChecked()); },
         [](KView& v) { dynamic_cast<KCheckBox&>(v).SetChecked(true, false); },
         [](TTestBlock& b) { EXPECT_EQ(1, b.Get<int16_t>('parm')); }},
        {"group of radio buttons", 'long',
         [](KView* pane) {
             auto* group = new KGroupView;
             group->InitWith(pane, {0, 0}, {100, 200}, kSizeKeepCurrent, kSizeKeepCurrent, -1, -1);
             // Starts with the first button on while the block holds 'rad2', so the selection
             // really has to move for the check to pass.
             NewRadio(group, 'rad1', true);
             NewRadio(group, 'rad2', false);
             return group;
         },
         [](TTestBlock& b) { b.Set<int32_t>('parm', int32_t('rad2')); },
         [](KView& v) {
             // Checks the group's answer and both buttons, since setting the value must switch the
             // second on and also the first off.
             EXPECT_EQ(OSType('rad2'), dynamic_cast<KGroupView&>(v).GetSelectedId());
             EXPECT_TRUE(dynamic_cast<KRadio&>(*v.FindSubView('rad2')).IsOn());
             EXPECT_FALSE(dynamic_cast<KRadio&>(*v.FindSubView('rad1')).IsOn());
         },
         [](KView& v) {
             // The change is made through the button's own message and not by a setter on the
             // group, so this also covers the group following a click: 'rad2' was selected, and
             // 'rad1' must come back.
             KView* first = v.FindSubView('rad1');
             first->HandleEvent(kRadioButtonMessage, first, nullptr); // the user clicks the first
         },
         [](TTestBlock& b) { EXPECT_EQ(int32_t('rad1'), b.Get<int32_t>('parm')); }},
        {"text field", 'c255',
         [](KView* pane) {
             auto* field = new KEditText;
             field->InitWith(pane, {10, 10}, {20, 120}, 255, false);
             return field;
         },
         [](TTestBlock& b) { std::strcpy(reinterpret_cast<char*>(b.Slot('parm')), "sphere"); },
         [](KView& v) { EXPECT_EQ("sphere", TextOf(dynamic_cast<KEditText&>(v))); },
         [](KView& v) { dynamic_cast<KEditText&>(v).SetText(TString255("cube"), false); },
         [](TTestBlock& b) { EXPECT_EQ("cube", C255Of(b, 'parm')); }},
        {"number field on a long", 'long', [](KView* pane) { return NewNumberField<KEditNumber>(pane); },
         [](TTestBlock& b) { b.Set<int32_t>('parm', 7); },
         [](KView& v) { EXPECT_EQ(7, dynamic_cast<KEditNumber&>(v).GetNumber()); },
         [](KView& v) { dynamic_cast<KEditNumber&>(v).SetNumber(-9, false); },
         [](TTestBlock& b) { EXPECT_EQ(-9, b.Get<int32_t>('parm')); }},
        {"number field on a short", 'shrt', [](KView* pane) { return NewNumberField<KEditNumber>(pane); },
         [](TTestBlock& b) { b.Set<int16_t>('parm', -3); },
         [](KView& v) { EXPECT_EQ(-3, dynamic_cast<KEditNumber&>(v).GetNumber()); },
         [](KView& v) { dynamic_cast<KEditNumber&>(v).SetNumber(300, false); },
         [](TTestBlock& b) { EXPECT_EQ(300, b.Get<int16_t>('parm')); }},
        {"fixed number field on a float", 'qfix', [](KView* pane) { return NewFixedField(pane); },
         [](TTestBlock& b) { b.Set<float>('parm', 1.25f); },
         [](KView& v) { EXPECT_EQ(1.25f, dynamic_cast<TFixedNumberText&>(v).GetValue()); },
         [](KView& v) { dynamic_cast<TFixedNumberText&>(v).SetValue(2.5f, false); },
         [](TTestBlock& b) { EXPECT_EQ(2.5f, b.Get<float>('parm')); }},
        {"popup", 'long',
         [](KView* pane) {
             auto* popup = new KPopupView;
             popup->KPlatformControl::InitWith(pane, {10, 10}, {20, 120}, kSizeKeepCurrent, kSizeKeepCurrent,
                                               TString255(""), 1, 1, 1, kPopupPeer);
             // Three items make both the block's 3 and the later choice of 2 valid, counting from
             // 1.
             for (const char* item : {"Small", "Medium", "Large"}) popup->AppendItem(TString255(item), false);
             return popup;
         },
         [](TTestBlock& b) { b.Set<int32_t>('parm', 3); },
         [](KView& v) { EXPECT_EQ(3, dynamic_cast<KPopupView&>(v).GetCurrentItem()); },
         [](KView& v) { dynamic_cast<KPopupView&>(v).SetCurrentItem(2, false); },
         [](TTestBlock& b) { EXPECT_EQ(2, b.Get<int32_t>('parm')); }},
        {"slider on a long", 'long', [](KView* pane) { return NewSlider(pane, 100); },
         [](TTestBlock& b) { b.Set<int32_t>('parm', 40); },
         [](KView& v) { EXPECT_EQ(40, dynamic_cast<TSlider&>(v).GetValue()); },
         [](KView& v) { dynamic_cast<TSlider&>(v).SetValue(60, false); },
         [](TTestBlock& b) { EXPECT_EQ(60, b.Get<int32_t>('parm')); }},
        {"slider on a float", 'qfix', [](KView* pane) { return NewSlider(pane, 10 * 65536); },
         [](TTestBlock& b) { b.Set<float>('parm', 2.5f); },
         [](KView& v) { EXPECT_EQ(2.5, dynamic_cast<TSlider&>(v).GetFloatValue()); },
         [](KView& v) { dynamic_cast<TSlider&>(v).SetFloatValue(7.75, false); },
         [](TTestBlock& b) { EXPECT_EQ(7.75f, b.Get<float>('parm')); }},
        {"static text on text", 'c255',
         [](KView* pane) {
             // A user cannot type into this kind, so its change is made with SetText. It is still
             // read back like an editable field: "Radius" goes in and "Height" comes out.
             auto* text = new KStaticText;
             text->InitWith(pane, {10, 10}, {20, 120}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
             return text;
         },
         [](TTestBlock& b) { std::strcpy(reinterpret_cast<char*>(b.Slot('parm')), "Radius"); },
         [](KView& v) { EXPECT_EQ("Radius", TextOf(dynamic_cast<KStaticText&>(v))); },
         [](KView& v) { dynamic_cast<KStaticText&>(v).SetText(TString255("Height"), false); },
         [](TTestBlock& b) { EXPECT_EQ("Height", C255Of(b, 'parm')); }},
        {"external view", 'long',
         [](KView* pane) {
             auto* external = new TExternalView; // no component made: only its value counts here
             external->InitView(nullptr, pane, {10, 10}, {40, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
             // The block holds 5, yet the view must still answer 'knob' after ParamsToDialog, and
             // DialogToParams then overwrites the 5. For this kind the value travels in one
             // direction, from the view to the block, which is why the case has an empty change
             // step.
             external->SetReferenceValue('knob');
             return external;
         },
         [](TTestBlock& b) { b.Set<int32_t>('parm', 5); },
         [](KView& v) { EXPECT_EQ(int32_t('knob'), v.GetReferenceValue()); },
         [](KView&) {},
         [](TTestBlock& b) { EXPECT_EQ(int32_t('knob'), b.Get<int32_t>('parm')) << "the parameter follows the view"; }},
    };
    // Each pass goes from block to control, checks the control, alters it, goes back from control
    // to block and checks the block. The slider on a long, for example, shows 40, is set to 60,
    // and the block must then hold 60.
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        KView* control = c.make(scene.pane);
        // The id is the only link between parameter and control: it has to equal the parameter's
        // key, and it must be set before the exchange looks the control up.
        control->SetId('parm');
        TTestBlock block({{'parm', c.type}});
        c.fill(block);
        // Made anew in each pass. The dialog keeps one wrapper per id and every case uses 'parm',
        // so a shared dialog could answer with the wrapper of an earlier control.
        TViewParamDialog dialog(*scene.pane);
        ParamsToDialog(block, dialog, Redraw::No);
        c.shows(*control);
        c.change(*control);
        DialogToParams(block, dialog);
        c.changed(block);
        // The pane is shared by all cases, so the control has to go before the next one takes the
        // same id, or a lookup could find the old one. The dialog must not be used after this
        // point.
        delete control;
    }
}

// Rounding, not truncation: 2.75 has to show as 3, where cutting off the fraction would give 2. On
// the way back the field's whole number becomes a float again, so -4 arrives as -4.0.
TEST(TViewParamDialog, AFloatInAPlainNumberFieldShowsTheNearestWholeNumber) {
    TControlScene scene;
    auto* field = NewNumberField<KEditNumber>(scene.pane);
    field->SetId('parm');
    TTestBlock block({{'parm', 'qfix'}});
    block.Set<float>('parm', 2.75f);
    TViewParamDialog dialog(*scene.pane);
    ParamsToDialog(block, dialog, Redraw::No);
    EXPECT_EQ(3, field->GetNumber());
    field->SetNumber(-4, false);
    DialogToParams(block, dialog);
    EXPECT_EQ(-4.0f, block.Get<float>('parm'));
}

// Two kinds of misfit are covered: a check box, which takes numbers but not text, and a bare view
// that takes no value at all.
TEST(TViewParamDialog, AControlKindThatDoesNotTakeTheTypeIsRefused) {
    TControlScene scene;
    NewCheckBox(scene.pane)->SetId('chek');
    auto* plain = new KView; // no accessors at all: it answers its own type key
    plain->InitView(nullptr, scene.pane, {50, 50}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
    plain->SetId('plan');
    struct Case {
        OSType key, type;
    };
    // One block per case with a single parameter, so the first refusal cannot hide the second.
    // Both directions are tried, because reading has to refuse by itself and not rely on an
    // earlier ParamsToDialog having done so.
    for (const Case& c : {Case{'chek', 'c255'}, Case{'plan', 'long'}}) {
        TTestBlock block({{c.key, c.type}});
        TViewParamDialog dialog(*scene.pane);
        EXPECT_FAILURE(ParamsToDialog(block, dialog, Redraw::No), kBadParamType);
        EXPECT_FAILURE(DialogToParams(block, dialog), kBadParamType);
    }
}

TEST(TViewParamDialog, AParameterWithoutAControlIsLeftAloneAndTheRootIsSearchedToo) {
    TControlScene scene;
    scene.pane->SetId('root');
    auto* group = new KGroupView;
    group->InitWith(scene.pane, {0, 0}, {100, 200}, kSizeKeepCurrent, kSizeKeepCurrent, -1, -1);
    group->SetId('grup');
    // Placed two levels down, so a search through the root's direct children alone would miss it.
    auto* field = NewNumberField<KEditNumber>(group); // a grandchild of the root
    field->SetId('deep');

    // The parameter without a control comes first on purpose: an exchange that stopped there would
    // never reach 'deep', and the checks on 12 and 13 would fail.
    TTestBlock block({{'gone', 'long'}, {'deep', 'long'}});
    block.Set<int32_t>('gone', 77);
    block.Set<int32_t>('deep', 12);
    TViewParamDialog dialog(*scene.pane);
    ParamsToDialog(block, dialog, Redraw::Yes);
    EXPECT_EQ(12, field->GetNumber());
    field->SetNumber(13, false);
    DialogToParams(block, dialog);
    // Still the 77 from the start. A missing control neither fails the exchange nor clears its
    // parameter.
    EXPECT_EQ(77, block.Get<int32_t>('gone'));
    EXPECT_EQ(13, block.Get<int32_t>('deep'));

    // A lookup that finds nothing answers null and does not fail, so callers have to test the
    // result.
    EXPECT_EQ(nullptr, dialog.FindSubView('gone'));
    TParamControl* root = dialog.FindSubView('root');
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(OSType('view'), root->GetControlKind()) << "the root itself, as any other view";
    EXPECT_EQ(dialog.FindSubView('deep'), dialog.FindSubView('deep')) << "one wrapper per id";
}

/// A view that is its own parameter control.
class TOwnControl final : public KView, public TParamControl {
public:
    // Answers as a number control and overrides just the long accessors, which is enough for the
    // one 'long' parameter of its test.
    OSType GetControlKind() override { return 'nmbr'; }
    void SetLongValue(int32_t value, Redraw) override { fValue = value; }
    int32_t GetLongValue() override { return fValue; }
    // Public so that the test can read what arrived without going through the accessor it is
    // checking.
    int32_t fValue = 0;
};

TEST(TViewParamDialog, AViewThatIsAControlItselfIsUsedAsItIs) {
    TControlScene scene;
    auto* own = new TOwnControl;
    own->InitView(nullptr, scene.pane, {0, 0}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
    own->SetId('parm');
    TViewParamDialog dialog(*scene.pane);
    // The cast selects the TParamControl part of the object, whose address may differ from that of
    // the KView part. Equality shows that the lookup returned the view itself and no wrapper
    // around it.
    EXPECT_EQ(static_cast<TParamControl*>(own), dialog.FindSubView('parm'));
    TTestBlock block({{'parm', 'long'}});
    block.Set<int32_t>('parm', 31);
    ParamsToDialog(block, dialog, Redraw::No);
    EXPECT_EQ(31, own->fValue);
}

/// A platform whose native panels are stand-ins of a fixed size.
class TPanelPlatform final : public TDrawingTestPlatform {
public:
    // The test compares panels by address only, so the stub needs a size and otherwise empty
    // bodies.
    class TStubPanel final : public KDialogPanel {
    public:
        void GetSize(int16_t& height, int16_t& width) override {
            height = 30;
            width = 50;
        }
        void Focus(KWindowPeer*) override {}
        void SetEnabled(bool) override {}
        void NotifyMoved() override {}
    };
    // A new object on each call, so the root's panel and the subview's have different addresses
    // and the test can tell which one was returned.
    KDialogPanel* NewDialogPanel(KView&, int16_t, bool) override { return new TStubPanel; }
};

// The root's own panel comes first, then that of the subview with the dialog view id, and null if
// neither has one. The first row gives both a panel to show that the root wins; the second takes
// the root's away and expects the subview's.
TEST(TViewParamDialog, TheNativePanelIsTheRootsOrItsDialogViews) {
    // Declared ahead of the loop, so it is there before any panel is loaded and outlives every
    // root.
    TPanelPlatform platform;
    struct Case {
        const char* name;
        // The two panel flags count only when the matching view is a dialog view; for a plain
        // KView they are not read.
        bool rootIsDialog, rootHasPanel, subviewIsDialog, subviewHasPanel;
        int expected; // 0 none, 1 the root's, 2 the subview's
    };
    const Case cases[] = {
        {"root with a panel", true, true, true, true, 1},
        {"root without a panel", true, false, true, true, 2},
        {"plain root, dialog subview", false, false, true, true, 2},
        {"dialog subview without a panel", false, false, true, false, 0},
        {"no dialog view", false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<KView> root;
        if (c.rootIsDialog) {
            auto* dialogRoot = new KPlatformDlogView;
            dialogRoot->InitView(nullptr, {0, 0}, {10, 10});
            // Without this call the dialog view exists but has no panel, which is the state the
            // second row needs.
            if (c.rootHasPanel) dialogRoot->LoadPanel(128);
            root.reset(dialogRoot);
        } else {
            root.reset(new KView);
            root->InitView(nullptr, nullptr, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        }
        KView* sub = nullptr;
        if (c.subviewIsDialog) {
            auto* dialogView = new KPlatformDlogView;
            dialogView->InitView(root.get(), {0, 0}, {10, 10});
            if (c.subviewHasPanel) dialogView->LoadPanel(128);
            sub = dialogView;
        } else {
            sub = new KView;
            sub->InitView(nullptr, root.get(), {0, 0}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
        }
        // The plain subview gets the id as well. The last row thereby shows that the id alone is
        // not enough: a KView carrying it still leads to null.
        sub->SetId(kPlatformDialogViewId);

        TViewParamDialog dialog(*root);
        TDialogPanelValues* expected = nullptr;
        // The static casts are valid because each row expecting 1 has a dialog root and each row
        // expecting 2 has a dialog subview. A new row has to keep to that.
        if (c.expected == 1) expected = static_cast<KPlatformDlogView&>(*root).GetPanel();
        if (c.expected == 2) expected = static_cast<KPlatformDlogView&>(*sub).GetPanel();
        // Without this check a panel that failed to load would leave the expected pointer null,
        // and a null answer would then pass as a match.
        if (c.expected != 0) {
            ASSERT_NE(nullptr, expected);
        }
        EXPECT_EQ(expected, dialog.GetNativeDialogPanel());
    }
}

} // namespace

} // namespace TViewParamDialogTestFile

// Tests of the exchange between parameter blocks and dialog controls.
#include "components/ParamDialog.h"

#include "components/TParamBlock.h"
#include "components/tests/ParamTestSupport.h"
#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ParamDialogTestFile {

namespace {

using namespace param_test;

/// A control of any kind that keeps whatever it is given.
class TFakeControl final : public TParamControl {
public:
    // Each setter fills a field of its own, so a value sent through the wrong one leaves the
    // expected field at its default. The kind given here is what the exchange matches against the
    // parameter's type.
    explicit TFakeControl(OSType kind) : fKind(kind) {}
    OSType GetControlKind() override { return fKind; }
    void SetColor(const TColor& color, Redraw redraw) override {
        fColor = color;
        fRedraw = redraw;
    }
    TColor GetColor() override { return fColor; }
    void SetLongValue(int32_t value, Redraw redraw) override {
        fLong = value;
        fRedraw = redraw;
    }
    int32_t GetLongValue() override { return fLong; }
    void SetFloatValue(float value, Redraw) override { fFloat = value; }
    float GetFloatValue() override { return fFloat; }
    void SetDirection(const Vector3& v, Redraw) override { fDirection = v; }
    Vector3 GetDirection() override { return fDirection; }
    void SetText(const TString& text, Redraw) override { fText = text.GetText(); }
    void GetText(TString& text) override { text.SetText(fText.c_str()); }
    void SetThumbValue(int32_t n, float value, Redraw) override { fThumbs[n] = value; }
    // A thumb that was never set reads as 0, because the map creates the entry on access.
    float GetThumbValue(int32_t n) override { return fThumbs[n]; }
    void SetMapObject(TTokenObject* object, TParamBlock* owner, Redraw) override {
        fObject = object;
        fOwner = owner;
    }
    TTokenObject* GetMapObject() override { return fObject; }
    void* GetViewObject() override { return fViewObject; }

    OSType fKind;
    TColor fColor;
    int32_t fLong = 0;
    float fFloat = 0;
    Vector3 fDirection;
    std::string fText;
    std::map<int32_t, float> fThumbs;
    // Neither this object nor its owner belongs to the control; the tests manage their lifetimes.
    TTokenObject* fObject = nullptr;
    TParamBlock* fOwner = nullptr;
    void* fViewObject = nullptr;
    Redraw fRedraw = Redraw::No;
};

// Keeps one letter for each call, 's', 'r' or 'g', so that a test can compare the whole sequence
// as a string.
class TFakePanel final : public TDialogPanelValues {
public:
    bool SetValue(OSType key, OSType, void*) override { return Log('s', key); }
    bool SetRange(OSType key, OSType, int32_t minimum, int32_t) override {
        fMinimum = minimum;
        return Log('r', key);
    }
    bool GetValue(OSType key, OSType, void*) override { return Log('g', key); }
    bool Log(char what, OSType key) {
        fLog.push_back(what);
        // The call is logged even when it is refused. The default 0 matches none of the keys the
        // tests use, so nothing is refused until a test sets one.
        return key != fRefuse;
    }
    std::string fLog;
    OSType fRefuse = 0;
    // Holds the minimum of the latest `SetRange` call only.
    int32_t fMinimum = 0;
};

class TFakeDialog final : public TParamDialog {
public:
    TParamControl* FindSubView(OSType id) override {
        auto found = fControls.find(id);
        // Null tells the exchange that the dialog has no control for this parameter.
        return found == fControls.end() ? nullptr : &found->second;
    }
    TDialogPanelValues* GetNativeDialogPanel() override { return fPanel; }
    TFakeControl& Add(OSType id, OSType kind) {
        // The returned reference stays valid while more controls are added, since a `std::map`
        // does not move its elements. Adding an id twice keeps the first control and its kind.
        return fControls.emplace(id, TFakeControl(kind)).first->second;
    }
    std::map<OSType, TFakeControl> fControls;
    TDialogPanelValues* fPanel = nullptr;
};

TEST(ParamDialog, ValuesGoToTheirControlsAndComeBack) {
    // 'none' gets no control below, so both directions have to pass over it without failing.
    TTestBlock block({{'colr', 'colo'},
                      {'chk1', 'shrt'},
                      {'chk2', 'bool'},
                      {'popu', 'shrt'},
                      {'real', 'qfix'},
                      {'dirn', 'dire'},
                      {'text', 'c255'},
                      {'stat', 'long'},
                      {'thum', 'qfv2'},
                      {'none', 'long'}});
    TColor red(1);
    block.Set('colr', red);
    // `Set` and `Get` hand over only an address, so the C++ type must match the width of the
    // parameter type: `int16_t` for 'shrt', `uint8_t` for 'bool'.
    block.Set<int16_t>('chk1', 1);
    block.Set<uint8_t>('chk2', 0);
    block.Set<int16_t>('popu', 3);
    block.Set<float>('real', 1.5f);
    block.Set('dirn', Vector3{0, 0, 1});
    std::strcpy(reinterpret_cast<char*>(block.Slot('text')), "hello");
    block.Set<int32_t>('stat', -42);
    block.Set('thum', Vector2{0.25f, 0.75f});

    TFakeDialog dialog;
    TFakeControl& colour = dialog.Add('colr', 'ColB');
    TFakeControl& check1 = dialog.Add('chk1', 'chkb');
    TFakeControl& check2 = dialog.Add('chk2', 'chkb');
    TFakeControl& popup = dialog.Add('popu', 'popp');
    TFakeControl& number = dialog.Add('real', 'nmbr');
    TFakeControl& direction = dialog.Add('dirn', 'dire');
    TFakeControl& edit = dialog.Add('text', 'edit');
    TFakeControl& label = dialog.Add('stat', 'stat');
    TFakeControl& thumbs = dialog.Add('thum', 'vsli');
    ParamsToDialog(block, dialog, Redraw::Yes);
    EXPECT_EQ(red, colour.fColor);
    EXPECT_EQ(Redraw::Yes, colour.fRedraw);
    EXPECT_EQ(1, check1.fLong);
    EXPECT_EQ(0, check2.fLong);
    EXPECT_EQ(3, popup.fLong);
    EXPECT_EQ(1.5f, number.fFloat);
    EXPECT_EQ((Vector3{0, 0, 1}), direction.fDirection);
    EXPECT_EQ("hello", edit.fText);
    // A 'stat' control shows text, so the number arrives as its decimal digits.
    EXPECT_EQ("-42", label.fText);
    // Thumbs count from 1: the vector's x, 0.25, goes to thumb 1 and its y, 0.75, to thumb 2.
    EXPECT_EQ(0.75f, thumbs.fThumbs[2]);

    colour.fColor = TColor(3);
    check1.fLong = 0;
    check2.fLong = 1;
    popup.fLong = 7;
    number.fFloat = -2;
    direction.fDirection = {1, 0, 0};
    // Longer than the parameter can hold: a 'c255' takes 255 characters, and the other 45 must be
    // cut off instead of running into the next parameter.
    edit.fText = std::string(300, 'y');
    label.fText = "not read back";
    // A 'stat' control is for display only, so the block keeps its -42 whatever the label says.
    thumbs.fThumbs[1] = 0.5f;
    DialogToParams(block, dialog);
    EXPECT_EQ(TColor(3), block.Get<TColor>('colr'));
    EXPECT_EQ(0, block.Get<int16_t>('chk1'));
    EXPECT_EQ(1, block.Get<uint8_t>('chk2'));
    EXPECT_EQ(7, block.Get<int16_t>('popu'));
    EXPECT_EQ(-2.0f, block.Get<float>('real'));
    EXPECT_EQ((Vector3{1, 0, 0}), block.Get<Vector3>('dirn'));
    EXPECT_EQ(std::string(255, 'y'), reinterpret_cast<const char*>(block.Slot('text')));
    EXPECT_EQ(-42, block.Get<int32_t>('stat'));
    // Only thumb 1 was moved, so y comes back as it was sent.
    EXPECT_EQ((Vector2{0.5f, 0.75f}), block.Get<Vector2>('thum'));
}

TEST(ParamDialog, AControlThatDoesNotFitTheTypeRaises1032) {
    struct Case {
        OSType kind, type;
    };
    // Every pair but the last joins a known kind with a type it can't show; 'what' is no kind the
    // exchange knows. The 'stat' pair shows that the type is checked on the way back too, although
    // a label's text is not read.
    const Case misfits[] = {{'ColB', 'long'}, {'chkb', 'long'}, {'edit', 'long'}, {'stat', 'qfv3'},
                            {'vsli', 'long'}, {'xviw', 'shrt'}, {'mapv', 'cstr'}, {'what', 'long'}};
    for (const Case& c : misfits) {
        TTestBlock block({{'parm', c.type}});
        TFakeDialog dialog;
        dialog.Add('parm', c.kind);
        EXPECT_FAILURE(ParamsToDialog(block, dialog, Redraw::No), kBadParamType);
        EXPECT_FAILURE(DialogToParams(block, dialog), kBadParamType);
    }
}

TEST(ParamDialog, MapViewMovesTheBlocksUseToTheNewMap) {
    // The counter is global to the program, so it is reset before the two maps are made.
    gLiveObjects = 0;
    TTestBlock block({{'imag', 'mptr'}});
    auto* oldMap = new TTestMap('mptr');
    auto* newMap = new TTestMap('mptr');
    // The block's use and the stored pointer are set up by hand and belong together; the exchange
    // later drops this use when it replaces the pointer.
    oldMap->AddUser(&block);
    // Stored and loaded as `TTokenObject`, the same type both times, because `TTestMap` has two
    // bases and their addresses may differ within the object.
    StoreParamPointer<TTokenObject>(block.Slot('imag'), oldMap);
    TFakeDialog dialog;
    TFakeControl& view = dialog.Add('imag', 'mapv');
    ParamsToDialog(block, dialog, Redraw::No);
    EXPECT_EQ(oldMap, view.fObject);
    EXPECT_EQ(&block, view.fOwner);
    view.fObject = newMap;
    DialogToParams(block, dialog);
    // Two maps were alive. Moving the block's use to the new one left the old map without users,
    // which deleted it.
    EXPECT_EQ(1, gLiveObjects); // the old map lost its only user
    EXPECT_EQ(&block, newMap->GetUser(1));
    EXPECT_EQ(newMap, LoadParamPointer<TTokenObject>(block.Slot('imag')));
    // Gives up the last use, which deletes the new map and brings the count from 1 to 0.
    newMap->ReleaseUser(&block);
    EXPECT_EQ(0, gLiveObjects);
}

TEST(ParamDialog, ExternalViewValueIsTakenBothWaysAndUpdatesViewParams) {
    TTestBlock block({{'xval', 'long'}, {'vval', 'view'}});
    TFakeDialog dialog;
    dialog.Add('xval', 'xviw').fLong = 11;
    // The 'xviw' control is already there, but its parameter is a 'long'; only a 'view' parameter
    // with a control makes this true.
    EXPECT_FALSE(block.UpdateViewParams(dialog));
    ParamsToDialog(block, dialog, Redraw::No);
    // For an external view even the pass towards the dialog takes the control's value: the block
    // held 0 and now holds the 11.
    EXPECT_EQ(11, block.Get<int32_t>('xval'));
    // A 'view' parameter holds the external view's plug-in object, a whole pointer.
    TFakeControl& view = dialog.Add('vval', 'xviw');
    view.fLong = 99;
    // The address needs more than 32 bits, so passing it through a 32-bit value would lose its
    // upper part, and taking `fLong` would give 99.
    view.fViewObject = reinterpret_cast<void*>(uintptr_t{0x00007FFF00000040});
    EXPECT_TRUE(block.UpdateViewParams(dialog));
    EXPECT_EQ(view.fViewObject, block.Get<void*>('vval'));
    EXPECT_EQ(11, block.Get<int32_t>('xval'));
}

TEST(ParamDialog, NativePanelGetsEveryParameterAndARefusalRaises) {
    TTestBlock block({{'a   ', 'long'}, {'b   ', 'qfix'}});
    TFakeDialog dialog;
    block.ToDialogPanel(dialog); // no panel: nothing
    TFakePanel panel;
    dialog.fPanel = &panel;
    block.ToDialogPanel(dialog);
    block.SetDialogPanelRanges(dialog);
    block.FromDialogPanel(dialog);
    // Each of the three passes visits both parameters before the next begins. The earlier call
    // without a panel left no letter.
    EXPECT_EQ("ssrrgg", panel.fLog);
    EXPECT_EQ(INT32_MIN, panel.fMinimum);
    panel.fRefuse = 'a   ';
    EXPECT_FAILURE(block.FromDialogPanel(dialog), kBadParamType);
}

} // namespace

}  // namespace ParamDialogTestFile

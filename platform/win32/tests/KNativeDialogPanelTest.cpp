// The Win32 dialog panel over a dialog template of the current instance: values moved through its
// track bar, up-down control, edit, check box, colour swatch and static text, limits, the change
// event, the windows it makes and destroys, size, edit commands and its own caret; and a screen
// dump of the panel in its window.
#include "platform/win32/KNativeDialogPanel.h"

#include "components/ParamDialog.h"
#include "components/TResourceGuard.h"
#include "components/tests/ParamTestSupport.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/TColor.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFontSpec.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "framework/tests/SavedUIDefaults.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/ResourceTable.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KNativeDialogPanelTestFile {

namespace {

using namespace procedure_test;


/// An extended dialog template built in memory: 32-bit item ids, classes by ordinal or name.
class TemplateEx {
public:
    // Writes the fixed header of an extended template in the order the dialog manager reads it.
    // Items are appended behind it, so the header has to be complete before the first Add.
    TemplateEx(short width, short height) {
        Put16(1);      // version
        Put16(0xFFFF); // extended
        Put32(0);      // help id
        Put32(0);      // extended style
        Put32(WS_CHILD | WS_VISIBLE | DS_SETFONT);
        // The number of items is not known yet, so the offset of its field is kept and zero
        // written for now. The fields before it take 2 + 2 + 4 + 4 + 4 bytes, which puts the count
        // at offset 16.
        fCountAt = fBytes.size();
        Put16(0);
        for (short v : {short(0), short(0), width, height}) Put16(uint16_t(v));
        Put16(0); // no menu
        Put16(0); // the dialog class
        Text(""); // no title
        // The font fields from here to the face name belong to the header only because the style
        // has DS_SETFONT. Without that bit a reader would take them for the first item.
        Put16(8);   // points
        Put16(400); // weight
        fBytes.push_back(0); // not italic
        fBytes.push_back(1); // default character set
        Text("MS Sans Serif");
    }
    /// An item of a predefined class (0x80 button, 0x81 edit, 0x82 static) or, with ordinal 0,
    /// of the named class.
    TemplateEx& Add(uint16_t ordinal, const char* className, const char* title, DWORD style, short x, short y,
                    short cx, short cy, uint32_t id) {
        while (fBytes.size() % 4) fBytes.push_back(0);
        // An item must start on a 4-byte boundary, which the padding loop has just restored: the
        // strings before it can end on any even offset.
        Put32(0); // help id
        Put32(0); // extended style
        Put32(WS_CHILD | WS_VISIBLE | style);
        for (short v : {x, y, cx, cy}) Put16(uint16_t(v));
        Put32(id);
        // The word 0xFFFF says that an ordinal follows instead of a name. className is not read in
        // that case and may be null, as PanelTemplate passes it.
        if (ordinal) {
            Put16(0xFFFF);
            Put16(ordinal);
        } else {
            Text(className);
        }
        Text(title);
        Put16(0); // no creation data
        // Raises the low byte of the 16-bit count, which is enough for up to 255 items. After the
        // six items of PanelTemplate the byte at offset 16 is 6.
        ++fBytes[fCountAt];
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return fBytes; }

private:
    void Put16(uint16_t v) {
        fBytes.push_back(uint8_t(v));
        fBytes.push_back(uint8_t(v >> 8));
    }
    // The low half goes first, so 0x12345678 is stored as 78 56 34 12.
    void Put32(uint32_t v) {
        Put16(uint16_t(v));
        Put16(uint16_t(v >> 16));
    }
    // Template strings are 16-bit characters closed by a zero word, so an empty text is that word
    // alone. The cast to uint8_t keeps a character above 0x7F from being sign-extended.
    void Text(const char* text) {
        for (const char* c = text; *c; ++c) Put16(uint8_t(*c));
        Put16(0);
    }
    std::vector<uint8_t> fBytes;
    // An offset and not a pointer, because fBytes may move its storage as it grows.
    size_t fCountAt = 0;
};

// The next number, 2401, has to stay unregistered: the missing-template test asks for it.
constexpr int16_t kTemplateId = 2400;
// These codes serve both as item ids in the template and as the keys given to the panel. They need
// 32 bits, which is why the template is an extended one. kMissing belongs to no item.
constexpr OSType kTrackBar = 'trak', kUpDown = 'updn', kEdit = 'edit', kCheckBox = 'chek', kSwatch = 'colr',
                 kStatic = 'stat', kMissing = 'none';

/// The panel's test template: one control of each class the panel knows, and a static text.
std::vector<uint8_t> PanelTemplate() {
    // Positions and sizes here are dialog units, not pixels. The tests therefore ask the windows
    // for their real rectangles instead of computing them from these numbers.
    TemplateEx t(160, 90);
    t.Add(0, "msctls_trackbar32", "", 0, 8, 6, 140, 16, kTrackBar)
        .Add(0, "msctls_updown32", "", 0, 8, 26, 12, 14, kUpDown)
        .Add(0x81, nullptr, "", WS_BORDER | ES_AUTOHSCROLL, 30, 26, 80, 14, kEdit)
        .Add(0x80, nullptr, "Check", BS_AUTOCHECKBOX, 8, 46, 60, 12, kCheckBox)
        .Add(0, "colorbutton", "", 0, 80, 46, 30, 14, kSwatch)
        .Add(0x82, nullptr, "Label", 0, 8, 66, 80, 10, kStatic);
    return t.Bytes();
}

/// A view that records the events it gets and may act on them.
class TRecordingView final : public KView {
public:
    // The event is recorded before fOnEvent runs, so it stays in the list even when the callback
    // raises a failure. The source must be the view itself and the data null.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override {
        fEvents.push_back(eventNumber);
        EXPECT_EQ(static_cast<KObject*>(this), source);
        EXPECT_EQ(nullptr, data);
        if (fOnEvent) fOnEvent();
    }
    std::vector<int32_t> fEvents;
    // Empty unless a test sets it. It runs inside the panel's call that caused the event, so a
    // callback can call back into a panel that is still busy.
    std::function<void()> fOnEvent;
};

/// A parameter dialog whose only part is the panel.
class TPanelDialog final : public TParamDialog {
public:
    // Keeps a reference only, so the panel must outlive the dialog.
    explicit TPanelDialog(TDialogPanelValues& panel) : fPanel(panel) {}
    // Finds no control for any type, which leaves the native panel as the one place where a
    // parameter can be met.
    TParamControl* FindSubView(OSType) override { return nullptr; }
    TDialogPanelValues* GetNativeDialogPanel() override { return &fPanel; }

private:
    TDialogPanelValues& fPanel;
};

/// A field of a numeric type holding `value`, and its value read back.
void PutNumber(OSType type, double value, uint8_t* field) {
    // 'long', 'shrt' and 'bool' have integer layouts; the remaining types, 'qfix' and 'qf16' among
    // them, are stored as a 4-byte float. The fixed-point form exists in the control, not in the
    // field. memcpy is used since a byte pointer promises no alignment.
    switch (type) {
    case 'long': {
        const auto v = int32_t(value);
        std::memcpy(field, &v, 4);
        break;
    }
    case 'shrt': {
        const auto v = int16_t(value);
        std::memcpy(field, &v, 2);
        break;
    }
    case 'bool':
        field[0] = uint8_t(value);
        break;
    default: {
        const auto v = float(value);
        std::memcpy(field, &v, 4);
        break;
    }
    }
}

double TakeNumber(OSType type, const uint8_t* field) {
    // Mirrors the layouts of PutNumber. A double holds each of these types exactly, so the results
    // can be compared for equality.
    switch (type) {
    case 'long': {
        int32_t v;
        std::memcpy(&v, field, 4);
        return v;
    }
    case 'shrt': {
        int16_t v;
        std::memcpy(&v, field, 2);
        return v;
    }
    case 'bool':
        return field[0];
    default: {
        float v;
        std::memcpy(&v, field, 4);
        return v;
    }
    }
}

/// A framework window on the program's frame with the recording view where the panel lies; the
/// test template registered under the current instance.
class DialogPanelTest : public ::testing::Test {
protected:
    DialogPanelTest() {
        WinState().instance = TProcedureWorld::Instance();
        // The template names "colorbutton", which is no system class, so it has to be registered
        // before a dialog is made from the template.
        EXPECT_TRUE(RegisterColorButtonClass());
        fWindow = window_test::NewListedWindow<KWindow>(Rect32{40, 60, 340, 460}, "");
        KWindowAttributes attributes;
        attributes.kind = kDialogBoxKind;
        attributes.windowRect = {40, 60, 340, 460};
        attributes.title.SetText("Panel");
        fWindow->GetAttributes() = attributes;
        NewWindowPeer(fWindow->GetAttributes(), *fWindow);
        fWindow->SetShown(true, true);
        fView = new TRecordingView;
        fView->SetFrame({10, 10, 200, 380}, false, false);
        // From here on the window owns the view, and fView is a plain pointer to it.
        fWindow->AddSubView(fView);
        world.Application().SetActive(true, false);
        const std::vector<uint8_t> bytes = PanelTemplate();
        winapi::RegisterResource(GetCurrentInstance(), RT_DIALOG, MAKEINTRESOURCE(kTemplateId), bytes.data(),
                                 bytes.size());
        winapi::testing::RunUntilIdle();
    }
    ~DialogPanelTest() override {
        // Teardown runs from the user to the used: the view stops being the target, the panel goes
        // while its window and view still live, then the template, and last the control classes,
        // which Windows does not unregister while a window of the class exists.
        world.Application().SetTarget(nullptr);
        fPanel.reset();
        winapi::UnregisterResource(GetCurrentInstance(), RT_DIALOG, MAKEINTRESOURCE(kTemplateId));
        UnregisterControlClasses();
        ResetNativeControlHosting();
    }

    /// The panel made for the view, the view sized to it, placed in the window.
    KNativeDialogPanel& PlacedPanel(bool clip = false) {
        // The panel is made first because its size comes from the template. The view is then
        // resized to it, so that a point in the view is the same point in the dialog.
        fPanel.reset(NewDialogPanel(*fView, kTemplateId, clip));
        auto& panel = dynamic_cast<KNativeDialogPanel&>(*fPanel);
        int16_t height = 0, width = 0;
        panel.GetSize(height, width);
        // Frames are given as top, left, bottom, right, which is why the height is added to the
        // first 10 and the width to the second.
        fView->SetFrame({10, 10, 10 + height, 10 + width}, false, false);
        fView->Focus(true, nullptr);
        panel.Focus(fWindow->GetWindowPeer());
        winapi::testing::RunUntilIdle();
        return panel;
    }
    // GetDlgItem looks among the direct children of the dialog window, so this works with and
    // without a clipper around it.
    HWND Item(KNativeDialogPanel& panel, OSType key) { return GetDlgItem(panel.GetDialogWindow(), int(key)); }
    HWND Native() const { return static_cast<HWND>(fWindow->GetWindowPeer()->GetNativeWindowData()); }
    static POINT CenterOnScreen(HWND control) {
        RECT r{};
        GetWindowRect(control, &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    TSavedUIDefaults savedDefaults;
    TProcedureWorld world;
    KWinPlatform platform;
    std::unique_ptr<KWindow> fWindow; // after the world it belongs to
    TRecordingView* fView = nullptr;  // owned by the window
    // Declared after fWindow and so destroyed before it, although the destructor has normally
    // emptied it by then.
    std::unique_ptr<KDialogPanel> fPanel;
};

TEST_F(DialogPanelTest, ValuesGoToTheirControlsByClassAndTypeAndComeBack) {
    KNativeDialogPanel& panel = PlacedPanel();
    // Limits wide enough for every position below.
    ASSERT_TRUE(panel.SetRange(kTrackBar, 'long', -1000000, 1000000));
    ASSERT_TRUE(panel.SetRange(kUpDown, 'long', -100, 100));
    struct Case {
        const char* what;
        OSType key, type;
        double in;
        UINT query;       // the control's own answer
        int32_t position; // what it holds
        double out;
    };
    // The position column shows the scaling: 1.5 as 'qfix' is 1.5 * 65536 = 98304 and 3.0 as
    // 'qf16' is 3 * 256 = 768. An up-down control keeps whole numbers, so 2.75 returns as 2.0, and
    // a check box turns 5 into 1.
    const Case kCases[] = {
        {"track bar long", kTrackBar, 'long', 5, TBM_GETPOS, 5, 5},
        {"track bar qfix: the 16.16 value", kTrackBar, 'qfix', 1.5, TBM_GETPOS, 98304, 1.5},
        {"up-down qfix: the integer part", kUpDown, 'qfix', 2.75, UDM_GETPOS, 2, 2.0},
        {"track bar qf16", kTrackBar, 'qf16', 3.0, TBM_GETPOS, 768, 3.0},
        {"up-down shrt", kUpDown, 'shrt', -3, UDM_GETPOS, -3, -3},
        {"up-down long", kUpDown, 'long', -3, UDM_GETPOS, -3, -3},
        {"check box long", kCheckBox, 'long', 5, BM_GETCHECK, 1, 1},
        {"check box bool", kCheckBox, 'bool', 0, BM_GETCHECK, 0, 0},
    };
    for (const Case& c : kCases) {
        uint8_t field[8] = {};
        PutNumber(c.type, c.in, field);
        EXPECT_TRUE(panel.SetValue(c.key, c.type, field)) << c.what;
        const auto answer = SendMessage(Item(panel, c.key), c.query, 0, 0);
        // An up-down control answers its position in the low word.
        const int32_t position = c.query == UDM_GETPOS ? int16_t(LOWORD(uintptr_t(answer))) : int32_t(answer);
        EXPECT_EQ(c.position, position) << c.what;
        // Filled with a pattern so that a GetValue which answers true without writing the field is
        // noticed.
        std::memset(field, 0xA5, sizeof field);
        EXPECT_TRUE(panel.GetValue(c.key, c.type, field)) << c.what;
        EXPECT_EQ(c.out, TakeNumber(c.type, field)) << c.what;
    }

    char text[256] = "abc";
    EXPECT_TRUE(panel.SetValue(kEdit, 'c255', text));
    char windowText[256] = {};
    GetWindowText(Item(panel, kEdit), windowText, int(sizeof windowText));
    EXPECT_STREQ("abc", windowText);
    // The last byte stays zero from the initializer, so the comparison ends inside the buffer even
    // if GetValue wrote no terminator.
    std::memset(text, 'x', sizeof text - 1);
    EXPECT_TRUE(panel.GetValue(kEdit, 'c255', text));
    EXPECT_STREQ("abc", text);

    // The swatch holds {0, red, green, blue, 0} in 16-bit steps, the field a colour record.
    TColor color;
    color.SetRGB(1.0f, 0.5f, 0.0f);
    EXPECT_TRUE(panel.SetValue(kSwatch, 'colo', &color));
    // Starts with nines so that the first and last values are seen to be written as zero and not
    // merely left alone.
    uint32_t record[5] = {9, 9, 9, 9, 9};
    SendMessage(Item(panel, kSwatch), kGetSwatchMessage, 0, reinterpret_cast<LPARAM>(record));
    const uint32_t kSwatchRecord[5] = {0, 0xFFFF, 0x8000, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(kSwatchRecord[i], record[i]) << "swatch value " << i;
    TColor back;
    // A grey that differs from the expected colour in all three parts, so each of them must really
    // come from the swatch.
    back.SetRGB(0.2f, 0.2f, 0.2f);
    EXPECT_TRUE(panel.GetValue(kSwatch, 'colo', &back));
    uint16_t r = 0, g = 0, b = 0;
    back.GetRGB16(r, g, b);
    EXPECT_EQ(0xFFFF, r);
    EXPECT_EQ(0x8000, g);
    EXPECT_EQ(0, b);

    // A static text takes nothing and gives nothing.
    int32_t number = 77;
    EXPECT_TRUE(panel.SetValue(kStatic, 'long', &number));
    GetWindowText(Item(panel, kStatic), windowText, int(sizeof windowText));
    EXPECT_STREQ("Label", windowText);
    // Changed from 77 to a value the control was never given; it must still be there after the
    // read.
    number = -1;
    EXPECT_TRUE(panel.GetValue(kStatic, 'long', &number));
    EXPECT_EQ(-1, number);
}

// A key without a control is harmless when writing values or limits, but a read has nothing to
// deliver. GetValue then answers false, and FromDialogPanel turns that into a kBadParamType
// failure.
TEST_F(DialogPanelTest, AMissingKeyFailsOnlyTheReadAndLimitsReachTheControls) {
    KNativeDialogPanel& panel = PlacedPanel();
    int32_t number = 12345;
    EXPECT_FALSE(panel.GetValue(kMissing, 'long', &number));
    // A failed read leaves the destination as it was.
    EXPECT_EQ(12345, number);
    EXPECT_TRUE(panel.SetValue(kMissing, 'long', &number));
    EXPECT_TRUE(panel.SetRange(kMissing, 'long', 0, 1));
    param_test::TTestBlock missing({{kMissing, 'long'}});
    TPanelDialog dialog(panel);
    missing.ToDialogPanel(dialog);
    missing.SetDialogPanelRanges(dialog);
    EXPECT_FAILURE(missing.FromDialogPanel(dialog), kBadParamType);

    HWND trackBar = Item(panel, kTrackBar), upDown = Item(panel, kUpDown);
    EXPECT_TRUE(panel.SetRange(kTrackBar, 'long', -5, 10));
    EXPECT_EQ(-5, int32_t(SendMessage(trackBar, TBM_GETRANGEMIN, 0, 0)));
    EXPECT_EQ(10, int32_t(SendMessage(trackBar, TBM_GETRANGEMAX, 0, 0)));
    EXPECT_TRUE(panel.SetRange(kUpDown, 'long', -5, 10));
    auto range = uintptr_t(SendMessage(upDown, UDM_GETRANGE, 0, 0)); // maximum low, minimum high
    // The limits come back as two 16-bit halves. The cast to int16_t restores the sign: -5 travels
    // as 0xFFFB, which would otherwise read as 65531.
    EXPECT_EQ(10, int16_t(LOWORD(range)));
    EXPECT_EQ(-5, int16_t(HIWORD(range)));

    // A 'qfix' track bar's positions are 16.16 values: so are its limits.
    EXPECT_TRUE(panel.SetRange(kTrackBar, 'qfix', -5, 10));
    // -5 * 65536 = -327680, and 10 * 65536 = 655360 for the upper limit.
    EXPECT_EQ(-327680, int32_t(SendMessage(trackBar, TBM_GETRANGEMIN, 0, 0)));
    EXPECT_EQ(655360, int32_t(SendMessage(trackBar, TBM_GETRANGEMAX, 0, 0)));

    // The map's default limits would pack into an empty range: they are clamped first.
    param_test::TTestBlock defaults({{kUpDown, 'long'}});
    defaults.SetDialogPanelRanges(dialog);
    range = uintptr_t(SendMessage(upDown, UDM_GETRANGE, 0, 0));
    EXPECT_EQ(32767, int16_t(LOWORD(range)));
    // The control's own bounds are UD_MAXVAL, 32767, and UD_MINVAL, its negative, so the lower
    // limit is -32767 and not -32768.
    EXPECT_EQ(-32767, int16_t(HIWORD(range)));
}

TEST_F(DialogPanelTest, TheOwnerViewHearsOfEachChangeButSetValueReadsNothingBack) {
    KNativeDialogPanel& panel = PlacedPanel();
    // Drops whatever making and placing the panel reported, so that the exact comparisons below
    // count the click alone.
    fView->fEvents.clear();
    const POINT check = CenterOnScreen(Item(panel, kCheckBox));
    winapi::testing::Click(check.x, check.y);
    winapi::testing::RunUntilIdle();
    EXPECT_EQ(std::vector<int32_t>{kDialogPanelChangedEvent}, fView->fEvents) << "one event per click";
    EXPECT_EQ(BST_CHECKED, SendMessage(Item(panel, kCheckBox), BM_GETCHECK, 0, 0));

    fView->fEvents.clear();
    SendMessage(Item(panel, kEdit), WM_CHAR, 'q', 1);
    EXPECT_EQ(std::vector<int32_t>{kDialogPanelChangedEvent}, fView->fEvents) << "one event per edit change";

    // A 'qfix' track bar from -5 to 10: the thumb taken at its middle, dragged half way (no event
    // while the button is held), then past the right end.
    HWND trackBar = Item(panel, kTrackBar);
    ASSERT_TRUE(panel.SetRange(kTrackBar, 'qfix', -5, 10));
    // Puts the thumb at the left end, the one place where the test knows where to press.
    float start = -5.0f;
    panel.SetValue(kTrackBar, 'qfix', &start);
    RECT client{};
    GetClientRect(trackBar, &client);
    // All three points are worked out in client coordinates and turned into screen coordinates
    // afterwards, since half and beyond are derived from grab. Half of the way through a range of
    // 15 from -5 is about 2.5, so the test asks merely for more than 0.
    POINT grab{8 + 5, client.bottom / 2}, half{grab.x + (client.right - 27) / 2, grab.y},
        beyond{client.right + 40, grab.y};
    for (POINT* p : {&grab, &half, &beyond}) ClientToScreen(trackBar, p);
    fView->fEvents.clear();
    winapi::testing::Press(grab.x, grab.y);
    winapi::testing::MoveTo(half.x, half.y);
    // The move has to be handled before the value is read. The position already follows the mouse
    // at this point, while the event waits for the button.
    winapi::testing::RunUntilIdle();
    float value = 0;
    EXPECT_TRUE(panel.GetValue(kTrackBar, 'qfix', &value));
    EXPECT_GT(value, 0.0f) << "the thumb moved";
    EXPECT_TRUE(fView->fEvents.empty()) << "no event during the drag";
    winapi::testing::MoveTo(beyond.x, beyond.y);
    winapi::testing::Release(beyond.x, beyond.y);
    winapi::testing::RunUntilIdle();
    EXPECT_EQ(std::vector<int32_t>{kDialogPanelChangedEvent}, fView->fEvents) << "one event at the end";
    EXPECT_TRUE(panel.GetValue(kTrackBar, 'qfix', &value));
    // Dragging 40 pixels past the control stops at the upper limit: 655360 / 65536 is exactly 10.
    EXPECT_EQ(10.0f, value);

    // The event that setting the edit causes reads nothing into the destination.
    char poisoned[256];
    std::memset(poisoned, 0x5A, sizeof poisoned);
    bool answered = false;
    fView->fEvents.clear();
    // Reads from inside SetValue. The panel answers true but must leave the destination alone, or
    // a view that reads on each change would overwrite values while they are being set. The lambda
    // holds references to locals, so it is replaced before the test ends.
    fView->fOnEvent = [&] { answered = panel.GetValue(kEdit, 'c255', poisoned); };
    char text[256] = "abc";
    EXPECT_TRUE(panel.SetValue(kEdit, 'c255', text));
    EXPECT_FALSE(fView->fEvents.empty()) << "setting the text tells of a change";
    EXPECT_TRUE(answered);
    for (char c : poisoned) ASSERT_EQ(char(0x5A), c) << "the destination was written";

    // The flag is cleared on the way out, also when the event fails.
    fView->fOnEvent = [] { Failure(-1, 0); };
    char other[256] = "xyz";
    // The failure passes through SetValue to the caller. The edit already holds the new text by
    // then, as the read below shows.
    EXPECT_FAILURE(panel.SetValue(kEdit, 'c255', other), -1);
    fView->fOnEvent = nullptr;
    std::memset(poisoned, 0x5A, sizeof poisoned - 1);
    // This read writes its destination again, which proves that the failed SetValue did not leave
    // reading switched off.
    EXPECT_TRUE(panel.GetValue(kEdit, 'c255', poisoned));
    EXPECT_STREQ("xyz", poisoned);
}

TEST_F(DialogPanelTest, MouseDownsAndKeysReachTheControlUnderThePointAndTheFocusedChild) {
    world.Application().SetTarget(fView);
    KNativeDialogPanel& panel = PlacedPanel();
    fView->fEvents.clear();
    // The click at the check box's middle, in the view's (the dialog's) coordinates.
    RECT box{};
    GetWindowRect(Item(panel, kCheckBox), &box);
    // Handing over the rectangle as two points converts both corners from screen to dialog
    // coordinates in one call.
    MapWindowPoints(nullptr, panel.GetDialogWindow(), reinterpret_cast<POINT*>(&box), 2);
    KEvent click(nullptr);
    click.fClickCount = 1;
    panel.DoMouseDown({int16_t((box.left + box.right) / 2), int16_t((box.top + box.bottom) / 2)}, click);
    EXPECT_EQ(BST_CHECKED, SendMessage(Item(panel, kCheckBox), BM_GETCHECK, 0, 0));
    EXPECT_EQ(std::vector<int32_t>{kDialogPanelChangedEvent}, fView->fEvents);
    // Each item of the template starts at least 8 units from the left edge, so this point hits
    // bare dialog. A second hit on the check box would have cleared it.
    panel.DoMouseDown({2, 2}, click); // no control there: nothing
    EXPECT_EQ(BST_CHECKED, SendMessage(Item(panel, kCheckBox), BM_GETCHECK, 0, 0));

    HWND edit = Item(panel, kEdit);
    SetFocus(edit);
    // Losing the focus makes the panel remember the edit as its focused child; getting it back in
    // the next call restores that child.
    panel.Focus(nullptr);
    panel.Focus(fWindow->GetWindowPeer());
    for (WPARAM character : {WPARAM('o'), WPARAM('k')}) {
        // The message names the frame window and not the edit. The characters can end up in the
        // edit only if the panel passes them to its focused child.
        std::unique_ptr<KWinEvent> key(new KWinEvent(MSG{Native(), WM_CHAR, character, 1, 0, {}}, false));
        panel.DoKeyEvent(*key);
    }
    char text[256] = {};
    panel.GetValue(kEdit, 'c255', text);
    EXPECT_STREQ("ok", text);
    EXPECT_EQ(edit, panel.GetFocusedChild());
}

TEST_F(DialogPanelTest, AMissingTemplateRaisesAndLeavesNoPanel) {
    for (bool clip : {false, true}) {
        EXPECT_FAILURE(NewDialogPanel(*fView, kTemplateId + 1, clip), -5);
        // No panel was made in this test before, so the list itself has to be absent: it exists
        // only while a panel lives.
        EXPECT_EQ(nullptr, GetLiveDialogPanels()) << clip;
    }
}

TEST_F(DialogPanelTest, AModulesTemplateOpensOnlyWhileItsInstanceIsCurrent) {
    HMODULE module = LoadLibrary(TESSERA_TEST_MODULE);
    ASSERT_NE(nullptr, module);
    constexpr int16_t kModuleTemplate = 300;
    // The program's own instance is current: no such template.
    EXPECT_FAILURE(NewDialogPanel(*fView, kModuleTemplate, true), -5);
    SetCurrentInstance(module);
    std::unique_ptr<KDialogPanel> panel;
    EXPECT_NO_FAILURE(panel.reset(NewDialogPanel(*fView, kModuleTemplate, true)));
    // Set back before the assertion below, which leaves the test when it fails. The fixture's
    // destructor unregisters its template under the current instance and must not find the module
    // there.
    SetCurrentInstance(nullptr);
    ASSERT_NE(nullptr, panel);
    auto& native = dynamic_cast<KNativeDialogPanel&>(*panel);
    EXPECT_EQ("msctls_trackbar32", ClassOf(GetDlgItem(native.GetDialogWindow(), int('trak'))));
    EXPECT_EQ("Button", ClassOf(GetDlgItem(native.GetDialogWindow(), int('chek'))));
    // The panel goes before the module whose template it was made from is unloaded.
    panel.reset();
    FreeLibrary(module);
    EXPECT_FAILURE(NewDialogPanel(*fView, kModuleTemplate, false), -5);
}

TEST_F(DialogPanelTest, AClippingPanelLivesInAClipperAndTakesBothWindowsAlong) {
    KNativeDialogPanel& panel = PlacedPanel(true);
    // The handles are copied because the reference to the panel is dead after the reset, while the
    // windows still have to be asked about.
    HWND dialog = panel.GetDialogWindow(), outer = panel.GetOuterWindow();
    EXPECT_EQ("Clipper", ClassOf(outer));
    EXPECT_EQ(Native(), GetParent(outer));
    EXPECT_EQ(outer, GetParent(dialog));
    // The dialog window leads back to its panel, also with the clipper between it and the frame.
    EXPECT_EQ(&panel, FindDialogPanel(dialog));
    ASSERT_NE(nullptr, GetLiveDialogPanels());
    EXPECT_EQ(1, GetLiveDialogPanels()->Count());
    panel.SetFont(KFontSpec()); // a font of the panel's own goes with it
    fPanel.reset();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(IsWindow(outer));
    // The list goes away together with its last panel instead of staying behind empty.
    EXPECT_EQ(nullptr, GetLiveDialogPanels());
}

TEST_F(DialogPanelTest, SizeComesHeightFirst) {
    KNativeDialogPanel& panel = PlacedPanel();
    RECT bounds{};
    GetWindowRect(panel.GetDialogWindow(), &bounds);
    // With equal sides, swapped results would go unnoticed.
    ASSERT_NE(bounds.bottom - bounds.top, bounds.right - bounds.left) << "the template is not square";
    int16_t height = 0, width = 0;
    panel.GetSize(height, width);
    EXPECT_EQ(bounds.bottom - bounds.top, height);
    EXPECT_EQ(bounds.right - bounds.left, width);
}

TEST_F(DialogPanelTest, EditCommandsGoToTheFocusedChild) {
    world.Application().SetTarget(fView);
    KNativeDialogPanel& panel = PlacedPanel();
    char text[256] = "abc";
    panel.SetValue(kEdit, 'c255', text);
    HWND edit = Item(panel, kEdit);
    SetFocus(edit);
    panel.Focus(nullptr); // remembers the focused child
    ASSERT_EQ(edit, panel.GetFocusedChild());
    panel.Focus(fWindow->GetWindowPeer());
    SendMessage(edit, EM_SETSEL, 0, 3);
    // Command 104 copies the selection, as the clipboard shows next, and 105 below pastes.
    panel.DoEditCommand(104);
    // The clipboard must be closed again before the paste, which has to open it for itself. The
    // data handle belongs to the clipboard, so it is unlocked but not freed.
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(nullptr, data);
    EXPECT_STREQ("abc", static_cast<const char*>(GlobalLock(data)));
    GlobalUnlock(data);
    CloseClipboard();
    // Moves the caret behind the text. Pasting over the old selection would give "abc" again and
    // prove nothing.
    SendMessage(edit, EM_SETSEL, 3, 3);
    panel.DoEditCommand(105);
    std::memset(text, 0, sizeof text);
    panel.GetValue(kEdit, 'c255', text);
    EXPECT_STREQ("abcabc", text);
    panel.DoEditCommand(106); // not a panel command
    panel.GetValue(kEdit, 'c255', text);
    EXPECT_STREQ("abcabc", text);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

TEST_F(DialogPanelTest, TheCaretBlinksAtTheEditsCaretWhileTheViewIsTheTarget) {
    world.Application().SetTarget(fView);
    KNativeDialogPanel& panel = PlacedPanel();
    panel.SetFont(KFontSpec());
    char text[256] = "Caret";
    panel.SetValue(kEdit, 'c255', text);
    HWND edit = Item(panel, kEdit);
    SetFocus(edit);
    // An empty selection after the second character; the panel's caret is drawn only when nothing
    // is selected.
    SendMessage(edit, EM_SETSEL, 2, 2);
    panel.Focus(nullptr);
    panel.Focus(fWindow->GetWindowPeer());
    winapi::testing::RunUntilIdle();
    // The edit's caret, on the screen.
    POINT caret{};
    GetCaretPos(&caret);
    // Goes a few rows below the caret's top so that the sampled pixel lies within the caret.
    caret.y += 3;
    ClientToScreen(edit, &caret);
    // Takes a new screen capture at each call and drops the high byte, leaving the three colour
    // bytes to compare.
    auto pixel = [&] { return winapi::testing::CaptureScreen().At(caret.x, caret.y) & 0xFFFFFF; };
    const uint32_t plain = pixel();
    // The test moves the clock itself, so a turn of the caret depends on these steps and not on
    // real time.
    winapi::AdvanceClock(GetCaretBlinkTime());
    panel.DoIdle();
    ASSERT_TRUE(panel.IsCaretShown());
    EXPECT_EQ(plain ^ 0xFFFFFFu, pixel()) << "the caret inverts the edit's caret place";
    EXPECT_TRUE(winapi::testing::WritePng("DialogPanelScreen.png", winapi::testing::CaptureScreen()));
    panel.DoIdle();
    EXPECT_TRUE(panel.IsCaretShown()) << "no turn before the blink time";
    winapi::AdvanceClock(GetCaretBlinkTime());
    panel.DoIdle();
    EXPECT_FALSE(panel.IsCaretShown());
    // Inverting twice gives back the old pixel, so the hidden caret leaves no trace.
    EXPECT_EQ(plain, pixel());

    // A selection shows no caret; nor does a view that is not the target.
    SendMessage(edit, EM_SETSEL, 0, 3);
    // A turn is made due before each of these checks. Otherwise the caret would stay hidden merely
    // because too little time had passed.
    winapi::AdvanceClock(GetCaretBlinkTime());
    panel.DoIdle();
    EXPECT_FALSE(panel.IsCaretShown());
    // Takes the selection away again, so that the missing target is the one reason left for
    // showing no caret.
    SendMessage(edit, EM_SETSEL, 2, 2);
    world.Application().SetTarget(nullptr);
    winapi::AdvanceClock(GetCaretBlinkTime());
    panel.DoIdle();
    EXPECT_FALSE(panel.IsCaretShown());
}

} // namespace

}  // namespace KNativeDialogPanelTestFile

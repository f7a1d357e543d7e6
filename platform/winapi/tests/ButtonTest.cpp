// Tests of the "BUTTON" control: clicks and their notifications, automatic check boxes and radio
// groups, the pushed state while held, dialog codes, colours and the classic look.
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <string>
#include <vector>

namespace ButtonTestFile {

namespace {

using namespace windowtest;
using namespace winapi::testing;

// The WM_COMMAND messages the parent got: (id, code, control).
struct Command {
    // The id and the code are the low and high words of wParam; the control is the handle from
    // lParam.
    WORD id, code;
    HWND control;
    // Member-wise equality lets a test compare whole vectors, so the number and the order of the
    // notifications count too, not just their presence.
    bool operator==(const Command&) const = default;
};

// The parent sits at the screen's origin, so a button's coordinates in its parent are also the
// screen coordinates that the scripted mouse input uses.
class ButtonTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        SetInputStep(10);
        fParent = Popup(0, 0, 320, 240);
    }
    // For a child window the menu parameter carries the control id. It comes back as the low word
    // of wParam in WM_COMMAND, which is how Commands() tells the buttons apart.
    HWND Button(const char* text, DWORD style, int x, int y, int w, int h, int id) {
        return CreateWindowEx(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, fParent,
                              reinterpret_cast<HMENU>(uintptr_t(id)), Instance(1), nullptr);
    }
    // Reads the whole log of the fixture, so a test sees what was sent since the log was last
    // cleared. Messages to other windows are left out.
    std::vector<Command> Commands() const {
        std::vector<Command> out;
        for (const Record& r : Log())
            if (r.window == fParent && r.message == WM_COMMAND)
                out.push_back({LOWORD(r.wParam), HIWORD(r.wParam), reinterpret_cast<HWND>(r.lParam)});
        return out;
    }
    HWND fParent = nullptr;
};

TEST_F(ButtonTest, ReleaseInsideClicksAndReleaseOutsideDoesNot) {
    HWND button = Button("OK", BS_PUSHBUTTON, 20, 20, 80, 24, 5);
    struct Case {
        int releaseX, releaseY;
        bool clicked;
    };
    // The button covers x 20 to 99 and y 20 to 43, since its right and bottom edges (100 and 44)
    // lie outside. So (99, 43) is the last pixel that still clicks, and (60, 44) is one row too
    // low.
    const Case kCases[] = {{60, 30, true}, {99, 43, true}, {150, 30, false}, {60, 44, false}};
    for (const Case& c : kCases) {
        // Without this the commands of the earlier cases would be counted again.
        Log().clear();
        Press(40, 30);
        MoveTo(c.releaseX, c.releaseY);
        Release(c.releaseX, c.releaseY);
        RunUntilIdle();
        std::vector<Command> expected;
        if (c.clicked) expected.push_back({5, BN_CLICKED, button});
        EXPECT_EQ(expected, Commands()) << c.releaseX << ", " << c.releaseY;
        // The capture taken by the press must be given up whether or not the release was a click;
        // otherwise the button would go on getting the mouse input of other windows.
        EXPECT_EQ(nullptr, GetCapture());
    }
}

// The button keeps the capture during the whole press, so it hears of moves outside its rectangle:
// the pushed look goes at (150, 30) and comes back at (40, 30).
TEST_F(ButtonTest, LooksPushedOnlyWhileHeldOverIt) {
    HWND button = Button("OK", BS_PUSHBUTTON, 20, 20, 80, 24, 5);
    Press(40, 30);
    RunUntilIdle();
    EXPECT_EQ(button, GetCapture());
    EXPECT_TRUE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    MoveTo(150, 30);
    RunUntilIdle();
    EXPECT_FALSE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    MoveTo(40, 30);
    RunUntilIdle();
    EXPECT_TRUE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    Release(40, 30);
    RunUntilIdle();
    // An exact comparison: the pushed bit is gone and the focus that came with the press is left.
    EXPECT_EQ(BST_FOCUS, SendMessage(button, BM_GETSTATE, 0, 0));
    // BM_SETSTATE changes the pushed bit without any mouse input and must leave the focus bit
    // alone.
    SendMessage(button, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(BST_FOCUS | BST_PUSHED, SendMessage(button, BM_GETSTATE, 0, 0));
}

// Both kinds send BN_CLICKED for each click. The plain box leaves its mark to the program, which
// sets it with BM_SETCHECK as the last lines do.
TEST_F(ButtonTest, AutoCheckBoxTogglesOnEachClickAndPlainCheckBoxDoesNot) {
    HWND autoBox = Button("Auto", BS_AUTOCHECKBOX, 20, 20, 100, 20, 1);
    HWND plainBox = Button("Plain", BS_CHECKBOX, 20, 50, 100, 20, 2);
    Click(30, 30);
    RunUntilIdle();
    EXPECT_EQ(BST_CHECKED, SendMessage(autoBox, BM_GETCHECK, 0, 0));
    Click(30, 30);
    RunUntilIdle();
    EXPECT_EQ(BST_UNCHECKED, SendMessage(autoBox, BM_GETCHECK, 0, 0));
    Click(30, 60);
    RunUntilIdle();
    EXPECT_EQ(BST_UNCHECKED, SendMessage(plainBox, BM_GETCHECK, 0, 0));
    EXPECT_EQ(
        (std::vector<Command>{{1, BN_CLICKED, autoBox}, {1, BN_CLICKED, autoBox}, {2, BN_CLICKED, plainBox}}),
        Commands());
    SendMessage(plainBox, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(BST_CHECKED, SendMessage(plainBox, BM_GETCHECK, 0, 0));
}

// A check changed shows at once, with no message handled in between: the framework moves its
// controls off the screen right after a click, and a paint left for later would never show.
TEST_F(ButtonTest, ACheckChangedShowsOnTheScreenAtOnce) {
    for (DWORD kind : {DWORD(BS_CHECKBOX), DWORD(BS_RADIOBUTTON)}) {
        HWND box = Button("Box", kind, 20, 20, 100, 20, 1);
        // The first paint has to be on the screen before the picture is taken, or that paint alone
        // would make the two pictures differ.
        RunUntilIdle();
        const winapi::ScreenRect area{20, 20, 40, 40};
        auto before = CaptureScreen(area);
        SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
        // No message loop runs between BM_SETCHECK and this capture. Adding one here would let a
        // delayed paint pass the test.
        EXPECT_NE(before.pixels, CaptureScreen(area).pixels) << "kind " << kind;
        DestroyWindow(box);
    }
}

// WS_GROUP starts a group that lasts until the next control with that style: A and B form one, C
// begins another. The click at (30, 55) lands on B, which spans y 45 to 64, so A loses its mark
// while C keeps it.
TEST_F(ButtonTest, AutoRadioButtonClearsTheOthersOfItsGroupOnly) {
    HWND a = Button("A", BS_AUTORADIOBUTTON | WS_GROUP, 20, 20, 100, 20, 1);
    HWND b = Button("B", BS_AUTORADIOBUTTON, 20, 45, 100, 20, 2);
    HWND c = Button("C", BS_AUTORADIOBUTTON | WS_GROUP, 20, 70, 100, 20, 3); // a group of its own
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(c, BM_SETCHECK, BST_CHECKED, 0);
    Click(30, 55);
    RunUntilIdle();
    EXPECT_EQ(BST_UNCHECKED, SendMessage(a, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_CHECKED, SendMessage(b, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_CHECKED, SendMessage(c, BM_GETCHECK, 0, 0));
}

TEST_F(ButtonTest, ClicksGoThroughAGroupBoxToTheControlsItFrames) {
    // Made first, as dialogs make them: the box lies above the buttons it frames.
    Button("Orientation", BS_GROUPBOX, 10, 10, 200, 80, 9);
    HWND inside = Button("Landscape", BS_RADIOBUTTON, 20, 40, 100, 20, 2);
    // (30, 50) lies in both rectangles, and the group box must let the hit fall through to the
    // radio button. (150, 80) is still inside the frame but right of the button, which ends at x
    // 119.
    Click(30, 50);
    Click(150, 80); // the box alone: nothing
    RunUntilIdle();
    EXPECT_EQ((std::vector<Command>{{2, BN_CLICKED, inside}}), Commands());
}

TEST_F(ButtonTest, DialogCodeFollowsTheKindAndItsChange) {
    struct Case {
        DWORD style;
        LRESULT code;
    };
    // The automatic kinds answer the same code as the plain ones. A group box answers as static
    // text does, as it takes no input.
    const Case kCases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_CHECKBOX, DLGC_BUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    for (const Case& c : kCases) {
        HWND button = Button("X", c.style, 0, 0, 50, 20, 1);
        EXPECT_EQ(c.code, SendMessage(button, WM_GETDLGCODE, 0, 0)) << c.style;
        DestroyWindow(button);
    }
    HWND button = Button("X", BS_PUSHBUTTON, 0, 0, 50, 20, 1);
    // The kind of a living button can change: dialogs move the default button with BM_SETSTYLE, so
    // the code has to be worked out from the current style, not from the one given at creation.
    SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(DLGC_BUTTON | DLGC_DEFPUSHBUTTON, SendMessage(button, WM_GETDLGCODE, 0, 0));
}

TEST_F(ButtonTest, KeepsItsFont) {
    HWND button = Button("X", BS_PUSHBUTTON, 0, 0, 50, 20, 1);
    // Zero stands for the system font, as long as no font was set.
    EXPECT_EQ(0, SendMessage(button, WM_GETFONT, 0, 0));
    HFONT font = CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<LRESULT>(font), SendMessage(button, WM_GETFONT, 0, 0));
    // The control keeps the bare handle and does not own the font, so the window goes first and
    // the test deletes the font afterwards.
    DestroyWindow(button);
    DeleteObject(font);
}

TEST_F(ButtonTest, AsksTheParentForColoursAndPaintsWithTheBrush) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HWND box = Button("", BS_AUTOCHECKBOX, 20, 20, 100, 20, 1);
    // Answers just the colour request of this box; returning false leaves other messages to their
    // normal handling. The brush handle travels back as the message's result.
    Answer() = [&](HWND w, UINT m, WPARAM, LPARAM lp, LRESULT& r) {
        if (w != fParent || m != WM_CTLCOLORBTN || reinterpret_cast<HWND>(lp) != box) return false;
        r = reinterpret_cast<LRESULT>(red);
        return true;
    };
    Drain();
    EXPECT_FALSE(Messages(fParent, {WM_CTLCOLORBTN}).empty());
    // Screen pixels hold red in the high byte, unlike a COLORREF, where RGB(255, 0, 0) is
    // 0x0000FF. The point at x 100 shows the parent's brush, while the one at x 26 lies inside the
    // check square, which stays white.
    EXPECT_TRUE(ScreenPixelsAre({{100, 30, 0xFF0000}, {26, 30, 0xFFFFFF}}));
    // The handler refers to local variables and hands out the brush, so it is taken away before
    // the window and the brush go.
    Answer() = nullptr;
    DestroyWindow(box);
    DeleteObject(red);
}

TEST_F(ButtonTest, ClassicLooksMatchTheGoldens) {
    struct Case {
        const char* golden;
        const char* text;
        DWORD style;
        bool check;
    };
    const Case kCases[] = {
        {"ButtonPush.png", "Cancel", BS_PUSHBUTTON, false},
        {"ButtonDefPush.png", "OK", BS_DEFPUSHBUTTON, false},
        {"ButtonCheckBoxChecked.png", "Check", BS_AUTOCHECKBOX, true},
        {"ButtonRadioSelected.png", "Radio", BS_AUTORADIOBUTTON, true},
    };
    for (const Case& c : kCases) {
        HWND button = Button(c.text, c.style, 20, 20, 75, 23, 1);
        if (c.check) SendMessage(button, BM_SETCHECK, BST_CHECKED, 0);
        Drain();
        // The compared area is the button with a margin of 4 pixels on each side: 20 - 4 = 16, 20
        // + 75 + 4 = 99 and 20 + 23 + 4 = 47. Drawing outside the button's own rectangle would
        // therefore show up too.
        EXPECT_TRUE(
            ScreenMatchesGolden(std::string(TESSERA_GDI_GOLDEN_DIR) + "/" + c.golden, {16, 16, 99, 47}))
            << c.golden;
        DestroyWindow(button);
        // Handles what the destroyed button left to do before the next one is made at the same
        // place.
        Drain();
    }
}

} // namespace

}  // namespace ButtonTestFile

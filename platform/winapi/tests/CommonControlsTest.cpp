// Tests of the track bar and the up-down control: their messages and limits, a dragged thumb,
// keys, paging, held arrows repeating on the virtual clock, and a dialog holding both.
#include "platform/winapi/Clock.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <vector>

namespace CommonControlsTestFile {

namespace {

using namespace windowtest;
using namespace winapi::testing;

// Drives track bar and up-down windows with sent messages and scripted input, then checks both
// what they answer and what they report. The fixture creates a parent popup and hooks the
// recorder's answer function, so a WM_HSCROLL or WM_VSCROLL arriving at that parent is stored in
// fNotes with its virtual time; Codes() reduces the list to the order of its codes. A test scripts
// its input, lets it play with RunUntilIdle and compares the notes with the position read back.
// Tests that go through several cases clear fNotes first, and those that stretch the input step
// leave it to TearDown to restore it.
struct ScrollNote {
    UINT message;
    WORD code;
    // The high word of wParam, so only 16 bits of a position arrive here: 655360 is 0xA0000 and is
    // noted as 0.
    WORD position;
    LPARAM from;
    uint64_t time;
};

// A popup at the screen's origin: a track bar of 200 × 30 at (10, 10) (its thumb travels over
// 173 pixels from x 18, 11 wide), an up-down of 16 × 24 at (250, 10).
class CommonControlsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        SetInputStep(10);
        fParent = Popup(0, 0, 320, 240);
        // Returning false leaves the message to its usual handling; the hook only listens.
        Answer() = [this](HWND w, UINT m, WPARAM wp, LPARAM lp, LRESULT&) {
            if (w == fParent && (m == WM_VSCROLL || m == WM_HSCROLL))
                fNotes.push_back({m, LOWORD(wp), HIWORD(wp), lp, winapi::Now()});
            return false;
        };
    }
    void TearDown() override {
        // Tests lengthen the step to hold a button down, so it is put back here even when one ends
        // early at a failed assertion.
        SetInputStep(10);
        WindowTest::TearDown();
    }
    HWND Control(const char* cls, DWORD style, int x, int y, int cx, int cy) {
        HWND c = CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, fParent,
                                reinterpret_cast<HMENU>(7), Instance(1), nullptr);
        // Handles what creation left pending, so that scripted input meets a settled window.
        Drain();
        return c;
    }
    std::vector<WORD> Codes() const {
        std::vector<WORD> codes;
        for (const ScrollNote& n : fNotes) codes.push_back(n.code);
        return codes;
    }
    HWND fParent = nullptr;
    std::vector<ScrollNote> fNotes;
};

// One message and what a reading message answers after it.
struct MessageCase {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT read;
    LRESULT expected;
};

TEST_F(CommonControlsTest, TrackBarMessagesKeepThirtyTwoBitLimitsAndClampThePosition) {
    HWND bar = Control(TRACKBAR_CLASS, 0, 10, 10, 200, 30);
    ASSERT_NE(nullptr, bar);
    char name[32] = {};
    GetClassName(bar, name, int(sizeof name));
    EXPECT_STREQ("msctls_trackbar32", name);
    // The rows build on one another and must stay in this order. Position 400000 falls to 5 with
    // the new maximum, then rises to 10 when the minimum passes that maximum, and TBM_SETRANGE at
    // last gives an ordinary range of 2 to 50.
    const MessageCase kCases[] = {
        {TBM_SETRANGEMIN, FALSE, -327680, TBM_GETRANGEMIN, -327680},
        {TBM_SETRANGEMAX, FALSE, 655360, TBM_GETRANGEMAX, 655360},
        {TBM_SETPOS, TRUE, 98304, TBM_GETPOS, 98304},
        {TBM_SETPOS, TRUE, 9000000, TBM_GETPOS, 655360},
        {TBM_SETPOS, TRUE, -9000000, TBM_GETPOS, -327680},
        {TBM_SETPOS, TRUE, 400000, TBM_GETPOS, 400000},
        {TBM_SETRANGEMAX, TRUE, 5, TBM_GETPOS, 5},   // a narrower range pulls the position in
        {TBM_SETRANGEMIN, TRUE, 10, TBM_GETPOS, 10}, // even past the maximum
        {TBM_SETRANGE, TRUE, MAKELPARAM(2, 50), TBM_GETRANGEMAX, 50},
        {TBM_SETPOS, FALSE, 30, TBM_GETPOS, 30},
    };
    for (const MessageCase& c : kCases) {
        SendMessage(bar, c.message, c.wParam, c.lParam);
        EXPECT_EQ(c.expected, SendMessage(bar, c.read, 0, 0)) << std::hex << c.message << " " << c.lParam;
    }
    // The low word of the TBM_SETRANGE row; the table itself read back only its maximum.
    EXPECT_EQ(2, SendMessage(bar, TBM_GETRANGEMIN, 0, 0));
    EXPECT_TRUE(fNotes.empty()); // messages from the program notify nobody
}

TEST_F(CommonControlsTest, DraggedThumbTracksWhileMovingAndEndsOnceAtTheRelease) {
    struct Case {
        DWORD style;
        LONG min, max;
        UINT message;
        LONG halfway; // the position 86 of the 173 pixels give, within a pixel's worth
    };
    // 86 of 173 pixels over 0 to 100 is 49.7, so 50 is the nearest whole position. Over the wide
    // range of 983040 the same distance gives about 488679 above the minimum.
    const Case kCases[] = {{0, 0, 100, WM_HSCROLL, 50},
                           {TBS_VERT, 0, 100, WM_VSCROLL, 50},
                           {0, -327680, 655360, WM_HSCROLL, -327680 + 488680}};
    for (const Case& c : kCases) {
        fNotes.clear();
        bool vertical = (c.style & TBS_VERT) != 0;
        // A vertical bar swaps width and height, so its 200 pixels of length, and with them the
        // thumb's travel, stay the same along the other axis.
        HWND bar = vertical ? Control(TRACKBAR_CLASS, c.style, 10, 10, 30, 200)
                            : Control(TRACKBAR_CLASS, c.style, 10, 10, 200, 30);
        SendMessage(bar, TBM_SETRANGEMIN, FALSE, c.min);
        SendMessage(bar, TBM_SETRANGEMAX, FALSE, c.max);
        SendMessage(bar, TBM_SETPOS, TRUE, c.min);
        Drain();
        // Take the thumb at its middle, move half its travel, then far past the end.
        auto at = [&](int along) { return vertical ? POINT{22, along} : POINT{along, 22}; };
        // 10 is the control's origin, 8 the inset of the channel and 5 the middle of the 11 pixel
        // thumb, so the grab is at 23 and half way at 109. 300 lies outside the control, which
        // ends at 210, so the drag depends on mouse capture.
        POINT grab = at(10 + 8 + 5), half = at(10 + 8 + 5 + 86), beyond = at(300);
        Press(grab.x, grab.y);
        MoveTo(half.x, half.y);
        RunUntilIdle();
        // The tolerance is an integer division: 100 / 173 is 0, which demands exactly 50, while
        // the wide range allows 983040 / 173 = 5682.
        EXPECT_NEAR(c.halfway, SendMessage(bar, TBM_GETPOS, 0, 0), (c.max - c.min) / 173) << c.max;
        EXPECT_EQ(std::vector<WORD>{TB_THUMBTRACK}, Codes()) << "nothing ends while the button is held";
        MoveTo(beyond.x, beyond.y);
        Release(beyond.x, beyond.y);
        RunUntilIdle();
        // An assertion rather than an expectation, because the lines below index the notes up to
        // 3. The release adds the final position and the end, but no third tracking note.
        ASSERT_EQ((std::vector<WORD>{TB_THUMBTRACK, TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}), Codes())
            << c.max;
        EXPECT_EQ(c.max, SendMessage(bar, TBM_GETPOS, 0, 0));
        // Compared as a WORD because the note holds 16 bits; in the wide case both sides are 0,
        // and the full value is proved by TBM_GETPOS above.
        EXPECT_EQ(WORD(c.max), fNotes[1].position);
        EXPECT_EQ(WORD(c.max), fNotes[2].position);
        // The end of the track carries no position, so a parent has to ask the bar for it.
        EXPECT_EQ(0, fNotes[3].position);
        for (const ScrollNote& n : fNotes) {
            EXPECT_EQ(c.message, n.message);
            EXPECT_EQ(reinterpret_cast<LPARAM>(bar), n.from);
        }
        EXPECT_EQ(nullptr, GetCapture());
        // The next case puts its bar at the same place, and this one would otherwise still be
        // there to take the press.
        DestroyWindow(bar);
    }
}

TEST_F(CommonControlsTest, TrackBarKeysMoveByLinePageAndToTheLimitsEachEndingTheTrack) {
    HWND bar = Control(TRACKBAR_CLASS, 0, 10, 10, 200, 30);
    SendMessage(bar, TBM_SETRANGEMAX, FALSE, 100); // a page is a fifth: 20
    // Keys go to the focus window, so without this the bar would see none of them.
    SetFocus(bar);
    struct Case {
        uint8_t key;
        WORD code;
        LRESULT position;
    };
    // Each key starts from the position the row before left: 0, 1, 2, 22, 21, 100, 100, 80, 0, 0.
    // The second VK_NEXT and the last VK_UP meet a limit, where the position stays but the parent
    // is still told.
    const Case kCases[] = {{VK_RIGHT, TB_LINEDOWN, 1}, {VK_DOWN, TB_LINEDOWN, 2}, {VK_NEXT, TB_PAGEDOWN, 22},
                           {VK_LEFT, TB_LINEUP, 21},   {VK_END, TB_BOTTOM, 100},  {VK_NEXT, TB_PAGEDOWN, 100},
                           {VK_PRIOR, TB_PAGEUP, 80},  {VK_HOME, TB_TOP, 0},      {VK_UP, TB_LINEUP, 0}};
    for (const Case& c : kCases) {
        fNotes.clear();
        KeyDown(c.key);
        KeyUp(c.key);
        RunUntilIdle();
        EXPECT_EQ((std::vector<WORD>{c.code, TB_ENDTRACK}), Codes()) << int(c.key);
        EXPECT_EQ(c.position, SendMessage(bar, TBM_GETPOS, 0, 0)) << int(c.key);
    }
}

TEST_F(CommonControlsTest, PressBesideTheThumbPagesTowardsThePointWhileHeld) {
    HWND bar = Control(TRACKBAR_CLASS, 0, 10, 10, 200, 30);
    SendMessage(bar, TBM_SETRANGEMAX, FALSE, 100);
    SendMessage(bar, TBM_SETPAGESIZE, 0, 10);
    // The point at x 10 + 95: the thumb covers it once it stands at 50 (from x 8 + 86).
    Press(105, 22);
    // Set after the press, so that the long step falls between press and release and the button
    // stays down for about two seconds, well past the fifth page.
    SetInputStep(2000);
    Release(105, 22);
    RunUntilIdle();
    // At 40 the thumb starts at x 18 + 69 = 87 and ends before 105; at 50 it starts at 104 and
    // covers the point, which stops the paging.
    std::vector<WORD> expected(5, TB_PAGEDOWN); // 10 ... 50, then no more while held
    expected.push_back(TB_ENDTRACK);
    EXPECT_EQ(expected, Codes());
    EXPECT_EQ(50, SendMessage(bar, TBM_GETPOS, 0, 0));
    fNotes.clear();
    // With the long step still set, the click below would be held long enough to repeat and page
    // back more than once.
    SetInputStep(10);
    Click(15, 22); // before the thumb: one page back
    RunUntilIdle();
    EXPECT_EQ((std::vector<WORD>{TB_PAGEUP, TB_ENDTRACK}), Codes());
    EXPECT_EQ(40, SendMessage(bar, TBM_GETPOS, 0, 0));
}

TEST_F(CommonControlsTest, UpDownMessagesPackSixteenBitLimitsAndClampThePosition) {
    HWND spin = Control(UPDOWN_CLASS, 0, 250, 10, 16, 24);
    ASSERT_NE(nullptr, spin);
    // Limits travel as maximum in the low word and minimum in the high word, each a signed 16 bit
    // value, so -5 reads back as 0xFFFB. The rows share one control: the position -5 survives the
    // widest range and becomes 0 only when the range shrinks to 0 to 20.
    const MessageCase kCases[] = {
        {0, 0, 0, UDM_GETRANGE, MAKELPARAM(0, 100)}, // the start: maximum 0, minimum 100
        {UDM_SETRANGE, 0, MAKELPARAM(10, -5), UDM_GETRANGE, MAKELPARAM(10, 0xFFFB)},
        {UDM_SETPOS, 0, MAKELPARAM(-3, 0), UDM_GETPOS, MAKELPARAM(0xFFFD, 0)}, // no error flag
        {UDM_SETPOS, 0, 50, UDM_GETPOS, 10},
        {UDM_SETPOS, 0, MAKELPARAM(-100, 0), UDM_GETPOS, MAKELPARAM(0xFFFB, 0)},
        {UDM_SETRANGE, 0, MAKELPARAM(32767, -32767), UDM_GETPOS, MAKELPARAM(0xFFFB, 0)},
        {UDM_SETRANGE, 0, MAKELPARAM(20, 0), UDM_GETPOS, 0}, // a narrower range pulls the position in
    };
    for (const MessageCase& c : kCases) {
        // The first row has no message, so it reads the range of a control nobody has set yet.
        if (c.message) SendMessage(spin, c.message, c.wParam, c.lParam);
        EXPECT_EQ(c.expected, SendMessage(spin, c.read, 0, 0)) << std::hex << c.message << " " << c.lParam;
    }
    EXPECT_EQ(0, SendMessage(spin, UDM_SETPOS, 0, 7)); // answers the position before
    EXPECT_EQ(7, SendMessage(spin, UDM_GETPOS, 0, 0));
}

TEST_F(CommonControlsTest, HeldUpDownArrowRepeatsOnTheClockAndEndsWithEndScroll) {
    HWND spin = Control(UPDOWN_CLASS, 0, 250, 10, 16, 24);
    SendMessage(spin, UDM_SETRANGE, 0, MAKELPARAM(100, 0));
    Press(258, 14); // the up arrow
    // The script clock already stands one 10 ms step past the press, so that step is taken off to
    // get the press itself.
    uint64_t pressed = ScriptTime() - 10;
    SetInputStep(500);
    Release(258, 14);
    RunUntilIdle();
    ASSERT_EQ((std::vector<WORD>{SB_THUMBPOSITION, SB_THUMBPOSITION, SB_THUMBPOSITION, SB_THUMBPOSITION,
                                 SB_ENDSCROLL}),
              Codes());
    // The first step comes at once, the next after 400 ms and the following ones 50 ms apart. The
    // release falls at 10 + 500 = 510, before a further repeat at 550.
    const uint64_t kAfter[] = {0, 400, 450, 500, 510};
    for (size_t i = 0; i < fNotes.size(); ++i) {
        EXPECT_EQ(pressed + kAfter[i], fNotes[i].time) << i;
        EXPECT_EQ(UINT(WM_VSCROLL), fNotes[i].message);
        EXPECT_EQ(reinterpret_cast<LPARAM>(spin), fNotes[i].from);
        // Four steps count 1 to 4; unlike the track bar's end code, SB_ENDSCROLL repeats the last
        // position.
        EXPECT_EQ(WORD(i < 4 ? i + 1 : 4), fNotes[i].position) << i;
    }
    EXPECT_EQ(4, SendMessage(spin, UDM_GETPOS, 0, 0));
}

TEST_F(CommonControlsTest, UpDownArrowsStopAtTheLimitsOrWrap) {
    struct Case {
        DWORD style;
        LPARAM range; // maximum low, minimum high
        short start;
        int y; // 14 the up arrow, 30 the down arrow
        std::vector<WORD> codes;
        LRESULT position;
    };
    // An arrow at its limit sends just the end code, since nothing moved. With UDS_WRAP the step
    // up from 10 lands on -5. Up always means towards the maximum, so with maximum 0 and minimum
    // 100 it takes 50 down to 49.
    const Case kCases[] = {
        {0, MAKELPARAM(10, -5), 10, 14, {SB_ENDSCROLL}, 10},
        {0, MAKELPARAM(10, -5), -5, 30, {SB_ENDSCROLL}, WORD(-5)},
        {0, MAKELPARAM(10, -5), 0, 30, {SB_THUMBPOSITION, SB_ENDSCROLL}, WORD(-1)},
        {UDS_WRAP, MAKELPARAM(10, -5), 10, 14, {SB_THUMBPOSITION, SB_ENDSCROLL}, WORD(-5)},
        {0, MAKELPARAM(0, 100), 50, 14, {SB_THUMBPOSITION, SB_ENDSCROLL}, 49}, // maximum below minimum
    };
    for (const Case& c : kCases) {
        fNotes.clear();
        HWND spin = Control(UPDOWN_CLASS, c.style, 250, 10, 16, 24);
        // The range must come before the position: a new control runs from 0 to 100 and would
        // clamp a start of -5 to 0.
        SendMessage(spin, UDM_SETRANGE, 0, c.range);
        SendMessage(spin, UDM_SETPOS, 0, c.start);
        Click(258, c.y);
        RunUntilIdle();
        EXPECT_EQ(c.codes, Codes()) << c.start << " " << c.y;
        EXPECT_EQ(c.position, SendMessage(spin, UDM_GETPOS, 0, 0)) << c.start << " " << c.y;
        DestroyWindow(spin);
    }
}

// An extended template in memory: a track bar and an up-down by class name, and a label.
std::vector<uint16_t> ControlsTemplate() {
    std::vector<uint16_t> w;
    // Low word first, the way a 32 bit value lies in memory on Windows.
    auto dword = [&](uint32_t v) {
        w.push_back(uint16_t(v));
        w.push_back(uint16_t(v >> 16));
    };
    auto text = [&](const char16_t* s) {
        while (*s) w.push_back(*s++);
        w.push_back(0);
    };
    // Version 1 followed by 0xFFFF is what tells an extended template from a plain one.
    w.push_back(1);
    w.push_back(0xFFFF);
    dword(0);
    dword(0);
    dword(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT | 0x01 /* DS_ABSALIGN */);
    // The number of items, which must agree with the array below.
    w.push_back(3);
    for (short v : {10, 10, 150, 60}) w.push_back(uint16_t(v));
    // This zero and the next stand for no menu and the default dialog class.
    w.push_back(0);
    w.push_back(0);
    text(u"Controls");
    // Point size, weight, style and face are read only because DS_SETFONT is among the styles;
    // dropping that flag means dropping these words too.
    w.push_back(8);
    w.push_back(400);
    w.push_back(0x0100); // not italic, DEFAULT_CHARSET
    text(u"DejaVu Sans");
    struct Item {
        DWORD style;
        short x, y, cx, cy;
        uint32_t id;
        const char16_t* cls;
        const char16_t* title;
    };
    // The first two ids need more than 16 bits, so finding the controls by them later also shows
    // that ids are kept at full width.
    const Item items[] = {{WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_AUTOTICKS, 6, 6, 110, 20, 0x6C6F6E67,
                           u"msctls_trackbar32", u""},
                          {WS_CHILD | WS_VISIBLE, 124, 6, 10, 16, 0x71666978, u"msctls_updown32", u""},
                          {WS_CHILD | WS_VISIBLE, 6, 34, 100, 10, 0xFFFF, u"Static", u"Amount"}};
    for (const Item& i : items) {
        // Items begin on 32 bit boundaries. The header comes to 39 words here, so one word of
        // padding precedes the first item.
        if (w.size() % 2) w.push_back(0);
        dword(0);
        dword(0);
        dword(i.style);
        for (short v : {i.x, i.y, i.cx, i.cy}) w.push_back(uint16_t(v));
        dword(i.id);
        text(i.cls);
        text(i.title);
        // No creation data follows the item.
        w.push_back(0);
    }
    return w;
}

// True for WM_INITDIALOG accepts the default focus; false for the rest leaves it to the dialog
// manager.
INT_PTR QuietProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

TEST_F(CommonControlsTest, DialogHoldsBothControlsInTheClassicLook) {
    std::vector<uint16_t> words = ControlsTemplate();
    HWND dialog = CreateDialogIndirectParam(Instance(1), reinterpret_cast<const DLGTEMPLATE*>(words.data()),
                                            fParent, QuietProc, 0);
    ASSERT_NE(nullptr, dialog);
    HWND bar = GetDlgItem(dialog, 0x6C6F6E67), spin = GetDlgItem(dialog, 0x71666978);
    ASSERT_NE(nullptr, bar);
    ASSERT_NE(nullptr, spin);
    SendMessage(bar, TBM_SETRANGEMAX, FALSE, 10);
    SendMessage(bar, TBM_SETPOS, TRUE, 7);
    SendMessage(spin, UDM_SETRANGE, 0, MAKELPARAM(10, 0));
    // The new range and position have to be painted before the screen is captured.
    Drain();
    RECT r;
    GetWindowRect(dialog, &r);
    Image image = CaptureScreen({r.left, r.top, r.right, r.bottom});
    EXPECT_TRUE(WritePng("CommonControlsDialog.png", image));
    // The thumb is raised (a white ring inside its dark outline) at 7 tenths of the channel;
    // the up arrow's head is black on the button face.
    RECT thumbArea;
    GetWindowRect(bar, &thumbArea);
    RECT spinArea;
    GetWindowRect(spin, &spinArea);
    Image spinImage = CaptureScreen({spinArea.left, spinArea.top, spinArea.right, spinArea.bottom});
    int dark = 0;
    for (uint32_t p : spinImage.pixels) dark += p == 0x000000;
    EXPECT_GE(dark, 2 * 16) << "both arrow heads and the dark outer edges";
    Image barImage = CaptureScreen({thumbArea.left, thumbArea.top, thumbArea.right, thumbArea.bottom});
    // The dialog scales its items from dialog units, so the travel is worked out from the captured
    // width: less 8 pixels at each end and the 11 of the thumb. A bar of 200 pixels would give 173
    // and a thumb starting at 8 + 121 = 129.
    int travel = barImage.width - 16 - 11, thumbLeft = 8 + travel * 7 / 10;
    int middle = barImage.height / 2;
    // Column 1 lies just inside the thumb's left outline and column 10 is the last of its 11.
    EXPECT_EQ(0xFFFFFFu, barImage.At(thumbLeft + 1, middle - 3) & 0xFFFFFF) << "the thumb's light edge";
    EXPECT_EQ(0x000000u, barImage.At(thumbLeft + 10, middle - 3) & 0xFFFFFF) << "its dark edge";
    DestroyWindow(dialog);
}

} // namespace

}  // namespace CommonControlsTestFile

// Tests of scroll bars: the "SCROLLBAR" control's codes while an arrow, a page area or the thumb
// is held, repeating on the virtual clock, disabling, clamping, and a window's own scroll bar.
#include "platform/winapi/Clock.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <vector>

namespace ScrollBarTestFile {

namespace {

using namespace windowtest;
using namespace winapi::testing;

struct ScrollNote {
    HWND window;
    UINT message;
    WORD code;
    WORD position;
    LPARAM from;
    uint64_t time;
};

// The bar is 16 × 200 at (10, 10) of a popup at the screen's origin, range 0 to 100: its arrows
// take y 10..26 and 194..210, the thumb starts at y 26 and is 16 long.
class ScrollBarTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        SetInputStep(10);
        fParent = Popup(0, 0, 320, 240);
        fBar = CreateWindowEx(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 16, 200, fParent,
                              reinterpret_cast<HMENU>(7), Instance(1), nullptr);
        ASSERT_NE(nullptr, fBar);
        SetScrollRange(fBar, SB_CTL, 0, 100, FALSE);
        Answer() = [this](HWND w, UINT m, WPARAM wp, LPARAM lp, LRESULT&) {
            if (m == WM_VSCROLL || m == WM_HSCROLL)
                fNotes.push_back({w, m, LOWORD(wp), HIWORD(wp), lp, winapi::Now()});
            return false;
        };
        Drain();
    }
    std::vector<WORD> Codes() const {
        std::vector<WORD> codes;
        for (const ScrollNote& n : fNotes) codes.push_back(n.code);
        return codes;
    }
    void TearDown() override {
        SetInputStep(10);
        WindowTest::TearDown();
    }
    HWND fParent = nullptr, fBar = nullptr;
    std::vector<ScrollNote> fNotes;
};

TEST_F(ScrollBarTest, HoldingTheDownArrowRepeatsAfter400ThenEvery50Milliseconds) {
    Press(18, 200);
    uint64_t pressed = ScriptTime() - 10; // the press's own time
    SetInputStep(500);
    Release(18, 200);
    RunUntilIdle();
    ASSERT_EQ((std::vector<WORD>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}), Codes());
    const uint64_t kAfter[] = {0, 400, 450, 500, 510};
    for (size_t i = 0; i < fNotes.size(); ++i) {
        EXPECT_EQ(pressed + kAfter[i], fNotes[i].time) << i;
        EXPECT_EQ(fParent, fNotes[i].window);
        EXPECT_EQ(UINT(WM_VSCROLL), fNotes[i].message);
        EXPECT_EQ(reinterpret_cast<LPARAM>(fBar), fNotes[i].from);
    }
}

TEST_F(ScrollBarTest, EachPartSendsItsCodeThenEndScroll) {
    SetScrollPos(fBar, SB_CTL, 50, TRUE); // the thumb at y 102..118
    struct Case {
        int y;
        WORD code;
    };
    const Case kCases[] = {{15, SB_LINEUP}, {60, SB_PAGEUP}, {150, SB_PAGEDOWN}, {205, SB_LINEDOWN}};
    for (const Case& c : kCases) {
        fNotes.clear();
        Click(18, c.y);
        RunUntilIdle();
        EXPECT_EQ((std::vector<WORD>{c.code, SB_ENDSCROLL}), Codes()) << c.y;
    }
}

TEST_F(ScrollBarTest, ThumbDragSendsTrackThenPositionInTheHighWord) {
    Press(18, 30);
    MoveTo(18, 106); // 76 of the 152 pixels the thumb can travel
    Release(18, 106);
    RunUntilIdle();
    ASSERT_EQ((std::vector<WORD>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}), Codes());
    EXPECT_EQ(50, fNotes[0].position);
    EXPECT_EQ(50, fNotes[1].position);
    // The bar leaves its position to the parent.
    EXPECT_EQ(0, GetScrollPos(fBar, SB_CTL));
}

TEST_F(ScrollBarTest, DisabledBarSendsNothingWhenClicked) {
    EXPECT_TRUE(EnableScrollBar(fBar, SB_CTL, ESB_DISABLE_BOTH));
    Click(18, 200);
    Click(18, 30);
    Click(18, 100);
    RunUntilIdle();
    EXPECT_TRUE(fNotes.empty());
    EXPECT_TRUE(EnableScrollBar(fBar, SB_CTL, ESB_ENABLE_BOTH));
    Click(18, 200);
    RunUntilIdle();
    EXPECT_EQ((std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL}), Codes());
}

TEST_F(ScrollBarTest, PositionStaysInsideTheRange) {
    struct Case {
        int set, expected;
    };
    const Case kCases[] = {{500, 100}, {-5, 0}, {40, 40}, {100, 100}};
    for (const Case& c : kCases) {
        SetScrollPos(fBar, SB_CTL, c.set, FALSE);
        EXPECT_EQ(c.expected, GetScrollPos(fBar, SB_CTL)) << c.set;
    }
    // A page of 10 leaves 91 as the last position; a narrower range pulls the position in.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_PAGE | SIF_POS, 0, 0, 10, 100, 0};
    EXPECT_EQ(91, SetScrollInfo(fBar, SB_CTL, &info, FALSE));
    SetScrollRange(fBar, SB_CTL, 0, 20, FALSE);
    EXPECT_EQ(11, GetScrollPos(fBar, SB_CTL));
    SCROLLINFO got{sizeof(SCROLLINFO), SIF_ALL, -1, -1, 0, -1, -1};
    ASSERT_TRUE(GetScrollInfo(fBar, SB_CTL, &got));
    EXPECT_EQ(0, got.nMin);
    EXPECT_EQ(20, got.nMax);
    EXPECT_EQ(10u, got.nPage);
    EXPECT_EQ(11, got.nPos);
}

TEST_F(ScrollBarTest, WindowScrollBarSendsToTheWindowItself) {
    HWND w = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 100, 20, 200, 150, nullptr,
                            nullptr, Instance(1), nullptr);
    Drain();
    int sb = GetSystemMetrics(SM_CXVSCROLL);
    SetScrollRange(w, SB_VERT, 0, 10, TRUE);
    Click(300 - sb / 2, 165); // the down arrow at the bottom of the bar
    RunUntilIdle();
    ASSERT_EQ((std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL}), Codes());
    EXPECT_EQ(w, fNotes[0].window);
    EXPECT_EQ(0, fNotes[0].from);
    EXPECT_EQ(UINT(WM_VSCROLL), fNotes[0].message);
    EXPECT_EQ(10, SetScrollPos(w, SB_VERT, 10, TRUE) + 10); // was 0
    EXPECT_EQ(10, GetScrollPos(w, SB_VERT));
}

TEST_F(ScrollBarTest, HorizontalBarSendsHScroll) {
    HWND bar = CreateWindowEx(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 40, 220, 200, 16, fParent,
                              nullptr, Instance(1), nullptr);
    SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
    Drain();
    Click(235, 228); // the right arrow
    RunUntilIdle();
    ASSERT_EQ((std::vector<WORD>{SB_LINERIGHT, SB_ENDSCROLL}), Codes());
    EXPECT_EQ(UINT(WM_HSCROLL), fNotes[0].message);
}

WNDPROC gSystemBarProc = nullptr;
LRESULT CopiedBarProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return CallWindowProc(gSystemBarProc, w, m, wp, lp);
}

TEST_F(ScrollBarTest, AClassCopiedFromScrollBarMakesScrollBarControls) {
    // As a program superclasses "SCROLLBAR": its own name and procedure, the system's behind it.
    WNDCLASS copy{};
    ASSERT_TRUE(GetClassInfo(nullptr, "SCROLLBAR", &copy));
    gSystemBarProc = copy.lpfnWndProc;
    copy.lpfnWndProc = CopiedBarProc;
    copy.hInstance = Instance(1);
    copy.lpszClassName = "CopiedBar";
    copy.cbWndExtra += int(sizeof(void*));
    ASSERT_TRUE(RegisterClass(&copy));
    HWND bar = CreateWindowEx(0, "CopiedBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 40, 10, 16, 200, fParent,
                              nullptr, Instance(1), nullptr);
    SetScrollRange(bar, SB_CTL, 0, 30, FALSE);
    SetScrollPos(bar, SB_CTL, 50, FALSE);
    EXPECT_EQ(30, GetScrollPos(bar, SB_CTL));
    int minimum = -1, maximum = -1;
    EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &minimum, &maximum));
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(30, maximum);
    Drain();
    Click(48, 200);
    RunUntilIdle();
    EXPECT_EQ((std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL}), Codes());
    EXPECT_EQ(LPARAM(bar), fNotes[0].from);
    // A window of another class has no scroll bar control.
    HWND plain =
        CreateWindowEx(0, "STATIC", "", WS_CHILD, 0, 0, 16, 100, fParent, nullptr, Instance(1), nullptr);
    SetScrollPos(plain, SB_CTL, 5, FALSE);
    EXPECT_EQ(0, GetScrollPos(plain, SB_CTL));
}

} // namespace

}  // namespace ScrollBarTestFile

// Tests of the system class "EDIT": text, selection, typing, the mouse, undo, the clipboard,
// notifications, colours and the caret.
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <cstring>
#include <string>

namespace EditTestFile {

namespace {

using namespace windowtest;
namespace harness = winapi::testing;

// The control's id, which comes back in the low word of wParam with its WM_COMMAND messages;
// Notifications filters on it.
constexpr int kEditId = 7;
// Client coordinates in the parent. The mouse and screen-capture tests use the same numbers as
// screen coordinates, which works because the parent stands at (0, 0).
constexpr int kEditX = 10, kEditY = 10;

// A popup parent at (0, 0) holding one edit control with id kEditId at (10, 10), 200 × 60.
class EditTest : public WindowTest {
protected:
    // The base set-up comes first because the parent popup is made on top of it. CloseClipboard
    // drops a clipboard that an earlier test may have left open, which would make a later
    // OpenClipboard fail.
    void SetUp() override {
        WindowTest::SetUp();
        CloseClipboard();
        fParent = Popup(0, 0, 300, 200);
    }
    // The clipboard outlives a window, so it is emptied here to keep one test's text from reaching
    // the next. The base class is torn down last.
    void TearDown() override {
        CloseClipboard();
        // What is left on the clipboard is freed.
        OpenClipboard(nullptr);
        // EmptyClipboard works only on an open clipboard, hence the open and close around it.
        EmptyClipboard();
        CloseClipboard();
        WindowTest::TearDown();
    }
    // Makes the control and keeps it in fEdit, which the other helpers read. A second call
    // overwrites the handle, so tests that need several controls destroy the previous one first. A
    // style passed in replaces the default one, ES_AUTOHSCROLL included.
    HWND MakeEdit(DWORD style = ES_LEFT | ES_AUTOHSCROLL, const char* text = "") {
        // For a child window the menu parameter carries the control id.
        fEdit = CreateWindowEx(0, "EDIT", text, WS_CHILD | WS_VISIBLE | style, kEditX, kEditY, 200, 60,
                               fParent, reinterpret_cast<HMENU>(uintptr_t(kEditId)), Instance(1), nullptr);
        return fEdit;
    }
    // Reads the text with WM_GETTEXT and checks the count against WM_GETTEXTLENGTH on the way. The
    // buffer takes 255 characters and the terminator; a longer text would be cut and fail that
    // check.
    std::string Text() {
        char buffer[256];
        // The returned count leaves out the terminator: "hello" gives 5.
        int n = int(SendMessage(fEdit, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)));
        EXPECT_EQ(n, int(SendMessage(fEdit, WM_GETTEXTLENGTH, 0, 0)));
        return std::string(buffer, size_t(n));
    }
    // Start and end of the selection, the end being exclusive. Equal values mean a bare caret: (5,
    // 5) stands behind the fifth character.
    std::pair<DWORD, DWORD> Selection() {
        DWORD from = 0, to = 0;
        SendMessage(fEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        return {from, to};
    }
    // How many WM_COMMAND notifications with `code` the parent got from the edit control.
    int Notifications(WORD code) {
        // Counts over the whole log, so a test clears the log right before the action it measures.
        // Id, code and control handle must agree, which keeps out commands from other children.
        int n = 0;
        for (const Record& r : Log())
            n += r.window == fParent && r.message == WM_COMMAND && HIWORD(r.wParam) == code &&
                 LOWORD(r.wParam) == kEditId && r.lParam == reinterpret_cast<LPARAM>(fEdit);
        return n;
    }
    // The width of the first `count` characters in the control's font.
    int Extent(const char* text, int count) {
        // Measures with the system font, so the result fits a control that has not been given
        // another font by WM_SETFONT. Tests turn character positions into pixels with it.
        HDC dc = GetDC(fEdit);
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SIZE size{};
        GetTextExtentPoint32(dc, text, count, &size);
        // The previous font goes back in before the device context is released.
        SelectObject(dc, old);
        ReleaseDC(fEdit, dc);
        return int(size.cx);
    }
    // The two markers in angle brackets let a failed comparison tell a clipboard that would not
    // open from one without text.
    std::string ClipboardText() {
        if (!OpenClipboard(fParent)) return "<busy>";
        std::string text = "<none>";
        // The block still belongs to the clipboard: it is locked, copied and unlocked before the
        // clipboard closes, and not freed here.
        if (HANDLE block = GetClipboardData(CF_TEXT)) {
            text = static_cast<const char*>(GlobalLock(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return text;
    }
    // A failed ASSERT leaves just this helper, and the calling test goes on.
    void PutClipboardText(const char* text) {
        ASSERT_TRUE(OpenClipboard(fParent));
        EmptyClipboard();
        // CF_TEXT is zero-terminated, so the terminator is copied too: "a\nb\rc" takes 6 bytes.
        size_t size = std::strlen(text) + 1;
        // SetClipboardData wants a movable block.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(block), text, size);
        GlobalUnlock(block);
        // From here the clipboard owns the block, so it must not be freed or written to.
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    }
    HWND fParent = nullptr, fEdit = nullptr;
};

TEST_F(EditTest, TypingSendsOneChangePerCharacter) {
    MakeEdit();
    SetFocus(fEdit);
    // Cleared after the focus change, so that the count below covers the typing alone.
    Log().clear();
    harness::TypeText("hello");
    harness::RunUntilIdle();
    EXPECT_EQ("hello", Text());
    EXPECT_EQ(5, Notifications(EN_CHANGE));
    // The caret ends behind the last character typed, with nothing selected.
    EXPECT_EQ(std::make_pair(DWORD(5), DWORD(5)), Selection());
}

TEST_F(EditTest, CutPutsTheSelectionOnTheClipboardAndUndoBringsItBack) {
    MakeEdit(ES_LEFT, "hello");
    // Text given at creation is not an edit that can be undone.
    EXPECT_FALSE(SendMessage(fEdit, EM_CANUNDO, 0, 0));
    SendMessage(fEdit, EM_SETSEL, 1, 3);
    EXPECT_EQ(std::make_pair(DWORD(1), DWORD(3)), Selection());
    // With null pointers the answer comes packed: start in the low word, end in the high word.
    EXPECT_EQ(MAKELRESULT(1, 3), SendMessage(fEdit, EM_GETSEL, 0, 0));
    Log().clear();
    // Positions 1 up to 3 of "hello" are "el", so "hlo" stays behind.
    SendMessage(fEdit, WM_CUT, 0, 0);
    EXPECT_EQ("hlo", Text());
    EXPECT_EQ("el", ClipboardText());
    EXPECT_EQ(1, Notifications(EN_CHANGE));
    EXPECT_TRUE(SendMessage(fEdit, EM_CANUNDO, 0, 0));
    EXPECT_TRUE(SendMessage(fEdit, EM_UNDO, 0, 0));
    EXPECT_EQ("hello", Text());
    // Undo brings back the characters and also selects them again.
    EXPECT_EQ(std::make_pair(DWORD(1), DWORD(3)), Selection());
}

TEST_F(EditTest, UndoTakesBackARunOfTypingAtOnce) {
    MakeEdit(ES_LEFT, "ab");
    // The caret goes behind "ab", so the typed letters are appended.
    SendMessage(fEdit, EM_SETSEL, 2, 2);
    SetFocus(fEdit);
    harness::TypeText("cde");
    harness::RunUntilIdle();
    ASSERT_EQ("abcde", Text());
    SendMessage(fEdit, EM_UNDO, 0, 0);
    EXPECT_EQ("ab", Text());
    SendMessage(fEdit, EM_UNDO, 0, 0); // undoing the undo
    EXPECT_EQ("abcde", Text());
}

TEST_F(EditTest, CopyPasteAndClearGoThroughTheClipboard) {
    // A multi-line control is needed here, since a single-line one stops pasting at the first line
    // end.
    MakeEdit(ES_MULTILINE, "one two");
    SendMessage(fEdit, EM_SETSEL, 0, 3);
    SendMessage(fEdit, WM_COPY, 0, 0);
    EXPECT_EQ("one", ClipboardText());
    EXPECT_EQ("one two", Text());
    PutClipboardText("a\nb\rc");
    // Position 7 is the end of "one two", so the paste is an insertion there.
    SendMessage(fEdit, EM_SETSEL, 7, 7);
    SendMessage(fEdit, WM_PASTE, 0, 0);
    EXPECT_EQ("one twoa\r\nb\r\nc", Text()); // line ends become CR LF
    // Removes "one " with its space, four characters.
    SendMessage(fEdit, EM_SETSEL, 0, 4);
    SendMessage(fEdit, WM_CLEAR, 0, 0);
    EXPECT_EQ("twoa\r\nb\r\nc", Text());
    EXPECT_EQ("a\nb\rc", ClipboardText()); // clearing leaves the clipboard alone
}

// Pasting stops at the CR LF, so "second" is dropped; "first" goes in at position 1, behind the
// "x".
TEST_F(EditTest, SingleLinePasteTakesTheFirstLine) {
    MakeEdit(ES_LEFT, "x");
    PutClipboardText("first\r\nsecond");
    SendMessage(fEdit, EM_SETSEL, 1, 1);
    SendMessage(fEdit, WM_PASTE, 0, 0);
    EXPECT_EQ("xfirst", Text());
}

TEST_F(EditTest, DoubleClickSelectsTheWord) {
    MakeEdit(ES_LEFT, "hello world");
    // A point inside the 'r' of "world".
    int x = kEditX + 1 + (Extent("hello wo", 8) + Extent("hello wor", 9)) / 2;
    harness::DoubleClick(x, kEditY + 5);
    harness::RunUntilIdle();
    // "world" fills positions 6 to 10, so the exclusive end is 11.
    EXPECT_EQ(std::make_pair(DWORD(6), DWORD(11)), Selection());
    EXPECT_EQ(fEdit, GetFocus());
}

TEST_F(EditTest, DraggingSelectsAndShiftClickExtends) {
    MakeEdit(ES_LEFT, "hello world");
    // The press lands on the left edge of the "h", which anchors the selection at 0. The release,
    // at the width of "hel", lands on the border behind the third character.
    harness::Press(kEditX + 1, kEditY + 5);
    harness::MoveTo(kEditX + 1 + Extent("hel", 3), kEditY + 5);
    harness::Release(kEditX + 1 + Extent("hel", 3), kEditY + 5);
    harness::RunUntilIdle();
    EXPECT_EQ(std::make_pair(DWORD(0), DWORD(3)), Selection());
    // The control must give the mouse capture back once the button is up.
    EXPECT_EQ(nullptr, GetCapture());
}

// Traced: Shift+Left twice from 5 selects "lo"; "X" replaces it, giving "helX"; Home and Delete
// leave "elX"; End and Backspace leave "el".
TEST_F(EditTest, KeysMoveSelectAndDelete) {
    MakeEdit(ES_LEFT, "hello");
    SetFocus(fEdit);
    SendMessage(fEdit, EM_SETSEL, 5, 5);
    harness::KeyDown(VK_SHIFT);
    harness::KeyDown(VK_LEFT);
    harness::KeyUp(VK_LEFT);
    harness::KeyDown(VK_LEFT);
    harness::KeyUp(VK_LEFT);
    harness::KeyUp(VK_SHIFT);
    harness::RunUntilIdle();
    EXPECT_EQ(std::make_pair(DWORD(3), DWORD(5)), Selection());
    harness::TypeText("X");
    harness::KeyDown(VK_HOME);
    harness::KeyUp(VK_HOME);
    harness::KeyDown(VK_DELETE);
    harness::KeyUp(VK_DELETE);
    harness::KeyDown(VK_END);
    harness::KeyUp(VK_END);
    harness::KeyDown(VK_BACK);
    harness::KeyUp(VK_BACK);
    harness::RunUntilIdle();
    EXPECT_EQ("el", Text());
}

// In "ab\r\ncd" the CR and LF take positions 2 and 3 and "c" is at 4. Left from 4 must land on 2,
// not between the two; Down from there keeps the column and reaches 6, the end of "cd".
TEST_F(EditTest, CaretCrossesLineEndsWhole) {
    MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL, "ab\r\ncd");
    SetFocus(fEdit);
    SendMessage(fEdit, EM_SETSEL, 4, 4); // start of "cd"
    // Sent straight to the control, so the result can be read without running a message loop.
    SendMessage(fEdit, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(std::make_pair(DWORD(2), DWORD(2)), Selection());
    SendMessage(fEdit, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(std::make_pair(DWORD(6), DWORD(6)), Selection());
    SendMessage(fEdit, EM_SETSEL, 4, 4);
    // One Backspace at the start of a line removes the CR and the LF together.
    SendMessage(fEdit, WM_CHAR, VK_BACK, 0);
    EXPECT_EQ("abcd", Text());
}

// The text begins one pixel inside the control, so the caret's x is 1 plus the width of the
// characters before it.
TEST_F(EditTest, CaretFollowsTheInsertionPoint) {
    MakeEdit(ES_LEFT, "hello");
    SetFocus(fEdit);
    for (int at : {0, 3, 5}) {
        SendMessage(fEdit, EM_SETSEL, at, at);
        // Starting values that differ from the expected ones, so a call that writes nothing shows
        // up.
        POINT p{-1, -1};
        ASSERT_TRUE(GetCaretPos(&p));
        EXPECT_EQ(1 + Extent("hello", at), p.x) << at;
        EXPECT_EQ(0, p.y);
    }
}

TEST_F(EditTest, LineCount) {
    struct Case {
        DWORD style;
        const char* text;
        LRESULT lines;
    };
    // A closing CR LF opens one more, empty line, and an empty text still counts as one. The
    // single-line control answers 1 whatever its text holds.
    for (const Case& c : {Case{ES_MULTILINE, "a\r\nb", 2}, Case{ES_MULTILINE, "", 1},
                          Case{ES_MULTILINE, "a\r\nb\r\n", 3}, Case{ES_LEFT, "a\r\nb", 1}}) {
        MakeEdit(c.style);
        SetWindowText(fEdit, c.text);
        EXPECT_EQ(c.lines, SendMessage(fEdit, EM_GETLINECOUNT, 0, 0)) << c.text;
        DestroyWindow(fEdit);
    }
}

// With a limit of 3 the last two typed letters are refused and send no EN_CHANGE. Replacing "h"
// then frees one place, so just the "X" of "XYZ" fits.
TEST_F(EditTest, LimitCutsTypingAndReplacing) {
    MakeEdit();
    SendMessage(fEdit, EM_LIMITTEXT, 3, 0);
    SetFocus(fEdit);
    Log().clear();
    harness::TypeText("hello");
    harness::RunUntilIdle();
    EXPECT_EQ("hel", Text());
    EXPECT_EQ(3, Notifications(EN_CHANGE));
    SendMessage(fEdit, EM_SETSEL, 0, 1);
    SendMessage(fEdit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("XYZ"));
    EXPECT_EQ("Xel", Text());
}

TEST_F(EditTest, FocusChangesAreNotified) {
    MakeEdit();
    HWND other = Child(fParent, 0, 100, 20, 20);
    Log().clear();
    SetFocus(fEdit);
    // SetFocus delivers its messages before it returns, so no loop has to run first.
    EXPECT_EQ(1, Notifications(EN_SETFOCUS));
    SetFocus(other);
    EXPECT_EQ(1, Notifications(EN_KILLFOCUS));
}

TEST_F(EditTest, AnswersDialogCodeAndFont) {
    MakeEdit();
    LRESULT code = SendMessage(fEdit, WM_GETDLGCODE, 0, 0);
    EXPECT_TRUE(code & DLGC_HASSETSEL);
    EXPECT_TRUE(code & DLGC_WANTCHARS);
    EXPECT_FALSE(code & DLGC_WANTALLKEYS);
    HFONT font = CreateFont(20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SendMessage(fEdit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<LRESULT>(font), SendMessage(fEdit, WM_GETFONT, 0, 0));
    // The control goes first, so that the font is no longer in use when it is deleted.
    DestroyWindow(fEdit);
    DeleteObject(font);
}

// The colour message the control sends, and whether the parent's text colour is drawn.
TEST_F(EditTest, AsksItsParentForColoursBeforePainting) {
    constexpr COLORREF kRed = RGB(255, 0, 0);
    struct Case {
        DWORD style;
        bool enabled;
        UINT asked;
        bool parentColourUsed;
    };
    // Plays the parent: for the two colour messages it sets red text in the control's device
    // context and answers with a white background brush.
    Answer() = [](HWND, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
        if (m != WM_CTLCOLOREDIT && m != WM_CTLCOLORSTATIC) return false;
        SetTextColor(reinterpret_cast<HDC>(wp), kRed);
        r = reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
        return true;
    };
    // A disabled control and a read-only one both ask with WM_CTLCOLORSTATIC, but the disabled one
    // does not draw its text in the parent's colour.
    for (const Case& c :
         {Case{ES_LEFT, true, WM_CTLCOLOREDIT, true}, Case{ES_LEFT, false, WM_CTLCOLORSTATIC, false},
          Case{ES_READONLY, true, WM_CTLCOLORSTATIC, true}}) {
        MakeEdit(c.style, "WWWW");
        EnableWindow(fEdit, c.enabled);
        Log().clear();
        InvalidateRect(fEdit, nullptr, TRUE);
        // Paints at once, so the messages and the pixels are there for the checks below.
        UpdateWindow(fEdit);
        std::vector<UINT> asked = Messages(fParent, {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC});
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(c.asked, asked.front()) << c.style << c.enabled;
        harness::Image image = harness::CaptureScreen({kEditX, kEditY, kEditX + 200, kEditY + 60});
        int red = 0;
        // The image holds red in the high byte, 0xFF0000, whereas a COLORREF holds it in the low
        // one; kRed itself cannot be compared here.
        for (uint32_t px : image.pixels) red += px == 0xFF0000;
        EXPECT_EQ(c.parentColourUsed, red > 0) << c.style << c.enabled;
        DestroyWindow(fEdit);
    }
}

TEST_F(EditTest, APasswordFieldShowsMarksAndKeepsItsTextOffTheClipboard) {
    // The screen of a password field holding "s3cret" is that of a plain field holding marks.
    MakeEdit(ES_LEFT, "******");
    UpdateWindow(fEdit);
    const harness::Image marks = harness::CaptureScreen({kEditX, kEditY, kEditX + 200, kEditY + 60});
    // The plain field makes room, as the password field is created at the same place.
    DestroyWindow(fEdit);
    MakeEdit(ES_LEFT | ES_PASSWORD, "s3cret");
    UpdateWindow(fEdit);
    const harness::Image secret = harness::CaptureScreen({kEditX, kEditY, kEditX + 200, kEditY + 60});
    EXPECT_TRUE(marks.pixels == secret.pixels) << "the password's characters are not drawn";
    EXPECT_EQ("s3cret", Text()) << "the program still reads the text";

    // The caret steps over marks.
    SetFocus(fEdit);
    SendMessage(fEdit, EM_SETSEL, 3, 3);
    POINT p{-1, -1};
    ASSERT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(1 + Extent("******", 3), p.x);

    // Neither copying nor cutting hands the text out.
    PutClipboardText("before");
    SendMessage(fEdit, EM_SETSEL, 0, 6);
    SendMessage(fEdit, WM_COPY, 0, 0);
    SendMessage(fEdit, WM_CUT, 0, 0);
    // The old clipboard text is still there, so copy and cut neither replaced nor emptied it.
    EXPECT_EQ("before", ClipboardText());
    EXPECT_EQ("s3cret", Text());
}

} // namespace

}  // namespace EditTestFile

// The Win32 text-field peer over the stand-in's edit control: the control it makes, text with
// line ends, the edit commands, grey text of a disabled field, clicks tracked by the control, the
// peer's own caret; and a screen dump of a field with a selection.
#include "platform/win32/KWinEditPeer.h"

#include "foundation/KEvent.h"
#include "framework/KPlatform.h"
#include "framework/KView.h"
#include "framework/tests/SavedUIDefaults.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/KWinWindow.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace KWinEditPeerTestFile {

namespace {

using namespace procedure_test;

std::string PeerText(KEditPeer& peer) {
    TString1023 text;
    peer.GetText(text);
    return text.GetText();
}

/// A dialog window made by the Win32 platform, shown, with one view where the field lies.
class EditPeerTest : public ::testing::Test {
protected:
    // Builds the window before its native peer, shows it, and then adds the view. The rectangle is
    // top, left, bottom, right, so the window is 360 wide and 200 high.
    EditPeerTest() {
        WinState().instance = TProcedureWorld::Instance();
        // This changes a setting shared by the whole program; savedDefaults was constructed
        // earlier and so holds the values from before.
        GetUIDefaults().look3D = 1; // the procedures answer the edit colours in the 3D look
        KWindowAttributes attributes;
        attributes.kind = kDialogBoxKind;
        attributes.windowRect = {40, 60, 240, 420};
        attributes.title.SetText("Fields");
        fWindow = window_test::NewListedWindow<KWindow>(Rect32{40, 60, 240, 420}, "");
        fWindow->GetAttributes() = attributes;
        NewWindowPeer(fWindow->GetAttributes(), *fWindow);
        fWindow->SetShown(true, true);
        fView = new KView;
        // 240 pixels wide and 20 high, the measures the pixel loops and size checks below depend
        // on.
        fView->SetFrame({30, 20, 50, 260}, false, false);
        fWindow->AddSubView(fView);
        world.Application().SetActive(true, false);
        // Messages caused by showing and activating the window are worked off here, so they cannot
        // disturb a test later.
        winapi::testing::RunUntilIdle();
    }
    ~EditPeerTest() override {
        // The target is cleared first because it may be fView, which dies with the window. The
        // peer goes next, while its native parent still exists; the window itself follows as a
        // member.
        world.Application().SetTarget(nullptr);
        fPeer.reset();
        ResetNativeControlHosting(); // the classes of the clippers go with the window manager
    }

    KWinEditText& MakePeer(bool multiLine = false) {
        // The new peer is created before reset destroys the old one, so for a moment both exist.
        // References to the earlier peer are invalid afterwards.
        fPeer.reset(NewEditPeer(*fView, multiLine, false));
        // A cast to a reference throws if the platform made some other kind of peer, so a test
        // cannot go on with the wrong type.
        return dynamic_cast<KWinEditText&>(*fPeer);
    }
    /// The peer made, given the default font and the text, and placed in the window.
    KWinEditText& PlacedPeer(const char* text) {
        KWinEditText& peer = MakePeer();
        peer.SetFont(KFontSpec());
        peer.SetText(TString255(text));
        // The view is focused before the peer is placed; the tests that place a peer by hand keep
        // the same order.
        fView->Focus(true, nullptr);
        peer.Place(fWindow->GetWindowPeer());
        return peer;
    }
    HWND Native() const { return static_cast<HWND>(fWindow->GetWindowPeer()->GetNativeWindowData()); }
    /// A point of the field's control on the screen.
    static POINT OnScreen(KWinEditText& peer, int h, int v) {
        // The conversion goes through the control's present position, so it gives the field's
        // place only while the control is in the window.
        POINT point{h, v};
        ClientToScreen(peer.GetControl(), &point);
        return point;
    }

    // Members are destroyed in reverse order: the peer, the window, the platform, the world, and
    // the saved defaults last of all.
    TSavedUIDefaults savedDefaults;
    TProcedureWorld world;
    KWinPlatform platform;
    std::unique_ptr<KWindow> fWindow; // after the world it belongs to
    KView* fView = nullptr;           // owned by the window
    std::unique_ptr<KEditPeer> fPeer;
};

TEST_F(EditPeerTest, MakesAnEditControlOfTheProgramsClassWithTheViewsSize) {
    for (bool multiLine : {false, true}) {
        KWinEditText& peer = MakePeer(multiLine);
        HWND control = peer.GetControl();
        ASSERT_TRUE(IsWindow(control));
        EXPECT_EQ("VTEDIT", ClassOf(control));
        EXPECT_EQ(control, peer.GetOuterWindow()) << "no clipping parent asked for";
        EXPECT_EQ(Native(), GetParent(control));
        const LONG style = GetWindowLong(control, GWL_STYLE);
        EXPECT_EQ(multiLine, (style & ES_MULTILINE) != 0);
        // The two styles exclude each other here: a single line scrolls sideways, while a
        // multi-line field does not.
        EXPECT_EQ(!multiLine, (style & ES_AUTOHSCROLL) != 0);
        RECT client{};
        // A client rectangle starts at 0,0, so right and bottom are the size. It equals the view's
        // full 240 by 20, leaving no room for a native border.
        GetClientRect(control, &client);
        EXPECT_EQ(240, client.right);
        EXPECT_EQ(20, client.bottom);
        EXPECT_TRUE(peer.IsEnabled());
    }
    // The last argument asks for a clipping parent at creation, so the outer window differs from
    // the control.
    fPeer.reset(NewEditPeer(*fView, false, true));
    auto& clipped = dynamic_cast<KWinEditText&>(*fPeer);
    EXPECT_EQ("Clipper", ClassOf(clipped.GetOuterWindow()));
    EXPECT_EQ(clipped.GetOuterWindow(), GetParent(clipped.GetControl()));
    // The blink time is turned from milliseconds into ticks of 16 milliseconds with the remainder
    // dropped: 530 would give 33.
    EXPECT_EQ(GetCaretBlinkTime() / 16, UINT(CaretBlinkTicks()));
}

TEST_F(EditPeerTest, SetTextGivesLoneCarriageReturnsALineFeedAndKeepsTheSelection) {
    struct Case {
        const char* text;
        const char* stored;
    };
    // A line feed is added after a carriage return that has none behind it. In "a\n\rb" the return
    // follows a line feed and is left as it is, and "a\r\r" grows from three characters to five.
    const Case kCases[] = {{"a\rb", "a\r\nb"},   {"a\r\nb", "a\r\nb"}, {"a\n\rb", "a\n\rb"},
                           {"\r", "\r\n"},       {"a\r\r", "a\r\n\r\n"}, {"plain", "plain"}};
    KWinEditText& peer = MakePeer(true);
    for (const Case& c : kCases) {
        // Ten digits are put back in each round, so that the selection 1..3 is valid before the
        // text under test replaces them.
        peer.SetText(TString255("0123456789"));
        peer.SetSelection(1, 3);
        peer.SetText(TString255(c.text));
        EXPECT_EQ(c.stored, PeerText(peer)) << c.text;
        EXPECT_EQ(int32_t(std::strlen(c.stored)), peer.GetTextLength());
        int16_t start = 0, end = 0;
        peer.GetSelection(start, end);
        const int16_t length = int16_t(std::strlen(c.stored));
        // The selection is cut to the new length: the stored "\r\n" has two characters, so 1..3
        // becomes 1..2, while "a\r\nb" with four keeps 1..3.
        EXPECT_EQ(std::min<int16_t>(1, length), start) << c.text;
        EXPECT_EQ(std::min<int16_t>(3, length), end) << c.text;
    }
}

TEST_F(EditPeerTest, EditCommandsGoToTheControlAndRedoUndoesLikeUndo) {
    struct Case {
        int32_t command;
        bool performed;
        const char* text;
    };
    // The control keeps one level of undo: undoing again takes the undo back.
    const Case kCases[] = {{kEditClearCommand, true, "abef"}, {kEditRedoCommand, true, "abcdef"},
                           {kEditUndoCommand, true, "abef"},  {107, false, "abef"},
                           {kEditUndoCommand, true, "abcdef"}};
    KWinEditText& peer = MakePeer();
    peer.SetText(TString255("abcdef"));
    peer.SetSelection(2, 4);
    for (const Case& c : kCases) {
        EXPECT_EQ(c.performed, peer.DoEditCommand(c.command)) << c.command;
        EXPECT_EQ(c.text, PeerText(peer)) << c.command;
    }
    // The text is "abcdef" again at this point. Cutting puts "abc" on the clipboard, and pasting
    // behind "def" gives "defabc"; copying the first letter and pasting at 6 adds the final "d".
    peer.SetSelection(0, 3);
    EXPECT_TRUE(peer.DoEditCommand(kEditCutCommand));
    EXPECT_EQ("def", PeerText(peer));
    peer.SetSelection(3, 3);
    EXPECT_TRUE(peer.DoEditCommand(kEditPasteCommand));
    EXPECT_EQ("defabc", PeerText(peer));
    peer.SetSelection(0, 1);
    EXPECT_TRUE(peer.DoEditCommand(kEditCopyCommand));
    peer.SetSelection(6, 6);
    EXPECT_TRUE(peer.DoEditCommand(kEditPasteCommand));
    EXPECT_EQ("defabcd", PeerText(peer));
    // The clipboard's text goes with the test.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

TEST_F(EditPeerTest, KeysGoToTheControlUnlessTheirNativeParameterIsZero) {
    KWinEditText& peer = PlacedPeer("ab");
    // An empty selection at 2 puts the insertion point behind "ab", so that new characters are
    // appended.
    peer.SetSelection(2, 2);
    for (WPARAM character : {WPARAM('c'), WPARAM(0), WPARAM('d')}) {
        // The message names the framework's window, not the edit control; HandleKey has to pass
        // the character on. The middle one has the parameter 0 and must leave no trace.
        std::unique_ptr<KWinEvent> event(new KWinEvent(MSG{Native(), WM_CHAR, character, 1, 0, {}}, false));
        peer.HandleKey(*event);
    }
    EXPECT_EQ("abcd", PeerText(peer));
}

TEST_F(EditPeerTest, AFieldInAClippingViewIsPlacedInsideAClipper) {
    KWinEditText& peer = MakePeer();
    EXPECT_EQ(peer.GetControl(), peer.GetOuterWindow());
    // Clipping is switched on after the peer was made without a clipper, so it is Place that has
    // to notice it and put one in between.
    fWindow->SetClips(true); // a superview that clips
    fView->Focus(true, nullptr);
    peer.Place(fWindow->GetWindowPeer());
    HWND outer = peer.GetOuterWindow();
    EXPECT_EQ("Clipper", ClassOf(outer));
    EXPECT_EQ(Native(), GetParent(outer));
    EXPECT_EQ(outer, GetParent(peer.GetControl()));
    peer.Place(nullptr); // parked: out of the window
    // Neither the clipper nor the control may stay a direct child of the window once the field is
    // parked.
    EXPECT_NE(Native(), GetParent(outer));
    EXPECT_NE(Native(), GetParent(peer.GetControl()));
}

TEST_F(EditPeerTest, ADisabledFieldDrawsItsTextInGrey) {
    KWinEditText& peer = PlacedPeer("Disabled text");
    peer.SetEnabled(false);
    EXPECT_FALSE(peer.IsEnabled());
    EXPECT_FALSE(IsWindowEnabled(peer.GetControl()));
    peer.Redraw();
    EXPECT_FALSE(IsWindowEnabled(peer.GetControl())) << "disabled again after drawing";
    // Drawing in grey uses a text colour shared by the edit peers. It must be the normal one
    // again, or the next field would be drawn grey too.
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), GetEditPeerTextColor()) << "the text colour is put back";
    const winapi::testing::Image screen = winapi::testing::CaptureScreen();
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    // A COLORREF has red in the low byte and a captured pixel has it in the high one, so the
    // channels are swapped before comparing.
    const uint32_t greyPixel = (GetRValue(grey) << 16) | (GetGValue(grey) << 8) | GetBValue(grey);
    const uint32_t whitePixel = 0xFFFFFF;
    int greyPixels = 0, blackPixels = 0, whitePixels = 0;
    for (int v = 0; v < 20; ++v)
        for (int h = 0; h < 240; ++h) {
            const POINT at = OnScreen(peer, h, v);
            const uint32_t pixel = screen.At(at.x, at.y);
            greyPixels += pixel == greyPixel;
            blackPixels += pixel == 0;
            whitePixels += pixel == whitePixel;
        }
    // The field has 240 * 20 = 4800 pixels, of which more than 2400 must be white.
    EXPECT_GT(whitePixels, 240 * 20 / 2) << "the field's own background";
    EXPECT_GT(greyPixels, 20) << "the text is grey";
    EXPECT_EQ(0, blackPixels) << "nothing in the window text colour";
}

TEST_F(EditPeerTest, AnEnabledFieldDrawsItsTextBeforeItIsParkedAgain) {
    KWinEditText& peer = PlacedPeer("Shown text");
    // The field's place on the screen, taken while the control lies there.
    std::vector<POINT> area;
    // The points are gathered before parking because OnScreen follows the control, which lies
    // elsewhere afterwards.
    for (int v = 0; v < 20; ++v)
        for (int h = 0; h < 240; ++h) area.push_back(OnScreen(peer, h, v));
    peer.Redraw();
    peer.Place(nullptr);
    // Repainting still waiting in the queue is done first, so the capture shows what remains of
    // the text after it.
    winapi::testing::RunUntilIdle();
    const winapi::testing::Image screen = winapi::testing::CaptureScreen();
    int whitePixels = 0, darkPixels = 0;
    for (const POINT& at : area) {
        const uint32_t pixel = screen.At(at.x, at.y) & 0xFFFFFF;
        whitePixels += pixel == 0xFFFFFF;
        // A pixel is dark when all three channels are below 0x80, which also counts letter edges
        // that are not pure black.
        darkPixels += (pixel >> 16) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80;
    }
    EXPECT_GT(whitePixels, 240 * 20 / 2) << "the field's own background";
    EXPECT_GT(darkPixels, 20) << "the text";
}

TEST_F(EditPeerTest, AClickWhoseButtonIsAlreadyUpStillSelectsAtThePoint) {
    struct Case {
        int h;
        uint16_t clickCount;
        int16_t start, end;
    };
    // "hello world" has 11 characters and its second word covers 6..11.
    const Case kCases[] = {{230, 1, 11, 11}, // past the end: the caret at the end
                           {0, 1, 0, 0},     // at the left edge: before the first character
                           {200, 2, 6, 11}}; // a double click selects the word
    KWinEditText& peer = PlacedPeer("hello world");
    for (const Case& c : kCases) {
        // 3..4 is no expected result, so a click that never arrived would leave it in place and
        // fail the check.
        peer.SetSelection(3, 4);
        KEvent event(nullptr);
        event.fClickCount = c.clickCount;
        const Rect16 extent = fView->GetPortExtent();
        // The point is given in the port's coordinates, so the offset into the field is added to
        // the view's extent. No button is pressed; tracking has to complete the click by itself.
        peer.TrackClick({int16_t(extent.left + c.h), int16_t(extent.top + 5)}, event);
        int16_t start = -1, end = -1;
        peer.GetSelection(start, end);
        EXPECT_EQ(c.start, start) << c.h;
        EXPECT_EQ(c.end, end) << c.h;
        // An edit control takes the mouse capture on the press and gives it up on the release, so
        // a capture still held would mean the release got lost.
        EXPECT_NE(peer.GetControl(), GetCapture()) << "the button-up reached the control";
    }
}

TEST_F(EditPeerTest, AClickIntoAFloatingWindowsFieldLeavesTheFocusAndTheActivationWhereTheyWere) {
    // The front window has the keyboard; a palette floats beside it with a field.
    HWND front = Native();
    SetFocus(front);
    ASSERT_EQ(front, GetActiveWindow());
    // The palette begins at 460 across and the dialog ends at 420, so neither window covers the
    // other.
    auto palette = window_test::NewListedWindow<KWindow>(Rect32{60, 460, 200, 700}, "");
    KWindowAttributes& attributes = palette->GetAttributes();
    attributes.kind = kFloatingWindowKind;
    attributes.floating = true;
    attributes.windowRect = {60, 460, 200, 700};
    NewWindowPeer(attributes, *palette);
    palette->SetShown(true, true);
    auto* field = new KView;
    field->SetFrame({30, 20, 50, 200}, false, false);
    palette->AddSubView(field);
    winapi::testing::RunUntilIdle();
    ASSERT_EQ(front, GetActiveWindow()) << "a palette takes no activation when it shows";

    fPeer.reset(NewEditPeer(*field, false, false));
    auto& peer = dynamic_cast<KWinEditText&>(*fPeer);
    peer.SetFont(KFontSpec());
    peer.SetText(TString255("13.78"));
    field->Focus(true, nullptr);
    peer.Place(palette->GetWindowPeer());
    // The caret is set to the start, so the later position 5, the end of "13.78", can only come
    // from the click 150 pixels into the field.
    peer.SetSelection(0, 0);
    KEvent event(nullptr);
    event.fClickCount = 1;
    const Rect16 extent = field->GetPortExtent();
    peer.TrackClick({int16_t(extent.left + 150), int16_t(extent.top + 5)}, event);

    int16_t start = -1, end = -1;
    peer.GetSelection(start, end);
    EXPECT_EQ(5, start) << "the control took the click";
    // Its keys come through the framework: the front window keeps the focus and stays active, so
    // that no deactivation takes the target away from the field the click made the target.
    EXPECT_EQ(front, GetFocus());
    EXPECT_EQ(front, GetActiveWindow());
    EXPECT_FALSE(WinState().activationQuiet);
    // The peer lives in the local palette, which is destroyed at the end of this test, before the
    // fixture would drop the peer.
    fPeer.reset();
}

TEST_F(EditPeerTest, TheCaretBlinksOnlyWithAnEmptySelectionWhileTheFieldIsTheTarget) {
    world.Application().SetTarget(fView);
    KWinEditText& peer = PlacedPeer("caret"); // the target's control has the native caret
    // The target is taken away after placing, so the first blink is tried with an empty selection
    // but no target.
    world.Application().SetTarget(nullptr);
    Rect16 caret;
    auto pixelAtCaret = [&] {
        // Refreshes the shared caret rectangle and adds the context's viewport origin to get from
        // port to window coordinates. The two extra rows put the sample inside the caret instead
        // of on its top edge.
        peer.GetCaretRect(caret);
        void* context = nullptr;
        fView->GetPort()->GetNativeContext(context);
        POINT origin{};
        GetViewportOrgEx(static_cast<HDC>(context), &origin);
        POINT at{caret.left + origin.x, caret.top + 2 + origin.y};
        ClientToScreen(Native(), &at);
        return winapi::testing::CaptureScreen().At(at.x, at.y);
    };
    auto blink = [&] {
        // The clock is moved by exactly one blink time, so no real waiting is needed and the next
        // Blink is due.
        winapi::AdvanceClock(GetCaretBlinkTime());
        peer.Blink();
    };
    peer.SetSelection(5, 5);
    blink();
    EXPECT_FALSE(peer.IsCaretShown()) << "not the target";

    world.Application().SetTarget(fView);
    peer.SetSelection(0, 3);
    const uint32_t before = pixelAtCaret();
    blink();
    EXPECT_FALSE(peer.IsCaretShown()) << "a selection shows no caret";
    EXPECT_EQ(before, pixelAtCaret());

    peer.SetSelection(5, 5);
    peer.GetCaretRect(caret);
    EXPECT_EQ(2, caret.right - caret.left);
    EXPECT_GT(caret.bottom - caret.top, 8) << "as high as the font's text";
    const uint32_t plain = pixelAtCaret();
    blink();
    ASSERT_TRUE(peer.IsCaretShown());
    // Inverting flips all colour bits, so a white pixel turns black; inverting again at the end
    // restores the plain pixel.
    EXPECT_EQ(plain ^ 0xFFFFFFu, pixelAtCaret()) << "the caret inverts";
    // Called without moving the clock, so the caret must keep its state.
    peer.Blink();
    EXPECT_TRUE(peer.IsCaretShown()) << "no turn before the blink time";
    blink();
    EXPECT_FALSE(peer.IsCaretShown());
    EXPECT_EQ(plain, pixelAtCaret());
}

TEST_F(EditPeerTest, ScreenDumpOfAFieldWithASelection) {
    // The target is set before the peer is placed, which gives its control the focus. A standard
    // edit control hides its selection without the focus, and the highlight would be missing.
    world.Application().SetTarget(fView);
    KWinEditText& peer = PlacedPeer("Select the second word");
    EXPECT_EQ(peer.GetControl(), GetFocus()) << "the target field's control has the focus";
    // Characters 7 to 9 are "the"; the end position 10 is not included.
    peer.SetSelection(7, 10);
    winapi::testing::RunUntilIdle();
    const winapi::testing::Image screen = winapi::testing::CaptureScreen();
    EXPECT_TRUE(winapi::testing::WritePng("EditFieldScreen.png", screen));
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const uint32_t highlightPixel = (GetRValue(highlight) << 16) | (GetGValue(highlight) << 8) | GetBValue(highlight);
    int selected = 0;
    // One row near the top of the field is scanned over its full width, which crosses the
    // highlighted background wherever the word stands.
    for (int h = 0; h < 240; ++h) {
        const POINT at = OnScreen(peer, h, 3);
        selected += screen.At(at.x, at.y) == highlightPixel;
    }
    EXPECT_GT(selected, 5) << "the selected word is highlighted";
}

} // namespace

}  // namespace KWinEditPeerTestFile

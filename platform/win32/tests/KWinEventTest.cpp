// Win32 messages turned into framework events: keys, characters, the Alt key's release, scroll
// parts and dropped files.
#include "platform/win32/KWinEvent.h"

#include "foundation/KCommand.h"
#include "foundation/TString.h"
#include "framework/KFileSpec.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/win32/KWinWindow.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/Shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KWinEventTestFile {

namespace {

using namespace winapi::testing;
using wintest::EventsOf;

// Runs native messages through the event layer and checks the framework event type, character,
// click count and hand-over flag that come out. The mapping functions are tested on tables of
// plain values. Fixture tests send simulated keys and clicks, drain the queue with PollAll and
// pick events out by native message with EventsOf, or build a MSG by hand for NewWinEvent when the
// exact lParam or time matters. Button, key and tracking state lives in the globals WinState and
// WinEventState, so windows and flags have to be set up before the input is polled.
constexpr UINT kF5 = VK_F1 + 4;

// A key answers a character or a function key, or neither, but not both. F1 is the exception among
// the function keys: it gives character 5 with or without Shift. F2 to F12 give their own number,
// and Shift adds 16, so F5 is 5 or 5 + 16 = 21 and F12 is 12 + 16 = 28.
TEST(KeyCodeToChar, AnswersTheFrameworkCharacterOrFunctionKey) {
    struct Case {
        UINT key;
        bool shift, numericPad;
        uint16_t character, functionKey;
    };
    // The last rows are the keys without an answer: F13, a keypad digit when the numeric pad flag
    // is off, letters and Return. Letters reach the framework with WM_CHAR instead, as the typed
    // character test below shows.
    const Case kCases[] = {
        {VK_LEFT, false, false, 28, 0},       {VK_UP, false, false, 30, 0},
        {VK_RIGHT, false, false, 29, 0},      {VK_DOWN, false, false, 31, 0},
        {VK_DELETE, false, false, 127, 0},    {VK_CONTROL, false, false, 6, 0},
        {VK_PRIOR, false, false, 11, 0},      {VK_NEXT, false, false, 12, 0},
        {VK_END, false, false, 4, 0},         {VK_HOME, false, false, 1, 0},
        {0x5B, false, false, 14, 0},          {0x5C, false, false, 15, 0},
        {0x5D, false, false, 17, 0},          {VK_F1, false, false, 5, 0},
        {VK_F1, true, false, 5, 0},           {kF5, false, false, 0, 5},
        {kF5, true, false, 0, 21},            {VK_F1 + 1, false, false, 0, 2},
        {VK_F1 + 11, true, false, 0, 28},     {VK_F1 + 12, false, false, 0, 0},
        {VK_NUMPAD0 + 7, false, true, '7', 0}, {VK_NUMPAD0 + 7, false, false, 0, 0},
        {'A', false, false, 0, 0},            {VK_RETURN, true, false, 0, 0},
    };
    for (const Case& c : kCases) {
        // The outputs start at 99, a value no row expects, so a call that leaves one of them
        // unwritten fails even where the answer is 0.
        uint16_t character = 99, functionKey = 99;
        KeyCodeToChar(c.key, c.shift, character, functionKey, c.numericPad);
        EXPECT_EQ(c.character, character) << c.key << " shift " << c.shift;
        EXPECT_EQ(c.functionKey, functionKey) << c.key << " shift " << c.shift;
    }
}

TEST(ScrollCodeToPart, MapsLinesPagesAndTheThumb) {
    // Both thumb codes give part 129, so the part alone does not tell a running drag from its
    // final position. Codes without a part, a negative one included, give 0.
    const std::pair<int, int16_t> kCases[] = {{SB_LINEUP, 20},   {SB_LINEDOWN, 21},       {SB_PAGEUP, 22},
                                              {SB_PAGEDOWN, 23}, {SB_THUMBPOSITION, 129}, {SB_THUMBTRACK, 129},
                                              {SB_ENDSCROLL, 0}, {6, 0},                  {-1, 0}};
    for (auto [code, part] : kCases) EXPECT_EQ(part, ScrollCodeToPart(code)) << code;
}

class WinEvents : public wintest::WinScene {
protected:
    // Simulated keys go to the window with the focus, so it has to exist before a test sends its
    // first one.
    WinEvents() { window = MakeFocusWindow(); }
    HWND window = nullptr;
};

TEST_F(WinEvents, ShiftF5IsFunctionKey21WithoutCharacter) {
    KeyDown(VK_SHIFT);
    KeyDown(kF5);
    auto events = PollAll();
    auto keyDowns = EventsOf(events, WM_KEYDOWN);
    // Shift is a key too and sends its own WM_KEYDOWN first, which makes F5 the second event, at
    // index 1.
    ASSERT_EQ(2u, keyDowns.size());
    EXPECT_EQ(kKeyDownEvent, keyDowns[1]->fType);
    EXPECT_EQ(21, keyDowns[1]->fKeyCode);
    EXPECT_EQ(0, keyDowns[1]->fCharacter);
    EXPECT_TRUE(keyDowns[1]->fShift);
}

// Three presses without a release between them stand for a held key. The first is an ordinary
// key-down, and the two that find the key already down become auto-key events with the repeat
// flag. All three carry character 28, the left arrow of the table above.
TEST_F(WinEvents, HeldKeyGivesKeyDownThenAutoKeyWithRepeat) {
    KeyDown(VK_LEFT);
    KeyDown(VK_LEFT);
    KeyDown(VK_LEFT);
    KeyUp(VK_LEFT);
    auto events = PollAll();
    auto keyDowns = EventsOf(events, WM_KEYDOWN);
    ASSERT_EQ(3u, keyDowns.size());
    const struct {
        int32_t type;
        bool repeat;
    } kExpected[] = {{kKeyDownEvent, false}, {kAutoKeyEvent, true}, {kAutoKeyEvent, true}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(kExpected[i].type, keyDowns[i]->fType) << i;
        EXPECT_EQ(kExpected[i].repeat, keyDowns[i]->fAutoRepeat) << i;
        EXPECT_EQ(28, keyDowns[i]->fCharacter) << i;
    }
    auto keyUps = EventsOf(events, WM_KEYUP);
    ASSERT_EQ(1u, keyUps.size());
    EXPECT_EQ(kKeyUpEvent, keyUps[0]->fType);
    EXPECT_FALSE(keyUps[0]->fAutoRepeat);
    // The key-down flag is shared state that outlives the events, so the release has to clear it.
    EXPECT_FALSE(WinEventState().keyDown);
}

// A letter has no character in its key code, so the one in the event comes from the WM_CHAR
// message.
TEST_F(WinEvents, TypedCharacterBecomesKeyDownWithItsCharacter) {
    TypeText("k");
    auto events = PollAll();
    auto characters = EventsOf(events, WM_CHAR);
    ASSERT_EQ(1u, characters.size());
    EXPECT_EQ(kKeyDownEvent, characters[0]->fType);
    EXPECT_EQ('k', characters[0]->fCharacter);
    EXPECT_TRUE(characters[0]->SetsUpMenusAfter());
}

TEST_F(WinEvents, TheKeypadsEnterIsCharacter3AndReturnStays13) {
    struct Case {
        // The low bits hold the repeat count, here 1, and bit 24 is the extended-key flag that
        // Windows sets for the keypad's Enter. With 1 the character stays 13, and with 0x01000001
        // it becomes 3.
        LPARAM lParam;
        uint16_t character;
    };
    // The same Return typed by the main key and by the keypad's (extended) key.
    const Case kCases[] = {{1, '\r'}, {1 | (LPARAM{1} << 24), 3}};
    for (const Case& c : kCases) {
        MSG message{window, WM_CHAR, '\r', c.lParam, GetTickCount(), {}};
        std::unique_ptr<KWinEvent> event(NewWinEvent(message, true));
        ASSERT_NE(nullptr, event);
        EXPECT_EQ(c.character, event->fCharacter) << c.lParam;
        // Just the framework's character is changed. The MSG kept in the event still holds 13, as
        // Windows sent it.
        EXPECT_EQ(WPARAM('\r'), event->fMessage.wParam) << "the native message keeps its Return";
    }
}

TEST_F(WinEvents, ControlCharactersAreHandedOverOnlyAsSystemCharacters) {
    // Ctrl held, as of the last message taken from the queue.
    KeyDown(VK_CONTROL);
    // Taking the key-down from the queue is what makes Ctrl count as held for the messages built
    // by hand below. The polled events themselves are not needed.
    PollAll();
    struct Case {
        UINT message;
        WPARAM character;
        bool handedOver;
    };
    // The codes 1 and 31 are control characters and are withheld as WM_CHAR, while 'a' passes even
    // with Ctrl held. As WM_SYSCHAR the same code 1 is handed over.
    const Case kCases[] = {{WM_CHAR, 1, false}, {WM_CHAR, 31, false}, {WM_CHAR, 'a', true},
                           {WM_SYSCHAR, 1, true}, {WM_SYSCHAR, 'a', true}};
    for (const Case& c : kCases) {
        MSG message{window, c.message, c.character, 1, GetTickCount(), {}};
        std::unique_ptr<KWinEvent> event(NewWinEvent(message, true));
        // A withheld message still yields an event with its character and modifier filled in. The
        // refusal shows in fHandedOver, not in a null result.
        ASSERT_NE(nullptr, event);
        EXPECT_EQ(c.handedOver, event->fHandedOver) << c.message << " " << c.character;
        EXPECT_EQ(c.character, event->fCharacter) << c.message;
        EXPECT_TRUE(event->fCommandModifier);
    }
}

TEST_F(WinEvents, AltReleasedSoonAfterItWentDownGoesOnToWindows) {
    struct Case {
        uint64_t heldFor;
        bool passed;
    };
    // The limit is 300 ms and is itself too long: a press held for 299 ms passes, one held for 300
    // ms does not.
    for (const Case c : {Case{200, true}, Case{299, true}, Case{300, false}, Case{400, false}}) {
        // The input step is the time the harness puts between two inputs, so the release is
        // stamped heldFor milliseconds after the press. It is set back to 10 before polling.
        SetInputStep(c.heldFor);
        KeyDown(VK_MENU);
        KeyUp(VK_MENU);
        SetInputStep(10);
        auto events = PollAll();
        auto downs = EventsOf(events, WM_SYSKEYDOWN);
        auto ups = EventsOf(events, WM_SYSKEYUP);
        ASSERT_EQ(1u, downs.size()) << c.heldFor;
        ASSERT_EQ(1u, ups.size()) << c.heldFor;
        EXPECT_EQ(c.heldFor, ups[0]->fMessage.time - downs[0]->fMessage.time);
        // PassAltKeyUp is given the key-up alone, so the time of the press has to come from what
        // polling the key-down left behind. That is why both messages are polled first.
        EXPECT_EQ(c.passed, PassAltKeyUp(ups[0]->fMessage)) << c.heldFor;
        // The event is a key-up for the framework whether or not Windows gets the message as well.
        EXPECT_EQ(kKeyUpEvent, ups[0]->fType);
    }
}

TEST_F(WinEvents, OnlyTheMenuKeysKeyUpsGoOnToWindows) {
    KeyDown('Q');
    auto events = PollAll();
    MSG up{window, WM_KEYUP, 'Q', 0, GetTickCount(), {}};
    // The release of an ordinary key is refused whatever its time, since it cannot open a menu.
    EXPECT_FALSE(PassAltKeyUp(up));
    // F10 enters the menu bar on its key-up however long it was held.
    MSG f10{window, WM_SYSKEYUP, VK_F10, 0, GetTickCount() + 1000, {}};
    EXPECT_TRUE(PassAltKeyUp(f10));
}

TEST_F(WinEvents, MessagesOfNoFrameworkWindowMakeNoMouseDown) {
    Click(150, 150);
    auto events = PollAll();
    // The test window has no framework window: the press goes to Windows, the release reaches
    // the framework as a mouse-up.
    EXPECT_TRUE(EventsOf(events, WM_LBUTTONDOWN).empty());
    auto ups = EventsOf(events, WM_LBUTTONUP);
    ASSERT_EQ(1u, ups.size());
    EXPECT_EQ(kMouseUpEvent, ups[0]->fType);
    // The release counts one click although its press made no event.
    EXPECT_EQ(1, ups[0]->fClickCount);
    EXPECT_FALSE(WinEventState().leftButtonDown);
}

// A framework window of the window list, shown by a native window whose class takes double
// clicks.
class FrameworkWindowEvents : public wintest::WinScene {
protected:
    // The order matters: the window class before the native window, the native window before the
    // peer is bound to it, and the bound peer before the framework window receives it. With
    // CS_DBLCLKS Windows sends WM_LBUTTONDBLCLK for the second press; without it a second
    // WM_LBUTTONDOWN would come and the double click test would find no double.
    FrameworkWindowEvents() {
        InitWindowClasses();
        WNDCLASS windowClass{};
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.hInstance = WinState().instance;
        windowClass.lpszClassName = "WinTestDocument";
        RegisterClass(&windowClass);
        native = CreateWindowEx(0, "WinTestDocument", "Document", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400,
                                300, nullptr, nullptr, WinState().instance, nullptr);
        WinState().frameWindow = native;
        window = window_test::NewListedWindow(Rect32{0, 0, 100, 100});
        auto* peer = new KWinWindow(window->GetAttributes(), *window);
        peer->BindNativeWindow(native);
        window->SetWindowPeer(peer);
    }
    // The framework window goes first, while the scene of the base class still stands.
    ~FrameworkWindowEvents() override { window.reset(); }

    HWND native = nullptr;
    std::unique_ptr<KWindow> window;
};

TEST_F(FrameworkWindowEvents, DoubleClickIsAMouseDownWithClickCountTwo) {
    POINT client{30, 40};
    // The harness clicks at screen positions, while fWhere is in the window's own coordinates.
    // Converting 30, 40 to the screen here and expecting 30, 40 in the event checks the way back.
    ClientToScreen(native, &client);
    DoubleClick(client.x, client.y);
    auto events = PollAll();
    auto downs = EventsOf(events, WM_LBUTTONDOWN);
    auto doubles = EventsOf(events, WM_LBUTTONDBLCLK);
    ASSERT_EQ(1u, downs.size());
    ASSERT_EQ(1u, doubles.size());
    // Two different native messages, the plain press and the double click, have to end as the same
    // framework type. They differ in the click count, 1 and then 2.
    for (KWinEvent* event : {downs[0], doubles[0]}) {
        EXPECT_EQ(kMouseDownEvent, event->fType);
        EXPECT_EQ(window.get(), event->fWindow);
        EXPECT_EQ(30, event->fWhere.h);
        EXPECT_EQ(40, event->fWhere.v);
    }
    EXPECT_EQ(1, downs[0]->fClickCount);
    EXPECT_EQ(2, doubles[0]->fClickCount);
    EXPECT_TRUE(doubles[0]->SetsUpMenusAfter());
    // The release gave the capture back.
    EXPECT_EQ(2u, EventsOf(events, WM_LBUTTONUP).size());
    EXPECT_FALSE(WinEventState().frameCapture);
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(FrameworkWindowEvents, AComponentHandlingItsEventKeepsTheClicks) {
    // The flag has to be set before the click is polled, because it decides there whether the
    // press becomes a framework event.
    WinState().componentEvent = true;
    POINT client{30, 40};
    ClientToScreen(native, &client);
    Click(client.x, client.y);
    auto events = PollAll();
    EXPECT_TRUE(EventsOf(events, WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(WinEventState().leftButtonDown == false);
}

TEST_F(FrameworkWindowEvents, CloseAndPaintOfAFrameworkWindowReachTheFramework) {
    struct Case {
        UINT message;
        int32_t type;
    };
    for (const Case c : {Case{WM_CLOSE, kWindowCloseEvent}, Case{WM_PAINT, kUpdateEvent}}) {
        MSG message{native, c.message, 0, 0, GetTickCount(), {}};
        std::unique_ptr<KWinEvent> event(NewWinEvent(message, true));
        ASSERT_NE(nullptr, event);
        EXPECT_TRUE(event->fHandedOver) << c.message;
        EXPECT_EQ(c.type, event->fType) << c.message;
    }
    // While activation is quiet, paints are no events.
    WinState().activationQuiet = true;
    MSG paint{native, WM_PAINT, 0, 0, GetTickCount(), {}};
    std::unique_ptr<KWinEvent> event(NewWinEvent(paint, true));
    // As with control characters, an event object is still made, and the cleared hand-over flag
    // keeps it from the framework.
    ASSERT_NE(nullptr, event);
    EXPECT_FALSE(event->fHandedOver);
}

// Files are image documents (kind 21) by their extension, others are the framework's (20).
class TDocumentKindApplication : public KApplication {
public:
    int32_t GetOpenCommand(KFileSpec* file) override {
        TString255 name;
        file->GetName(name);
        const std::string text = name.GetText();
        // The comparison is case-sensitive, so a name ending in ".TIF" would count as kind 20.
        return text.ends_with(".tif") || text.ends_with(".bmp") ? 21 : 20;
    }
};

class DroppedFiles : public WinEvents {
protected:
    DroppedFiles() {
        // The old application is destroyed before the new one is built. Assigning directly would
        // construct the second while the first still exists.
        application.reset();
        application = std::make_unique<TDocumentKindApplication>();
        DragAcceptFiles(window, TRUE);
    }
    static std::vector<std::string> Names(const KOpenFilesCommand& command) {
        std::vector<std::string> names;
        // The file list counts from 1, so the last index is Count() itself. The cast relies on the
        // list holding file specs and nothing else.
        for (int32_t i = 1; i <= command.GetFiles().Count(); ++i) {
            TString255 name;
            static_cast<KFileSpec*>(command.GetFiles().At(i))->GetName(name);
            names.emplace_back(name.GetText());
        }
        return names;
    }
};

// Files are grouped first by the kind the application answers and then by extension, and within a
// group they keep the order of the drop. The two image groups come before the scene group,
// although b.scn was dropped second.
TEST_F(DroppedFiles, PostOneOpenCommandPerDocumentKindAndType) {
    const char* const kPaths[] = {"/tmp/a.tif", "/tmp/b.scn", "/tmp/c.bmp", "/tmp/d.tif", "/tmp/e.scn"};
    ASSERT_EQ(window, winapi::DropFiles({200, 200}, kPaths, 5));
    // The drop yields no event. Its result is the commands that polling leaves in the
    // application's queue.
    EXPECT_TRUE(PollAll().empty());
    const KEventQueue& queue = application->GetEventQueue();
    // These pointers are borrowed from the queue, which may also hold other events; the
    // dynamic_cast passes over them.
    std::vector<KOpenFilesCommand*> commands;
    for (int32_t i = 1; i <= queue.Count(); ++i)
        if (auto* open = dynamic_cast<KOpenFilesCommand*>(queue.At(i))) commands.push_back(open);
    ASSERT_EQ(3u, commands.size());
    const struct {
        int32_t kind;
        std::vector<std::string> names;
    } kExpected[] = {{21, {"a.tif", "d.tif"}}, {21, {"c.bmp"}}, {20, {"b.scn", "e.scn"}}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(kExpected[i].kind, commands[i]->GetEventNumber()) << i;
        EXPECT_EQ(kExpected[i].names, Names(*commands[i])) << i;
    }
}

// The high word of wParam is the notification and a nonzero lParam marks a message from a control.
// While a control is tracking, notifications 8, 0 and 768 end the tracking, but 768 does not count
// as an answer. Notification 5 leaves the tracking on.
TEST(NoteControlCommand, EndsControlTrackingAndRecordsTheAnswer) {
    struct Case {
        bool tracking;
        WPARAM wParam;
        LPARAM lParam;
        bool trackingAfter, answered;
    };
    const Case kCases[] = {
        {true, MAKEWPARAM(5, 8), 1, false, true},    // the tracking control's answer
        {true, MAKEWPARAM(5, 0), 1, false, true},    // menu-style
        {true, MAKEWPARAM(5, 768), 1, false, false}, // a notification that answers nothing
        {false, MAKEWPARAM(5, 8), 1, false, false},  // nobody was tracking
        {true, MAKEWPARAM(5, 5), 1, true, false},    // other notifications change nothing
        {true, MAKEWPARAM(5, 8), 0, true, false},    // not from a control
    };
    for (const Case& c : kCases) {
        // Both flags are set anew for each case, since the call before may have changed them.
        WinState().controlTracking = c.tracking;
        WinState().controlAnswered = false;
        NoteControlCommand(c.wParam, c.lParam);
        EXPECT_EQ(c.trackingAfter, WinState().controlTracking) << c.wParam << " " << c.lParam;
        EXPECT_EQ(c.answered, WinState().controlAnswered) << c.wParam << " " << c.lParam;
    }
    // This test has no fixture to clean up after it, so it puts the global state back to its
    // defaults for the tests that follow.
    WinState() = TWinPlatformState{};
}

} // namespace

}  // namespace KWinEventTestFile
